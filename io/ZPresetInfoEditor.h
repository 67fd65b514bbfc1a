#pragma once

// The dialog that names a new preset: a prompt, a name field and an information field. The GUI
// installs its edit dialog here once; without one, nothing can be asked and naming is refused.
// GUI thread only.

#include "core/ZString.h"

class ZControl;

class ZPresetInfoEditor {
 public:
  virtual ~ZPresetInfoEditor() = default;

  // Shows the dialog over parent with the fields holding name and info; on confirmation they
  // hold what the user entered and the result is true, on cancel false.
  virtual bool ShowWithInfo(ZControl* parent, const ZString& prompt, ZString& name,
                            const ZString& infoLabel, ZString& info) = 0;

  // The installed dialog (not owned), or null; Install(nullptr) removes it.
  static void Install(ZPresetInfoEditor* editor) noexcept;
  static ZPresetInfoEditor* Installed() noexcept;
};
