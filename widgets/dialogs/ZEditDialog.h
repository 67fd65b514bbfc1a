#pragma once

// ZEditDialog: small windows in which the user types or reads a text: a single-line editor
// ("EditDialog", with the on-screen keyboard), a multi-line editor or read-only viewer
// ("EditDialogMultiLine") and an editor with a second, multi-line field for an information text
// ("EditDialogWithInfo"). The modal calls give the text back only when the dialog closed with
// Ok; the modeless one fires its result event with the text then.
//
// Threads: [main thread] everything.

#include <cstdint>
#include <memory>

#include "core/ZCharFilter.h"
#include "core/ZEvent.h"
#include "core/ZString.h"
#include "gui/ZControl.h"

class ZButton;
class ZEdit;
class ZKeyboard;
class ZPanel;

// The result of a modeless dialog: the dialog, an extra word (0) and the confirmed text, valid
// while the listeners run.
struct ZDialogEventPayload {
  ZEventQueue* queue = nullptr;
  ZControl* source = nullptr;
  int32_t extra = 0;
  const ZString* text = nullptr;
};
using ZDialogEvent = ZEvent<ZDialogEventPayload>;

class ZEditDialog : public ZControl {
 public:
  enum Kind : int32_t { kSingleLine = 0, kMultiLine = 1, kWithInfo = 2 };
  static constexpr uint16_t kMaskChar = 35;  // '#'
  static constexpr int32_t kOkResult = 1;
  static constexpr int32_t kCancelResult = 2;

  // A window owned by the parent's window, under its GUI root; a null filter accepts every
  // character. The filter also sets the on-screen keyboard's keys, which every kind has except
  // a read-only multi-line or info dialog. For a parent that is not a window the dialog opens
  // below it at once.
  ZEditDialog(ZControl* parent, const ZString& id, const ZString& title, const ZString& text,
              bool withCancel, const ZCharFilter* filter, bool masked, int32_t kind,
              bool readOnly);
  ~ZEditDialog() override;

  // True, with the text replaced, when the dialog closed with Ok.
  static bool Edit(ZControl* parent, const ZString& title, ZString& text, bool withCancel,
                   const ZCharFilter* filter = nullptr, bool masked = false);
  static bool EditMultiLine(ZControl* parent, const ZString& title, ZString& text,
                            bool withCancel, const ZCharFilter* filter = nullptr,
                            bool masked = false);
  // Both texts change together on Ok.
  static bool EditWithInfo(ZControl* parent, const ZString& title, ZString& text,
                           const ZString& infoCaption, ZString& infoText, bool withCancel,
                           const ZCharFilter* filter = nullptr, bool masked = false);
  // Read-only, Ok alone; never changes the text.
  static void ShowMultiLine(ZControl* parent, const ZString& title, const ZString& text);
  // A single-line dialog shown without a modal loop; the listener hears the text on Ok. The
  // dialog belongs to the GUI root.
  template <class L, class R>
  static ZEditDialog* ShowModeless(ZControl* parent, const ZString& title, const ZString& text,
                                   L* listener, R (L::*method)(ZDialogEventPayload*),
                                   bool withCancel, const ZCharFilter* filter = nullptr,
                                   bool masked = false) {
    auto* dialog = new ZEditDialog(parent, ZString("EditDialog"), title, text, withCancel,
                                   filter, masked, kSingleLine, false);  // owned by the root
    dialog->accepted.AddListener(listener, method);
    dialog->ShowWindow();
    return dialog;
  }

  // After the window closed: the base's event, then the result event on Ok.
  void PostDeferredEvent() override;

  ZEdit* textEdit = nullptr;
  ZEdit* infoEdit = nullptr;
  ZButton* okButton = nullptr;
  ZButton* cancelButton = nullptr;
  // Empty; keeps the keyboard at its own height.
  ZPanel* spacer = nullptr;
  ZDialogEvent accepted;

 protected:
  // The same dialog neither placed nor shown: for a dialog that adds content of its own first,
  // then places itself and is shown once, where it stays.
  struct Unplaced {};
  ZEditDialog(Unplaced, ZControl* parent, const ZString& id, const ZString& title,
              const ZString& text, bool withCancel, const ZCharFilter* filter, bool masked,
              int32_t kind, bool readOnly);
  // Below the reference unless that is a window.
  void PlaceBelow(ZControl& reference);

 private:
  // Runs the dialog modally; true for Ok.
  bool RunModal();

  std::unique_ptr<ZKeyboard> keyboard_;
};
