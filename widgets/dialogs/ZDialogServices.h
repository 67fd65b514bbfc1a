#pragma once

// ZDialogServices: the framework's own boxes and dialogs behind the seams that the lower layers
// ask through: the message boxes (questions, errors, information), the dialog that names a
// preset and the value controls' text-entry dialog. The product installs them once at load;
// tests install scripted answers instead, and Install leaves a seam that already has an
// answerer alone.
//
// Threads: [main thread] the boxes; Install at load.

class ZDialogServices {
 public:
  static void Install() noexcept;
};
