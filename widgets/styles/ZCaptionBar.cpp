#include "widgets/styles/ZCaptionBar.h"

#include <algorithm>

#include "gui/ZControlDrawer.h"
#include "gui/ZInputEvent.h"
#include "gui/ZToolButton.h"
#include "gui/layouts/ZLayout.h"
#include "values/ZCaption.h"
#include "widgets/styles/ZStyleWindowElement.h"
#include "widgets/styles/ZTexturedStyle.h"

ZCaptionTitleArea::ZCaptionTitleArea(ZControl* bar, ZStyleCaptionElement* captionElement)
    : ZPanel(bar, ZString("Dummy"), false), element(captionElement) {}

ZPoint ZCaptionTitleArea::GetMinimalClientSize() {
  ZPoint s = ZControl::GetMinimalClientSize();
  ZControl* decorated = parent != nullptr ? parent->parent : nullptr;
  ZStyle* style = GetPaintStyle();
  if (decorated == nullptr || style == nullptr) return s;
  const int32_t font = std::clamp(element != nullptr ? element->captionFont : 0, 0, 7);
  const std::unique_ptr<ZControlDrawer> drawer = ZControlDrawer::ForMeasuring(*this);
  int32_t w = 0;
  if (!decorated->titleCaption.IsEmpty()) {
    ZCaptionRef copy = decorated->titleCaption;
    copy.Modify().FontIndex = font;
    int32_t h = 0;
    ZCaption::MeasureSize(copy, *drawer, w, h);
  } else if (ZFont* f = style->GetFont(font, this, 0)) {
    w = f->GetTextWidth(decorated->titleText);
  }
  s.x = w + 8;
  return s;
}

void ZCaptionTitleArea::ApplyStyle() {
  if (!laying_) {
    laying_ = true;
    try {
      UpdateLayout();
    } catch (...) {
      laying_ = false;
      throw;
    }
    laying_ = false;
  }
  ZControl::ApplyStyle();
}

ZCaptionPanel::ZCaptionPanel(ZControl& decorated, ZStyleCaptionElement* captionElement)
    : ZControl(&decorated, ZString("CaptionPanel")), element(captionElement) {
  controlType = kEmpty;
  SetFlag(ZControlFlag::TabStop, false);
  SetFlag(ZControlFlag::Overlay, true);
  // The bar is the control's frame: its minimal width (title and buttons) is a floor for the
  // control's own, so that a caption is never cut by a narrow layout.
  SetFlag(ZControlFlag::FramePart, true);
  titleArea = new ZCaptionTitleArea(this, captionElement);  // owned by the bar
  // The window's decoration is never documented by the help export.
  SetHelpExportFlag(HelpExcluded, true);
  titleArea->SetHelpExportFlag(HelpExcluded, true);
}

ZCaptionPanel::~ZCaptionPanel() {
  if (holder != nullptr) static_cast<void>(holder->release());
}

void ZCaptionPanel::AdjustLayoutSize(ZPoint& extent) {
  ZControl::AdjustLayoutSize(extent);
  if (element != nullptr) extent.x += element->contentLeftBorder + element->contentRightBorder;
}

void ZCaptionPanel::ApplyStyle() {
  ZControl::ApplyStyle();
  if (parent == nullptr) return;
  const ZPoint at = position;
  const ZPoint extent = OccupiedSize();
  const ZRect r =
      ZRect{at.x, at.y, at.x + extent.x - 1, at.y + extent.y - 1}.Intersect(parent->visibleRect);
  visibleRect = r.IsEmpty() ? ZRect{0, 0, -1, -1}
                            : ZRect{r.x1 - at.x, r.y1 - at.y, r.x2 - at.x, r.y2 - at.y};
}

int32_t ZCaptionPanel::OnEvent(ZInputEvent& event) {
  if (event.type != ZInputEvent::kLeftDoubleClick) return ZControl::OnEvent(event);
  ZClickEventPayload payload{nullptr, this, nullptr, event.point};
  doubleClickEvent.ExecuteImmediately(&payload);
  return 1;
}

ZCaptionDecoration::ZCaptionDecoration(ZControl& decorated, ZStyleCaptionElement* element)
    : control(decorated), bar(std::make_unique<ZCaptionPanel>(decorated, element)) {
  bar->holder = &bar;
  bar->doubleClickEvent.AddListener(this, &ZCaptionDecoration::OnDoubleClick);
  bar->titleArea->clickEvents[0].AddListener(this, &ZCaptionDecoration::OnTitleClick);
  // The screenshot and structure-dump hot keys (Ctrl+Shift, and Alt, with a right click).
  for (ZControl* part : {static_cast<ZControl*>(bar.get()), static_cast<ZControl*>(bar->titleArea)}) {
    part->clickEvents[1].AddListener(&decorated, &ZControl::OnFrameRightClick);
  }
}

// A control being destroyed has deleted its children (the bar among them) and its tool buttons
// by now, so only a bar that is still alive is touched here.
ZCaptionDecoration::~ZCaptionDecoration() {
  if (bar != nullptr) bar->holder = nullptr;
  bar.reset();
}

void ZCaptionDecoration::ReleaseToolButtons() noexcept {
  for (auto it = control.subObjects.rbegin(); it != control.subObjects.rend(); ++it) {
    ZToolButton& entry = **it;
    if (entry.frameButton == nullptr || entry.frameButton->parent != bar.get()) continue;
    entry.properties.Remove(ZToolButton::kFrameButtonTag);
    entry.frameButton = nullptr;
  }
}

void ZCaptionDecoration::Place(ZControl& button, bool attach, bool spacer) {
  if (attach && !bar->layouts.empty()) bar->layouts.back()->Attach(button);
  button.colour = bar->colour;
  ++buttonCount;
  if (!spacer || bar->layouts.empty()) return;
  // The spacer follows its button in the child list, so the next update finds it again.
  const auto at = std::find(bar->children.begin(), bar->children.end(), &button);
  ZControl* next = at + 1 < bar->children.end() ? *(at + 1) : nullptr;
  if (next == nullptr || next->id != ZString("Spacer")) {
    next = new ZControl(bar.get(), ZString("Spacer"));  // owned by the bar
    next->controlType = ZControl::kEmpty;
    next->minClientSize = {kSpacerWidth, 1};
    // Keep it right behind its button.
    bar->children.pop_back();
    bar->children.insert(std::find(bar->children.begin(), bar->children.end(), &button) + 1, next);
  }
  bar->layouts.back()->Attach(*next);
}

void ZCaptionDecoration::UpdateButton(ZButton*& place, bool visible, const ZString& name,
                                      const ZCaptionRef& caption, const ZClickHandler& click,
                                      bool spacer) {
  if (!visible) {
    if (place != nullptr) place->SetFlag(ZControlFlag::Visible, false);
    return;
  }
  if (place != nullptr) {
    place->SetCaption(caption);
  } else {
    place = new ZButton(bar.get(), name, caption, click);  // owned by the bar
    place->controlType = ZControl::kCaptionButton;
    place->SetFlag(ZControlFlag::TabStop, false);
    place->layoutRatio.x = 0;
  }
  place->SetFlag(ZControlFlag::Visible, true);
  Place(*place, true, spacer);
}

void ZCaptionDecoration::UpdateToolButton(ZToolButton& entry, bool spacer) {
  ZButton* button = entry.frameButton;
  if (button != nullptr && button->parent == bar.get()) {
    button->SetCaption(entry.caption);
    button->SetFlag(ZControlFlag::Visible, (entry.options & ZToolButton::kVisible) != 0);
    Place(*button, true, spacer);
    return;
  }
  Place(entry.CreateFrameButton(*bar), false, spacer);
}

void ZCaptionDecoration::OnCollapseClick(ZClickEventPayload*) { control.ToggleCollapsed(); }
void ZCaptionDecoration::OnMinimizeClick(ZClickEventPayload*) { control.OnMinimizeButton(); }
void ZCaptionDecoration::OnCloseClick(ZClickEventPayload*) { control.OnCloseButton(); }

void ZCaptionDecoration::OnMaximizeClick(ZClickEventPayload*) {
  if ((control.titleOptions & ZControl::kAllowMaximize) == 0) return;
  control.OnMaximizeButton();
}

void ZCaptionDecoration::OnDoubleClick(ZClickEventPayload*) {
  ZTexturedStyle::OnCaptionDoubleClick(control, control.GetModifierKeys());
}

void ZCaptionDecoration::OnTitleClick(ZClickEventPayload*) {
  // Developer shortcut: Ctrl+Shift+Alt writes the window's control structure.
  if (control.window == nullptr || control.window->NativeRecord() == nullptr) return;
  const uint8_t keys = control.GetModifierKeys();
  constexpr uint8_t kAll = ZInputEvent::kCtrl | ZInputEvent::kShift | ZInputEvent::kAlt;
  if ((keys & kAll) == kAll) control.window->DumpControlStructure();
}
