// The textured style's background and frame of every control type, the inversion flag taken
// from the element that paints it, and the tracker and knob services built on the records.

#include <algorithm>
#include <memory>

#include "draw/ZDrawer.h"
#include "gui/ZControl.h"
#include "gui/ZControlDrawer.h"
#include "values/ZCaption.h"
#include "values/ZValue.h"
#include "widgets/controls/ZCheckBox.h"
#include "widgets/controls/ZKnob.h"
#include "widgets/controls/ZProgressBar.h"
#include "widgets/controls/ZScrollBar.h"
#include "widgets/controls/ZValueControl.h"
#include "widgets/styles/ZCaptionBar.h"
#include "widgets/styles/ZTexturedStyle.h"

namespace {

ZRect OwnRect(const ZControl& control) noexcept {
  const ZPoint s = control.OccupiedSize();
  return {0, 0, s.x - 1, s.y - 1};
}

uint8_t PaintStateOf(ZControl& control) { return static_cast<uint8_t>(control.GetPaintState()); }

// The knob record context: the nearest ancestor that gives knobs a background.
int32_t KnobContext(const ZControl& control) noexcept {
  for (const ZControl* c = control.parent; c != nullptr; c = c->parent) {
    switch (c->controlType) {
      case ZControl::kControl: return ZStyleDescription::kInControl;
      case ZControl::kDisplay: return ZStyleDescription::kInDisplay;
      case ZControl::kEditor: return ZStyleDescription::kInEditor;
      case ZControl::kWindow:
      case ZControl::kPanel:
      case ZControl::kEdit:
      case ZControl::kMenu: return ZStyleDescription::kPlain;
      default: break;
    }
  }
  return ZStyleDescription::kPlain;
}

bool ShowsValueButton(const ZControl& control) noexcept {
  const auto* value = dynamic_cast<const ZValueControl*>(&control);
  return value != nullptr && (value->options & ZValueControl::kShowValueButton) != 0;
}

}  // namespace

ZStyleKnobElement& ZTexturedStyle::KnobRecord(const ZControl& control) {
  ZStyleDescription& d = *description_;
  const int32_t context = KnobContext(control);
  return control.controlType == ZControl::kRotator ? *d.rotatorUsed[size_t(context)] : *d.knobUsed[size_t(context)];
}

ZStyleTrackerElement* ZTexturedStyle::TrackerRecord(int32_t controlType) noexcept {
  switch (controlType) {
    case ZControl::kTracker: return &description_->tracker;
    case ZControl::kVTracker: return &description_->vTracker;
    case ZControl::kProgressBar: return &description_->progressBar;
    default: return nullptr;
  }
}

void ZTexturedStyle::UpdateInversion(ZControl& control, uint8_t) {
  // The caption bar keeps the inversion its caption painting gave it.
  if (dynamic_cast<const ZCaptionPanel*>(&control) != nullptr) return;
  const int32_t type = control.controlType;
  ZStyleElement* element = nullptr;
  if (type == ZControl::kRotator || type == ZControl::kKnob)
    element = &KnobRecord(control).valueButton;
  else if (type >= 0 && type < kControlTypeCount)
    element = description_->typeRecords[size_t(type)].element;
  if (element == nullptr) {
    const bool inverted = control.parent != nullptr && (control.parent->styleBits & ZControl::kStyleInverted) != 0;
    if (inverted)
      control.styleBits |= ZControl::kStyleInverted;
    else
      control.styleBits &= static_cast<uint8_t>(~ZControl::kStyleInverted);
    return;
  }
  TakeInversion(control, *element);
}

bool ZTexturedStyle::PaintControl(ZControl& control, ZDrawer& drawer) {
  ZStyleDescription& d = *description_;
  const uint8_t state = PaintStateOf(control);
  const ZRect rect = OwnRect(control);
  switch (control.controlType) {
    case ZControl::kWindow:
      d.window.Paint(control, drawer, rect, state);
      PaintResizeCorner(control, drawer);
      break;
    case ZControl::kPanel: d.panel.Paint(control, drawer, rect, state); break;
    case ZControl::kControl: d.control.Paint(control, drawer, rect, state); break;
    case ZControl::kEdit: d.edit.Paint(control, drawer, rect, state); break;
    case ZControl::kMenu: d.menu.Paint(control, drawer, rect, state); break;
    case ZControl::kDisplay: d.displayUsed->Paint(control, drawer, rect, state); break;
    case ZControl::kEditor: d.editorUsed->Paint(control, drawer, rect, state); break;
    case ZControl::kButton: d.button.image.PaintState(&control, drawer, rect, state, true); break;
    case ZControl::kCaptionButton: d.captionButton.image.PaintState(&control, drawer, rect, state, true); break;
    case ZControl::kCheckBox: PaintCheckBox(control, drawer, rect, state); break;
    case ZControl::kTracker:
    case ZControl::kVTracker:
    case ZControl::kProgressBar: return PaintTracker(control, drawer, rect, state);
    case ZControl::kRotator:
    case ZControl::kKnob: PaintKnob(control, drawer, state); break;
    case ZControl::kHScrollBar:
    case ZControl::kVScrollBar: PaintScrollBar(control, drawer, rect, state); break;
    case ZControl::kSwitcher:
    case ZControl::kValue: d.valueUsed->PaintState(&control, drawer, rect, state, true); break;
    case ZControl::kSelector: d.selectorUsed->PaintState(&control, drawer, rect, state, true); break;
    case ZControl::kTabSet: d.tabSet.image.PaintState(&control, drawer, rect, state, true); break;
    case ZControl::kMenuBar: d.menuBar.image.PaintState(&control, drawer, rect, state, true); break;
    default: break;
  }
  // The caption text goes over the caption images; only window-like types have an element.
  if (GetCaptionElement(control.controlType, control.captionType) != nullptr) PaintCaption(control, drawer);
  return true;
}

void ZTexturedStyle::PaintResizeCorner(const ZControl& control, ZDrawer& drawer) {
  if (!control.IsTopLevel() || !control.HasFlag(ZControlFlag::ShowResizeGrip) ||
      (!control.HasFlag(ZControlFlag::ResizableX) && !control.HasFlag(ZControlFlag::ResizableY)))
    return;
  const int32_t lineWidth = description_->window.body.states[0].rectangle.lineWidth;
  const int32_t t = lineWidth >= 2 ? lineWidth : 1;
  const ZStyleTypeRecord& window = description_->typeRecords[ZControl::kWindow];
  const int32_t s = std::max(t + 5, std::min(window.frameBorderX, window.frameBorderY) * 15 / 10);
  const ZPoint size = control.OccupiedSize();
  const int32_t w = size.x - 1, h = size.y - 1;
  drawer.FillTriangle({w - s, h - t - 1}, {w - t - 1, h - t - 1}, {w - t - 1, h - s}, 0xFF000000u,
                      ZBlendModes::AlphaBlend);
}

void ZTexturedStyle::PaintCheckBox(ZControl& control, ZDrawer& drawer, const ZRect& rect, uint8_t state) {
  ZStyleDescription& d = *description_;
  auto* box = dynamic_cast<ZCheckBox*>(&control);
  const bool radio = box != nullptr && (box->radioButton || box->group != nullptr);
  ZStyleCheckBoxElement& element = radio ? d.radioButton : d.checkBox;
  element.box.PaintState(&control, drawer, rect, state, true);
  const int32_t check = box != nullptr ? box->GetState() : 0;
  const int32_t bx = element.box.frameBorder.x;
  const int32_t m = d.checkBox.on.states[0].rectangle.width;
  if (const ZCaptionRef* image = box != nullptr ? box->GetStateImage(check) : nullptr) {
    int32_t iw = 0, ih = 0;
    ZCaption::MeasureSize(*image, drawer, iw, ih);
    const platform::NativeRect r{bx, 0, bx + std::max(m, iw), rect.y2};
    ZCaption::Paint(*image, drawer, r, nullptr, 255);
    return;
  }
  ZStyleElement& mark = check == 2 ? element.grayed : check != 0 ? element.on : element.off;
  const ZStyleStateImages& normal = mark.states[0];
  const int32_t w = normal.rectangle.width;
  const int32_t h = normal.value != nullptr ? w : normal.rectangle.height;
  const int32_t x1 = (m - w + 2 * bx + 1) / 2;
  const int32_t y1 = (rect.y2 + 1 - h) / 2;
  mark.PaintState(&control, drawer, {x1, y1, x1 + w - 1, y1 + h - 1}, state, false);
}

bool ZTexturedStyle::PaintTracker(ZControl& control, ZDrawer& drawer, const ZRect& rect, uint8_t state) {
  ZStyleTrackerElement& record = *TrackerRecord(control.controlType);
  if (control.controlType == ZControl::kProgressBar) {
    auto* bar = dynamic_cast<ZProgressBar*>(&control);
    const double fraction = bar != nullptr ? bar->GetProgress(bar->value) : 0.0;
    return record.Paint(*this, control, drawer, 0.0, fraction, rect, state, false);
  }
  double first = ZStyleTrackerElement::kNoValue, second = ZStyleTrackerElement::kNoValue;
  if (auto* value = dynamic_cast<ZValueControl*>(&control); value != nullptr && value->GetValue() != nullptr) {
    if (value->GetMaxValue() != nullptr) {
      first = value->GetValue()->GetNormalizedQuantized();
      second = value->GetMaxValue()->GetNormalizedQuantized();
    } else {
      second = value->GetValue()->GetNormalizedQuantized();
    }
  }
  return record.Paint(*this, control, drawer, first, second, rect, state, ShowsValueButton(control));
}

ZStyleKnobInput ZTexturedStyle::KnobInput(ZControl& control, ZDrawer& drawer) {
  ZStyleKnobInput input;
  input.size = control.OccupiedSize();
  input.nameUpperCase = (control.styleBits & ZControl::kStyleUpperCase) != 0;
  input.textRect = control.clientRect;
  if (auto* knob = dynamic_cast<ZKnob*>(&control)) {
    if (const ZNormalizedValue* value = knob->GetValue()) {
      input.hasValue = true;
      input.value = value->GetNormalized();
      input.origin = value->GetOriginNormalized();
    }
    const ZCaptionRef label = *knob->GetLabelRef();
    if (!label.IsEmpty()) input.name = label.GetText();
    const ZCaptionRef& caption = knob->GetCaptionRef();
    if (!caption.IsEmpty()) {
      input.valueText = caption.GetText();
      input.captionBorder = caption.Get().GetBorderX(drawer);
    }
    input.valueTextSized = (knob->knobOptions & ZKnob::kTextInSize) != 0;
  }
  return input;
}

void ZTexturedStyle::PaintKnob(ZControl& control, ZDrawer& drawer, uint8_t state) {
  const ZStyleKnobInput input = KnobInput(control, drawer);
  KnobRecord(control).Paint(*this, drawer, control, input, state);
}

void ZTexturedStyle::MeasureKnobTexts(ZControl& control, int32_t& width, int32_t& height) {
  width = height = 0;
  const std::unique_ptr<ZControlDrawer> drawer = ZControlDrawer::ForMeasuring(control);
  KnobRecord(control).MeasureTexts(*drawer, KnobInput(control, *drawer), width, height);
}

void ZTexturedStyle::PaintScrollBar(ZControl& control, ZDrawer& drawer, const ZRect& rect, uint8_t state) {
  const bool horizontal = control.controlType == ZControl::kHScrollBar;
  ZStyleScrollBarElement& record = horizontal ? description_->hScrollBar : description_->vScrollBar;
  bool dark = false;
  if (control.parent != nullptr) {
    const uint32_t c = GetColor(1, control.parent, PaintStateOf(*control.parent));
    dark = (c >> 16 & 0xFF) < 128 && (c >> 8 & 0xFF) < 128 && (c & 0xFF) < 128;
  }
  (dark ? record.imageDark : record.image).PaintState(&control, drawer, rect, state, true);
  auto* bar = dynamic_cast<ZScrollBar*>(&control);
  if (bar == nullptr) return;
  bar->UpdateThumb(horizontal ? record.arrowSize.x : record.arrowSize.y,
                   horizontal ? record.locatorMinSize.x : record.locatorMinSize.y);
  const ZRect thumb = horizontal ? ZRect{bar->ThumbStart(), rect.y1, bar->ThumbEnd(), rect.y2}
                                 : ZRect{rect.x1, bar->ThumbStart(), rect.x2, bar->ThumbEnd()};
  (dark ? record.locatorDark : record.locator).PaintState(&control, drawer, thumb, state, true);
}

ZTexturedStyle::KnobBand ZTexturedStyle::KnobBandOf(const ZControl& control) {
  const ZStyleKnobElement& knob = KnobRecord(control);
  KnobBand band;
  band.s = ScaleY(knob.FrameSize());
  const ZPoint b = ControlBorders(control, 0);
  band.sx = ScaleX(b.x);
  band.sy = ScaleY(b.y);
  band.valueButton = knob.enableValueButton != 0;
  return band;
}

void ZTexturedStyle::GetClientRects(const ZControl& control, ZRect& outer, ZRect& inner) {
  const int32_t type = control.controlType;
  bool own = false;
  if (type == ZControl::kTracker || type == ZControl::kVTracker) {
    const ZRect button =
        type == ZControl::kTracker ? GetTrackerRect(control) : GetVTrackerRect(control);
    own = !button.IsEmpty();
    if (own) outer = inner = button;
  } else if (type == ZControl::kRotator || type == ZControl::kKnob) {
    const KnobBand band = KnobBandOf(control);
    const ZPoint size = GeometrySize(control);
    const int32_t d = (size.y - band.s) / 2;
    inner = {band.valueButton ? band.sx + band.s - 1 : band.sx, d + band.sy,
             size.x - band.sx - 1, d + band.s - 1 - band.sy};
    outer = inner;
    own = true;
  }
  if (!own) ZStyle::GetClientRects(control, outer, inner);
  if (type < 0 || type >= kControlTypeCount) return;
  const ZStyleTypeRecord& record = description_->typeRecords[size_t(type)];
  ZPoint move{record.contentOffsetX, record.contentOffsetY};
  if ((type == ZControl::kButton || type == ZControl::kCaptionButton) &&
      (const_cast<ZControl&>(control).GetPaintState() & kPressed) != 0) {  // a query
    const ZStyleButtonElement& button =
        type == ZControl::kButton ? description_->button : description_->captionButton;
    move.x += button.contentMoveX;
    move.y += button.contentMoveY;
  }
  for (ZRect* r : {&outer, &inner}) {
    r->x1 += move.x;
    r->x2 += move.x;
    r->y1 += move.y;
    r->y2 += move.y;
  }
}

ZPoint ZTexturedStyle::GetWindowSize(const ZControl& control, ZPoint clientSize, int32_t selector) {
  switch (control.controlType) {
    case ZControl::kRotator:
    case ZControl::kKnob: {
      const KnobBand band = KnobBandOf(control);
      const int32_t x = band.valueButton ? clientSize.x + band.s + 2 * band.sx
                                         : std::max(clientSize.x + 2 * band.sx, band.s);
      return {x, std::max(clientSize.y + 2 * band.sy, band.s)};
    }
    case ZControl::kHScrollBar:
    case ZControl::kVScrollBar: {
      // A bar has no frame: the client is the whole bar.
      const ZStyleScrollBarElement& bar = control.controlType == ZControl::kHScrollBar
                                              ? description_->hScrollBar
                                              : description_->vScrollBar;
      const ZSize own = bar.image.NormalSize();
      return {std::max({clientSize.x, bar.scrollBarSize, own.width}),
              std::max({clientSize.y, bar.scrollBarSize, own.height})};
    }
    case ZControl::kProgressBar: {
      const ZPoint base = ZStyle::GetWindowSize(control, clientSize, selector);
      const ZSize own = description_->progressBar.image.NormalSize();
      return {std::max(base.x, own.width), std::max(base.y, own.height)};
    }
    default:
      return ZStyle::GetWindowSize(control, clientSize, selector);
  }
}

ZRect ZTexturedStyle::GetTrackerRect(const ZControl& control) {
  return description_->tracker.GetGeometry(*this, OwnRect(control), ShowsValueButton(control)).valueButton;
}

ZRect ZTexturedStyle::GetVTrackerRect(const ZControl& control) {
  return description_->vTracker.GetGeometry(*this, OwnRect(control), ShowsValueButton(control)).valueButton;
}

double ZTexturedStyle::GetTrackerValueAt(const ZControl& control, int32_t x) {
  return description_->tracker.GetValueAt(*this, OwnRect(control), x, ShowsValueButton(control));
}
