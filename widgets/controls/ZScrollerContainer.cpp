#include "widgets/controls/ZScrollerContainer.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "gui/ZButtonBase.h"
#include "gui/ZCaptionControl.h"
#include "gui/ZControlDrawer.h"
#include "gui/ZInputEvent.h"
#include "gui/ZStyle.h"
#include "gui/ZStyleServices.h"
#include "gui/ZWindowPainter.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "gui/layouts/ZCornerLayout.h"
#include "gui/layouts/ZOccupyBorderLayout.h"
#include "io/ZXMLItem.h"
#include "platform/WindowServices.h"
#include "widgets/controls/ZScrollBar.h"

namespace {

constexpr int32_t kTextBorder = 10;
constexpr int32_t kTextMinimalWidth = 200;
constexpr uint8_t kWheelModifierKeys = platform::kModCtrl | platform::kModAlt | platform::kModShift;

void ReadBarVisibility(ZXMLItem& node, const char* key, ZScrollBar& bar) {
  if (const ZXMLKey k(key); node.HasAttribute(k)) bar.SetVisible(node.GetAttribute().GetInt() != 0);
}

}  // namespace

ZScrollerContainer::ZScrollerContainer(ZControl* parent, const ZString& id, uint8_t mode,
                                       int32_t containerType)
    : ZControl(parent, id), scrollMode(mode) {
  SetFlag(ZControlFlag::TabStop, false);
  controlType = containerType;
  corner_ = new ZCornerLayout(*this);  // in layouts
  corner_->layoutSpace = ZStyleServices::GetMetric(*this, ZStyle::kScrollerLayoutSpace);
  verticalBar = new ZScrollBar(this, ZString("vscrollbar"), 0, 0, 100, 0, 10);
  corner_->RightColumn().Attach(*verticalBar);
  horizontalBar = new ZScrollBar(this, ZString("hscrollbar"), 1, 0, 100, 0, 10);
  corner_->BottomRow().Attach(*horizontalBar);
  for (ZScrollBar* bar : {verticalBar, horizontalBar}) {
    bar->changeEvents[0].AddListener(this, &ZScrollerContainer::OnScrollBarChanged);
  }
  content = new ZControl(this, ZString("ScrollerContainer"));
  options = kScrollingActive;
}

ZScrollerContainer::ZScrollerContainer(ZControl* parent, const ZString& id,
                                       const ZCaptionRef& caption, bool fitToScreen)
    : ZScrollerContainer(parent, id, kVertical, kPanel) {
  new ZOccupyBorderLayout(*this, kTextBorder, kTextBorder, kTextBorder, kTextBorder);  // in layouts
  ZCaptionRef wrapped = caption;
  wrapped.Modify().TextFlags &= static_cast<uint8_t>(~ZCaption::kSingleLine);
  text = new ZCaptionControl(content, ZString("static"), wrapped);
  text->layoutRatio = {100, 100};
  text->minClientSize.x = kTextMinimalWidth;
  text->SetFlag(ZControlFlag::Plastic, true);
  content->SetPrimaryChild(text);
  options |= kWheelWithoutModifier;
  if (fitToScreen) FitToScreen(wrapped);
}

ZScrollerContainer::~ZScrollerContainer() = default;

ZPoint ZScrollerContainer::FitTextSize(int32_t w, int32_t h, int32_t g, int32_t hh,
                                       const std::function<int32_t(int32_t)>& heightAt) {
  if (g < 1 || hh < 1) return {w, h};
  if (w > g) {
    const int32_t wrapped = heightAt(g);
    if (wrapped > hh) return {g, hh};
    w = g;
    h = wrapped;
  }
  const double b = std::sqrt(double(g) * h * w / hh);
  const int32_t width = std::min(g, static_cast<int32_t>(b));
  return {width, heightAt(width)};
}

void ZScrollerContainer::FitToScreen(const ZCaptionRef& caption) {
  ZWindows* gui = ZWindows::Instance();
  if (gui == nullptr || !gui->HasWindowSystem()) return;
  ZRect area;
  if (window != nullptr && window->HasFlag(ZControlFlag::HasNativeWindow)) {
    gui->System().GetWorkArea(area, *window);
  } else {
    gui->System().GetWorkAreaAt(area, nullptr);
  }
  ZWindowPainter* painter = window != nullptr ? window->Painter() : nullptr;
  const std::unique_ptr<ZControlDrawer> drawer =
      painter != nullptr ? painter->CreateMeasureDrawer(*text) : ZControlDrawer::ForMeasuring(*text);
  int32_t w = 0;
  int32_t h = 0;
  ZCaption::MeasureSize(caption, *drawer, w, h);
  const ZPoint fitted = FitTextSize(
      w, h, (area.x2 - area.x1 + 1) / 2, (area.y2 - area.y1 + 1) / 2,
      [&](int32_t width) { return ZCaption::MeasureHeight(caption, *drawer, width, nullptr); });
  ZStyle* style = GetPaintStyle();
  const double zoom = style != nullptr && style->GetZoom() > 0 ? style->GetZoom() : 1.0;
  const ZPoint minimal{static_cast<int32_t>(std::lround(fitted.x / zoom)),
                       static_cast<int32_t>(std::lround(fitted.y / zoom))};
  text->minClientSize = minimal;
  minClientSize = minimal;
}

void ZScrollerContainer::LoadFromDescription(ZXMLItem& node) {
  ZControl::LoadFromDescription(node);
  ReadBarVisibility(node, "hscrollbar", *horizontalBar);
  ReadBarVisibility(node, "vscrollbar", *verticalBar);
}

ZPoint ZScrollerContainer::GetMinimalClientSize() {
  ZPoint result = ZControl::GetMinimalClientSize();
  const bool active = (options & kScrollingActive) != 0;
  const ZPoint inner = content->minimalSize;
  if (!active || (scrollMode & kHorizontal) == 0) result.x = inner.x;
  if (!active || (scrollMode & kVertical) == 0) result.y = inner.y;
  return result;
}

void ZScrollerContainer::ScrollAxis(ZScrollBar& bar, int32_t middle, int32_t minimal,
                                    int32_t& offset, int32_t& extent) {
  const bool shown = bar.HasFlag(ZControlFlag::Visible);
  if (shown) {
    if (minimal > middle) {
      bar.SetRange(0, minimal, bar.GetPosition(), middle, false);
    } else {
      bar.Reset(false);
    }
  }
  offset = shown ? -bar.GetPosition() : 0;
  extent = shown ? std::max(middle, minimal) : middle;
}

void ZScrollerContainer::ApplyStyle() {
  const bool active = (options & kScrollingActive) != 0;
  horizontalBar->SetFlag(ZControlFlag::Visible, active && (scrollMode & kHorizontal) != 0);
  verticalBar->SetFlag(ZControlFlag::Visible, active && (scrollMode & kVertical) != 0);
  SetPrimaryChild(active ? nullptr : content);
  content->UpdateLayout();
  ZControl::ApplyStyle();
  if (!active) {
    content->offset = {0, 0};
    return;
  }
  const ZRect middle = clientRect;
  ZPoint extent;
  ScrollAxis(*horizontalBar, middle.x2 - middle.x1 + 1, content->minimalSize.x, content->offset.x,
             extent.x);
  if ((options & kReplaceChildren) != 0) {
    content->UpdatePlacementTree();
    content->UpdateLayout();
  }
  ScrollAxis(*verticalBar, middle.y2 - middle.y1 + 1, content->minimalSize.y, content->offset.y,
             extent.y);
  content->position = {0, 0};
  content->SetSize(extent.x, extent.y);
}

void ZScrollerContainer::Actualise() {
  content->UpdateLayout();
  Refresh();
}

void ZScrollerContainer::OnScrollBarChanged(ZControlEventPayload*) {
  Refresh();
  Invalidate();
  RepaintNow();
}

int32_t ZScrollerContainer::OnEvent(ZInputEvent& event) {
  const bool wheel = event.type == ZInputEvent::kMouseWheel;
  if (wheel && ((options & kWheelWithoutModifier) != 0 || (event.modifiers & kWheelModifierKeys) != 0)) {
    const bool active = (options & kScrollingActive) != 0;
    if (active && (scrollMode & kVertical) != 0 && verticalBar->OnEvent(event) != 0) return 1;
    if ((scrollMode & kHorizontal) != 0 && horizontalBar->OnEvent(event) != 0) return 1;
  }
  return ZControl::OnEvent(event);
}

void CreateInformationViewer(ZControl& control, ZControl* owner, const ZCaptionRef& caption,
                             const ZString& title, bool cancel, const ZCaptionRef& caption1,
                             const ZCaptionRef& caption2) {
  control.InitAsWindow(owner, title.IsEmpty() ? ZString("Information") : title, false, {}, {},
                       false);
  auto* viewer = new ZScrollerContainer(&control, ZString("viewer"), caption, true);
  viewer->controlType = ZControl::kNoBackground;
  control.SetPrimaryChild(viewer);
  // The row's buttons end a modal run with their numbers.
  if (cancel) {
    ZButton* ok = nullptr;
    control.AttachOkCancelButtons(0, &ok, caption1, caption2).modalValue = 2;
    ok->modalValue = 1;
  } else {
    control.AttachCloseButton(caption1).modalValue = 1;
  }
}
