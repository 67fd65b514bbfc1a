#include "widgets/dialogs/ZMessageDialog.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "gui/ZButtonBase.h"
#include "gui/ZControlDrawer.h"
#include "gui/ZWindowPainter.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "gui/layouts/ZLineLayout.h"
#include "widgets/controls/ZScrollerContainer.h"
#include "widgets/controls/ZStatic.h"

namespace {

// Single line, vertically centred; and its word-wrapped form.
constexpr uint8_t kSingleLineFlags = 24;
constexpr uint8_t kWrappedFlags = 8;
// Title-bar close, maximise and minimise buttons and the help display.
constexpr uint8_t kTitleBarButtons = 0x0f;

ZString TitleOr(const ZString& title, const char* fallback) {
  return title.Length() == 0 ? ZString::FromUtf8(fallback) : title;
}

int32_t MeasureNaturalWidth(ZControl& dialog, const ZCaptionRef& message) {
  ZWindowPainter* painter = dialog.Painter();
  const std::unique_ptr<ZControlDrawer> drawer =
      painter != nullptr ? painter->CreateMeasureDrawer(dialog)
                         : ZControlDrawer::ForMeasuring(dialog);
  int32_t width = 0;
  int32_t height = 0;
  ZCaption::MeasureSize(message, *drawer, width, height);
  return width;
}

}  // namespace

ZMessageDialog::ZMessageDialog(ZControl* parent, const ZString& title,
                               const ZCaptionRef& messageCaption, int32_t buttonCount,
                               int32_t defaultIndex)
    : ZControl(parent->GuiRoot(), ZString()) {
  InitAsWindow(parent, title, false, {}, {}, false);
  const auto zoomedMax =
      static_cast<int32_t>(std::lround(kMaxMessageWidth * StyleZoomX()));
  size.x = std::min(MeasureNaturalWidth(*this, messageCaption), zoomedMax);
  SetFlag(ZControlFlag::ResizableX, false);
  SetFlag(ZControlFlag::ResizableY, false);
  SetFlag(ZControlFlag::DetectResizable, false);
  SetFlag(ZControlFlag::AutoSaveState, false);

  ZCaptionRef shown = messageCaption;
  shown.Modify().Alignment = 0;
  if (shown.Get().TextFlags == kSingleLineFlags) shown.Modify().TextFlags = kWrappedFlags;
  message = new ZStatic(this, ZString("Info"), shown, true);
  message->SetFlag(ZControlFlag::PlasticAdaptSize, true);
  message->layoutRatio = {100, 100};
  message->layoutBorder = {10, 10};
  message->minClientSize.x = kMinMessageWidth;
  SetPrimaryChild(message);

  auto* row = new ZSideLayout(*this, ZSideLayout::kBottom);  // in layouts
  count = std::clamp(buttonCount, 0, kMaxButtons);
  for (int32_t i = 0; i < count; ++i) {
    auto* button = new ZButton(this, ZString::FromUtf8("Button" + std::to_string(i)),
                               ZCaptionRef::FromText("", kSingleLineFlags), ZClickHandler());
    button->modalValue = 1;
    button->minClientSize.y = ZButton::kDialogButtonHeight;
    buttons[static_cast<size_t>(i)] = button;
    row->Attach(*button);
  }
  if (defaultIndex >= 0 && defaultIndex < count) {
    buttons[static_cast<size_t>(defaultIndex)]->SetDefault();
    buttons[static_cast<size_t>(defaultIndex)]->SetFocus();
  }
  spareLayout = new ZSideLayout(*this, ZSideLayout::kBottom);  // in layouts
  titleOptions &= static_cast<uint8_t>(~kTitleBarButtons);
}

ZMessageDialog::~ZMessageDialog() = default;

bool ZMessageDialog::OnCloseRequest() {
  EndModal(0);
  return false;
}

void ZMessageDialog::SetButton(int32_t index, const ZCaptionRef& caption, int32_t result) {
  ZButton* button = buttons.at(static_cast<size_t>(index));
  button->SetCaption(caption);
  button->modalValue = result;
}

namespace {

// Without a native window nothing is shown and nothing was chosen.
int32_t RunGuarded(ZControl& window) {
  if (window.NativeRecord() == nullptr) return 0;
  const ZModalCursorGuard guard(window);
  return window.ShowModal();
}

}  // namespace

int32_t ZMessageDialog::Run() { return RunGuarded(*this); }

bool ZMessageDialog::ShowViewer(ZControl* parent, const ZCaptionRef& text, const ZString& title,
                                bool twoButtons, const ZCaptionRef& caption1,
                                const ZCaptionRef& caption2) {
  ZControl viewer(parent->GuiRoot(), ZString("help"));
  CreateInformationViewer(viewer, parent, text, title, twoButtons, caption1, caption2);
  viewer.minClientSize = {kMinViewerWidth, kMinViewerHeight};
  viewer.SetFlag(ZControlFlag::AutoSaveState, false);
  return RunGuarded(viewer) == 1;
}

void ZMessageDialog::ShowError(ZControl* parent, const ZCaptionRef& messageCaption,
                               const ZString& title) {
  ZMessageDialog box(parent, TitleOr(title, "Error"), messageCaption, 1, 0);
  ZCaptionRef close = ZCaptionRef::FromText("Close", kSingleLineFlags);
  close.Modify().SetStdIcon(kErrorIcon);
  close.Modify().Position = ZCaption::kImageLeft;
  box.SetButton(0, close, 1);
  box.Run();
}

void ZMessageDialog::ShowInformation(ZControl* parent, const ZCaptionRef& messageCaption,
                                     const ZString& title) {
  ZMessageDialog box(parent, TitleOr(title, "Information"), messageCaption, 1, 0);
  box.SetButton(0, ZCaptionRef::FromText("Close", kSingleLineFlags), 1);
  box.Run();
}

bool ZMessageDialog::AskQuestion(ZControl* parent, const ZCaptionRef& messageCaption,
                                 bool defaultYes, const ZString& title) {
  ZMessageDialog box(parent, TitleOr(title, "Question"), messageCaption, 2, defaultYes ? 0 : 1);
  box.SetButton(0, ZCaptionRef::FromText("Yes", kSingleLineFlags), 3);
  box.SetButton(1, ZCaptionRef::FromText("No", kSingleLineFlags), 4);
  box.SetFlag(ZControlFlag::CloseOnEscape, false);
  return box.Run() == 3;
}

int32_t ZMessageDialog::AskChoice(ZControl* parent, const ZCaptionRef& messageCaption,
                                  const ZCaptionRef& caption1, const ZCaptionRef& caption2,
                                  const ZCaptionRef& caption3, int32_t defaultIndex,
                                  const ZString& title) {
  ZMessageDialog box(parent, TitleOr(title, "Question"), messageCaption, 3, defaultIndex);
  box.SetButton(0, caption1, 1);
  box.SetButton(1, caption2, 2);
  box.SetButton(2, caption3, 3);
  return box.Run();
}

ZModalCursorGuard::ZModalCursorGuard(const ZControl&) {
  if (ZWindows* gui = ZWindows::Instance()) {
    saved_ = gui->GetCursorOverride();
    gui->SetCursorOverride(-1);
  }
}

ZModalCursorGuard::~ZModalCursorGuard() {
  if (ZWindows* gui = ZWindows::Instance()) gui->SetCursorOverride(saved_);
}
