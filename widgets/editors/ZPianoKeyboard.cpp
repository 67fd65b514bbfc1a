#include "widgets/editors/ZPianoKeyboard.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "gui/ZInputEvent.h"
#include "gui/ZStyle.h"
#include "gui/layouts/ZLineLayout.h"
#include "io/ZXMLItem.h"
#include "widgets/controls/ZRepeaterButton.h"
#include "widgets/controls/ZZoomer.h"

namespace {

constexpr int32_t kLeftTriangleIcon = 9;
constexpr int32_t kRightTriangleIcon = 8;
constexpr double kSmallestView = 1e-8;

ZRepeaterButton* AddScrollButton(ZPianoKeyboard& keyboard, const char* name, int32_t icon,
                                 int32_t side, int32_t step) {
  ZCaptionRef caption;
  caption.Modify().SetStdIcon(icon);
  auto* button = new ZRepeaterButton(&keyboard, ZString::FromUtf8(name), caption);  // a child
  button->layoutPlacement = 0;
  button->SetFlag(ZControlFlag::UseParentHelp, true);
  button->extensions.Add(ZControl::kKeyboardOffsetTag, ZControlExtensions::kPlain,
                         static_cast<uint64_t>(int64_t{step}));
  (new ZSideLayout(keyboard, side))->Attach(*button);  // the layout registers itself
  return button;
}

}  // namespace

ZPianoKeyboard::ZPianoKeyboard(ZControl* parent, const ZString& id, int32_t variant)
    : ZControl(parent, id) {
  controlType = kNoBackground;
  SetFlag(ZControlFlag::TabStop, true);
  if (variant == 0) {
    options |= kNoScrolling;
  } else if (variant == 1) {
    const int32_t step = Scaled(kScrollButtonStep);
    leftButton_ = AddScrollButton(*this, "Left", kLeftTriangleIcon, ZSideLayout::kLeft, -step);
    rightButton_ = AddScrollButton(*this, "Right", kRightTriangleIcon, ZSideLayout::kRight, step);
    leftButton_->clickEvent.AddListener(this, &ZPianoKeyboard::OnScrollButton);
    rightButton_->clickEvent.AddListener(this, &ZPianoKeyboard::OnScrollButton);
  } else if (variant == 2 || variant == 3) {
    options |= kHasZoomer;
    const int32_t buttons = variant == 3 ? ZZoomer::kZoomInButton | ZZoomer::kZoomOutButton : 0;
    zoomer_ = new ZZoomer(this, ZString("Zoomer"), 1, 0.0, 1.0, buttons, kSmallestView);
    zoomer_->options |= ZZoomer::kExternalZoom;
    zoomer_->changeEvents[0].AddListener(this, &ZPianoKeyboard::OnZoomerChange);
    zoomer_->zoomInEvent.AddListener(this, &ZPianoKeyboard::OnZoomIn);
    zoomer_->zoomOutEvent.AddListener(this, &ZPianoKeyboard::OnZoomOut);
    (new ZSideLayout(*this, ZSideLayout::kBottom))->Attach(*zoomer_);
  }
}

ZPianoKeyboard::~ZPianoKeyboard() = default;

int32_t ZPianoKeyboard::Scaled(int32_t length) const {
  ZStyle* style = GetPaintStyle();
  return style != nullptr ? style->ScaleX(length) : length;
}

void ZPianoKeyboard::AttachValue(const ZValueRef<int32_t>& note, bool scrollIntoView) {
  if (note.pointer != nullptr) {
    if (note.pointer == note_) return;
    note_ = note.pointer;
  } else {
    if (note_ == &ownNote_ && GetNote() == note.number) return;
    note_ = &ownNote_;
    ownNote_.store(note.number, std::memory_order_relaxed);
  }
  Invalidate();
  if (scrollIntoView) ScrollToNote(GetNote());
}

int32_t ZPianoKeyboard::TotalWidth() { return Scaled(kOctaveWidth) * keyCount / 12; }

int32_t ZPianoKeyboard::ReadPosition() {
  if (!Scrolls()) return 0;
  if (zoomer_ != nullptr) {
    scrollPosition_ = static_cast<int32_t>(std::nearbyint(zoomer_->GetPosition()));
  }
  return scrollPosition_;
}

void ZPianoKeyboard::ScrollTo(int32_t position) {
  if (!Scrolls()) return;
  const int32_t view = ViewWidth();
  const int32_t total = TotalWidth();
  if (zoomer_ != nullptr) {
    zoomer_->SetState(0.0, total, position, double(view / zoom_), false);
  } else {
    if (int64_t{total} - position < view) position = total - view;
    scrollPosition_ = std::max(position, 0);
  }
  Invalidate();
}

void ZPianoKeyboard::ScrollToNote(int32_t note) {
  const int32_t view = ViewWidth();
  if (!Scrolls() || view < 0) return;
  const int64_t p = ReadPosition();
  const int64_t x = static_cast<int64_t>(Scaled(kOctaveWidth * zoom_) * double(note) / 12.0);
  if (x < p * zoom_ || x >= p * zoom_ + view + 1) {
    ScrollTo(static_cast<int32_t>((x - (int64_t{view} + 1) / 2) / zoom_));
  }
}

void ZPianoKeyboard::SetZoom(int32_t zoom) {
  zoom_ = std::clamp(zoom, 1, kMaximumZoom);
  if (zoomer_ != nullptr && Scrolls()) {
    zoomer_->SetState(0.0, TotalWidth(), zoomer_->GetPosition(), double(ViewWidth() / zoom_),
                      false);
  }
}

void ZPianoKeyboard::OnZoomIn(ZControlEventPayload*) { SetZoom(zoom_ + 1); }

void ZPianoKeyboard::OnZoomOut(ZControlEventPayload*) { SetZoom(zoom_ - 1); }

void ZPianoKeyboard::OnZoomerChange(ZControlEventPayload*) { Invalidate(); }

void ZPianoKeyboard::OnScrollButton(ZClickEventPayload* payload) {
  const int64_t step = static_cast<int64_t>(
      payload->control->extensions.GetValue(kKeyboardOffsetTag, 0));
  ScrollTo(static_cast<int32_t>(std::clamp<int64_t>(scrollPosition_ + step, INT32_MIN, INT32_MAX)));
}

ZPoint ZPianoKeyboard::GetMinimalClientSize() {
  const int32_t width = zoomer_ != nullptr ? 1 : keyCount * Scaled(kOctaveWidth * zoom_) / 12;
  return {width, Scaled(56 + keyboardHeight)};
}

int32_t ZPianoKeyboard::GetResizableAxes() { return 1; }

void ZPianoKeyboard::ApplyStyle() {
  ZControl::ApplyStyle();
  if (zoomer_ != nullptr && Scrolls()) {
    zoomer_->SetState(0.0, TotalWidth(), zoomer_->GetPosition(), double(ViewWidth() / zoom_),
                      false);
  }
  if ((options & kKeepNoteInView) != 0 && marks_.empty()) ScrollToNote(GetNote());
}

int32_t ZPianoKeyboard::KeyAt(ZPoint point) const noexcept {
  const auto holds = [point](const ZRect& r) {
    return r.Contains(point);
  };
  for (size_t k = 0; k < keyTops_.size(); ++k) {
    if (holds(keyTops_[k]) || holds(keyBottoms_[k])) return static_cast<int32_t>(k);
  }
  return -1;
}

void ZPianoKeyboard::MarkAt(ZPoint point) {
  const int32_t key = KeyAt(point);
  bool changed = false;
  if (key >= 0 && size_t(key) < marks_.size()) {
    marks_[size_t(key)] = marks_[size_t(key)] != 0 ? 0 : 1;
    changed = true;
  } else if (key >= 0 && marks_.empty() && key != GetNote()) {
    note_->store(key, std::memory_order_relaxed);
    changed = true;
  }
  if (changed) {
    changeEvents[0].Post(&ZEventQueue::Global(), {nullptr, this, nullptr});
    Invalidate();
  }
  keyPressedEvent.Post(&ZEventQueue::Global(), {nullptr, this, nullptr});
}

int32_t ZPianoKeyboard::OnEvent(ZInputEvent& event) {
  const ZPoint point{event.point.x - windowPosition.x, event.point.y - windowPosition.y};
  switch (event.type) {
    case ZInputEvent::kLeftDown:
      MarkAt(point);
      return 1;
    case ZInputEvent::kMouseMove:
      if (const int32_t key = KeyAt(point); key != hoverKey_) {
        hoverKey_ = key;
        Invalidate();
      }
      return 1;
    case ZInputEvent::kMouseWheel: {
      if ((event.modifiers & ZInputEvent::kAlt) != 0) break;
      const int32_t w = event.wheelDelta;
      if ((event.modifiers & ZInputEvent::kCtrl) != 0 && zoomer_ != nullptr) {
        if (w > 0) {
          zoomer_->ZoomIn(true, false);
        } else {
          zoomer_->ZoomOut(true, false);
        }
        Invalidate();
        return 1;
      }
      const int32_t notches = std::abs(w) >= 120 ? w / 120 : (w > 0) - (w < 0);
      ScrollTo(ReadPosition() + notches * kWheelStep);
      return 1;
    }
    case ZInputEvent::kMouseLeave:
      if (hoverKey_ != -1) {
        hoverKey_ = -1;
        Invalidate();
      }
      return 1;
    default:
      break;
  }
  return ZControl::OnEvent(event);
}

ZString ZPianoKeyboard::OctaveLabel(int32_t octave) const {
  ZString label(u"C");
  label.Append(ZString::FromInteger(octave + octaveLabelBase, 10, 0, u' '));
  return label;
}

void ZPianoKeyboard::StoreHelp(ZXMLItem& node) {
  ZControl::StoreHelp(node);
  node.SetAttribute(ZXMLKey("controlname"), ZVariant(ZString("Piano")));
  node.SetAttribute(
      ZXMLKey("control"),
      ZVariant(ZString("Piano provides an easy way to mark a set of keys for some purpose.")));
  static const char* const kItems[] = {
      "<control>Left mouse button</control> marks or unmarks a particular key.",
      ("<control>Mouse-wheel</control> or <control>border buttons</control> scroll the piano "
       "if the display does not fit in the available space."),
  };
  for (const char* text : kItems) {
    node.AddSubItem(ZString("controlitem"))->Value() = ZVariant(ZString::FromUtf8(text));
  }
}
