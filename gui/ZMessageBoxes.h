#pragma once

// The modal message boxes the toolkit core shows: the close question, error boxes and the help
// popup. The dialogs of the standard controls install themselves here; while none is installed
// a question counts as agreed and nothing is shown.
//
// Threads: [main thread]

#include "core/ZString.h"

class ZControl;

class ZMessageBoxes {
 public:
  virtual ~ZMessageBoxes() = default;
  // A two-button question box (title "Question"); true for yes.
  virtual bool AskQuestion(ZControl* parent, const ZString& question) = 0;
  // An error box with one "Close" button (title "Error").
  virtual void ShowError(ZControl* parent, const ZString& message) = 0;
  // An information box with one "Close" button showing rich-text markup.
  virtual void ShowInformation(ZControl* parent, const ZString& markup, const ZString& title) = 0;

  // Null uninstalls.
  static void Install(ZMessageBoxes* boxes) noexcept;
  static ZMessageBoxes* Installed() noexcept;
};
