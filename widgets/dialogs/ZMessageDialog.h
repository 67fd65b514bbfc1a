#pragma once
// ZMessageDialog: the framework's modal message boxes (error, information, a yes/no question, a
// question with three caller answers), built from ordinary controls, shown modally and destroyed
// before the call returns. The window system's modal loop keeps the rest of the GUI alive
// meanwhile, so callers must expect re-entry into GUI code during a call.
//
// ZModalCursorGuard: while a box is open the forced cursor (the busy cursor) is lifted, so the
// box shows the normal pointer; the saved value comes back when the guard goes.

#include <array>
#include <cstdint>

#include "gui/ZControl.h"
#include "values/ZCaption.h"

class ZButton;
class ZSideLayout;
class ZStatic;

class ZMessageDialog : public ZControl {
 public:
  static constexpr int32_t kMaxButtons = 8;
  // The widest message, in pixels at zoom 1, before it wraps.
  static constexpr int32_t kMaxMessageWidth = 800;
  static constexpr int32_t kMinMessageWidth = 150;
  // The standard icon shown on the error box's button.
  static constexpr int32_t kErrorIcon = 26;
  static constexpr int32_t kMinViewerWidth = 500;
  static constexpr int32_t kMinViewerHeight = 250;

  // The parent is the control that asks: its GUI context and window hold the box.
  // A hidden window owned by the parent's window with the message and count (at most 8) empty
  // buttons "Button0".."Button7"; the button at defaultIndex, when below count, is the default
  // one and has the focus.
  ZMessageDialog(ZControl* parent, const ZString& title, const ZCaptionRef& message,
                 int32_t count, int32_t defaultIndex);
  ~ZMessageDialog() override;
  // Escape (where allowed) and the window's close end the run with 0: no button was chosen.
  bool OnCloseRequest() override;

  // Empty titles become "Error", "Information" and "Question".
  static void ShowError(ZControl* parent, const ZCaptionRef& message,
                        const ZString& title = ZString());
  static void ShowInformation(ZControl* parent, const ZCaptionRef& message,
                              const ZString& title = ZString());
  // True exactly when "Yes" was pressed; Escape does not answer.
  static bool AskQuestion(ZControl* parent, const ZCaptionRef& message, bool defaultYes,
                          const ZString& title = ZString());
  // 1, 2 or 3 for the button pressed; 0 when the box closed otherwise or could not be shown.
  static int32_t AskChoice(ZControl* parent, const ZCaptionRef& message,
                           const ZCaptionRef& caption1, const ZCaptionRef& caption2,
                           const ZCaptionRef& caption3, int32_t defaultIndex,
                           const ZString& title = ZString());

  // The information viewer "help" (at least 500 x 250) over the text, titled "Information" when
  // the title is empty; with twoButtons an Ok/Cancel row whose captions the given ones replace
  // when they show something, else a close row. True when Ok (or Close) was pressed.
  static bool ShowViewer(ZControl* parent, const ZCaptionRef& text, const ZString& title,
                         bool twoButtons, const ZCaptionRef& caption1 = ZCaptionRef(),
                         const ZCaptionRef& caption2 = ZCaptionRef());

  // The box run modally: the button's modal result, 0 when closed otherwise. A box without a
  // native window shows nothing and answers 0, as no button was chosen.
  int32_t Run();
  void SetButton(int32_t index, const ZCaptionRef& caption, int32_t result);

  ZStatic* message = nullptr;
  std::array<ZButton*, kMaxButtons> buttons{};
  int32_t count = 0;
  ZSideLayout* spareLayout = nullptr;
};

class ZModalCursorGuard {
 public:
  // The forced cursor is the GUI module's, whatever dialog the guard serves.
  explicit ZModalCursorGuard([[maybe_unused]] const ZControl& dialog);
  ~ZModalCursorGuard();
  ZModalCursorGuard(const ZModalCursorGuard&) = delete;
  ZModalCursorGuard& operator=(const ZModalCursorGuard&) = delete;

 private:
  int32_t saved_ = -1;
};
