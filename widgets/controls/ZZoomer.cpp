#include "widgets/controls/ZZoomer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "gui/ZButtonBase.h"
#include "gui/layouts/ZLineLayout.h"
#include "io/ZXMLItem.h"
#include "widgets/controls/ZKindHelp.h"
#include "widgets/controls/ZOptionalAttribute.h"
#include "widgets/controls/ZScrollBar.h"

namespace {

constexpr int32_t kFullPage = 1073741824;  // 2^30
constexpr double kTiny = 2.3e-308;
constexpr int32_t kRedColorIndex = 2;

const ZXMLKey& kMinimumKey = ZScrollBar::kMinimumKey;
const ZXMLKey& kMaximumKey = ZScrollBar::kMaximumKey;
const ZXMLKey& kPositionKey = ZScrollBar::kPositionKey;
const ZXMLKey& kPageKey = ZScrollBar::kPageKey;

// Truncated; a value outside the integer range (or not a number) is the most negative integer.
int32_t ToInt32(double v) noexcept {
  constexpr double kLow = std::numeric_limits<int32_t>::min();
  constexpr double kHigh = std::numeric_limits<int32_t>::max();
  return v >= kLow && v <= kHigh ? static_cast<int32_t>(v) : std::numeric_limits<int32_t>::min();
}

}  // namespace

ZZoomer::ZZoomer(ZControl* parent, const ZString& id) : ZControl(parent, id) {
  page_.value = 1.0;
  controlType = kEmpty;
  SetFlag(ZControlFlag::TabStop, false);
}

ZZoomer::ZZoomer(ZControl* parent, const ZString& id, int32_t orientation, double rangeStart,
                 double rangeEnd, int32_t buttonFlags, double minimumPage)
    : ZZoomer(parent, id) {
  rangeStart_ = rangeStart;
  rangeEnd_ = rangeEnd;
  minimumPage_ = minimumPage;
  position_.value = rangeStart;
  page_.value = rangeEnd - rangeStart;
  BuildChildren(orientation == 1, buttonFlags);
  Update(false);
}

ZZoomer::~ZZoomer() = default;

void ZZoomer::BuildChildren(bool horizontal, int32_t buttonFlags) {
  scrollBar_ = new ZScrollBar(this, ZString("ScrollBar"), horizontal ? 1 : 0, 0, 100, 0, 10);
  SetPrimaryChild(scrollBar_);
  scrollBar_->changeEvents[0].AddListener(this, &ZZoomer::OnScroll);
  if ((buttonFlags & kZoomDefaultButton) != 0) {
    zoomDefault_ = AddButton(horizontal, "ZoomDefault", 84, &ZZoomer::OnZoomDefault, false);
  }
  if ((buttonFlags & kZoomOutButton) != 0) {
    zoomOut_ = AddButton(horizontal, "ZoomOut", 83, &ZZoomer::OnZoomOut, false);
  }
  if ((buttonFlags & kZoomInButton) != 0) {
    zoomIn_ = AddButton(horizontal, "ZoomIn", 82, &ZZoomer::OnZoomIn, false);
  }
  if ((buttonFlags & kZoomLockButton) != 0) {
    zoomLock_ = AddButton(horizontal, "ZoomLock", 61, &ZZoomer::OnZoomLock, true);
  }
}

ZButton* ZZoomer::AddButton(bool horizontal, const char* name, int32_t icon,
                            void (ZZoomer::*handler)(ZClickEventPayload*), bool isLock) {
  ZCaptionRef caption;
  caption.Modify().SetStdIcon(icon);
  caption.Modify().SetBorders(horizontal ? 4 : 0, horizontal ? 0 : 4);
  auto* button = new ZButton(this, ZString::FromUtf8(name), caption, ZClickHandler(this, handler));
  button->SetFlag(ZControlFlag::UseParentHelp, true);
  button->SetButtonLook(false);
  button->SetFlag(ZControlFlag::TabStop, false);
  button->layoutPlacement = 0;
  if (isLock) {
    button->switchable = true;
    button->BindSwitchState(lock_.InUse());
    button->Invalidate();
    ZCaptionRef red = caption;
    red.Modify().ColorIndex = kRedColorIndex;
    red.Modify().MaskColorIndex = kRedColorIndex;
    button->SetAlternateCaption(red);
  }
  auto* side = new ZSideLayout(*this, horizontal ? ZSideLayout::kRight : ZSideLayout::kBottom);  // in layouts
  side->Attach(*button);
  return button;
}

void ZZoomer::SetState(double rangeStart, double rangeEnd, double position, double page,
                       bool notify) {
  rangeStart_ = rangeStart;
  rangeEnd_ = rangeEnd;
  position_.Set(position);
  page_.Set(page);
  Update(notify);
}

void ZZoomer::Update(bool notify) {
  // A minimum page above the range leaves the page larger than the range.
  page_.Set(std::max(std::min(rangeEnd_ - rangeStart_, page_.value), minimumPage_));
  position_.Set(std::max(std::min(rangeEnd_ - page_.value, position_.value), rangeStart_));
  if (scrollBar_ != nullptr) {
    const double width = rangeEnd_ - rangeStart_;
    const double units = std::fabs(width) >= 1e-10 ? kScrollUnits / width : kScrollUnits;
    int32_t page = ToInt32(std::floor(std::max(page_.value * units, 1.0) + 0.5));
    page = std::min(page, kFullPage);
    if (page < 2) page = 1;
    const int32_t position = std::max(
        std::min(ToInt32((position_.value - rangeStart_) * units), kFullPage - page), 0);
    scrollBar_->SetFields(0, kScrollUnits, position, page);
    scrollBar_->SetEnabled(page < kFullPage);
    scrollBar_->Invalidate();
  }
  const bool locked = lock_.Get();
  if (zoomIn_ != nullptr) zoomIn_->SetEnabled(page_.value > minimumPage_ + kTiny && !locked);
  const bool canZoomOut = page_.value < rangeEnd_ - kTiny - rangeStart_ && !locked;
  if (zoomOut_ != nullptr) zoomOut_->SetEnabled(canZoomOut);
  if (zoomDefault_ != nullptr) zoomDefault_->SetEnabled(canZoomOut);
  if (notify) ExecuteOnChange();
}

void ZZoomer::ExternalZoom(ZControlEvent& event, bool notify) {
  const double s = position_.value;
  const double p = page_.value;
  ZControlEventPayload payload{nullptr, this, nullptr};
  event.ExecuteImmediately(&payload);
  position_.Set(s + (p - page_.value) * 0.5);
  Update(notify);
}

void ZZoomer::ZoomIn(bool notify, bool force) {
  if (IsLocked() && !force) return;
  if (External()) return ExternalZoom(zoomInEvent, notify);
  const double s = position_.value;
  const double p = page_.value;
  position_.Set(s + (0.5 - 0.5 * zoomFactor) * p);
  page_.Set(p * zoomFactor);
  Update(notify);
}

void ZZoomer::ZoomOut(bool notify, bool force) {
  if (IsLocked() && !force) return;
  if (External()) return ExternalZoom(zoomOutEvent, notify);
  const double s = position_.value;
  const double p = page_.value;
  page_.Set(p / zoomFactor);
  position_.Set(s - 0.5 * (1.0 - zoomFactor) * p / zoomFactor);
  Update(notify);
}

void ZZoomer::ZoomInAt(double x, bool notify, bool force) { ZoomAt(x, true, notify, force); }

void ZZoomer::ZoomOutAt(double x, bool notify, bool force) { ZoomAt(x, false, notify, force); }

void ZZoomer::ZoomAt(double x, bool in, bool notify, bool force) {
  if (IsLocked() && !force) return;
  if (External()) {
    ZControlEventPayload payload{nullptr, this, nullptr};
    (in ? zoomInEvent : zoomOutEvent).ExecuteImmediately(&payload);
    return;
  }
  const auto step = [&](double v) { return in ? v * zoomFactor : v / zoomFactor; };
  position_.Set(step(position_.value - x) + x);
  page_.Set(step(page_.value));
  Update(notify);
}

void ZZoomer::Scroll(int32_t n, bool notify) {
  if (scrollBar_ == nullptr) return;
  const int32_t step = n < 0 ? scrollBar_->Step() : -scrollBar_->Step();
  for (int64_t i = 0, count = std::abs(int64_t{n}); i < count; ++i) {
    scrollBar_->SetPosition(scrollBar_->GetPosition() + step, notify);
  }
}

void ZZoomer::BindLock(ZBoolRef& reference, bool notify) {
  if (reference.IsBound()) {
    lock_.changed = 1;
    if (lock_.InUse() != reference.InUse()) {
      lock_.Bind(reference.InUse());
      Update(notify);
    }
  } else if (reference.changed != 0) {
    lock_.changed = 1;
    if (reference.Get() != lock_.Get()) {
      lock_.Set(reference.Get());
      Update(notify);
    }
  } else if (lock_.IsBound()) {
    lock_.Bind(nullptr);
    Update(notify);
  }
  if (zoomLock_ != nullptr) {
    zoomLock_->switchable = true;
    zoomLock_->BindSwitchState(lock_.InUse());
  }
}

void ZZoomer::OnScroll(ZControlEventPayload*) {
  position_.Set(scrollBar_->GetPosition() * (1.0 / kScrollUnits) * (rangeEnd_ - rangeStart_) +
                rangeStart_);
  Update(true);
}

void ZZoomer::OnZoomDefault(ZClickEventPayload*) {
  if (IsLocked()) return;
  page_.Set(rangeEnd_ - rangeStart_);
  position_.Set(rangeStart_);
  Update(true);
}

void ZZoomer::OnZoomIn(ZClickEventPayload*) { ZoomIn(true, false); }

void ZZoomer::OnZoomOut(ZClickEventPayload*) { ZoomOut(true, false); }

void ZZoomer::OnZoomLock(ZClickEventPayload*) { Update(false); }

void ZZoomer::LoadFromDescription(ZXMLItem& node) {
  ZControl::LoadFromDescription(node);
  const bool horizontal = node.HasAttribute(ZXMLKey("vertical")) && !node.GetAttribute().GetBool();
  ReadOptionalDouble(node, kMinimumKey, rangeStart_);
  ReadOptionalDouble(node, kMaximumKey, rangeEnd_);
  ReadOptionalDouble(node, ZXMLKey("minpagesize"), minimumPage_);
  ReadOptionalDouble(node, kPageKey, page_.value);
  ReadOptionalDouble(node, ZXMLKey("position"), position_.value);
  BuildChildren(horizontal, kZoomInButton | kZoomOutButton | kZoomDefaultButton | kZoomLockButton);
  Update(false);
}

void ZZoomer::StoreHelp(ZXMLItem& node) {
  ZControl::StoreHelp(node);
  StoreKindHelp(node, "Zoomer",
                "Zoomer provides a simple way to zoom and move in an "
                "enlargeable view. ");
  static const char* const kItems[] = {
      "<control><img icon=zoomin> Plus button</control> zooms-in.",
      "<control><img icon=zoomout> Minus button</control> zooms-out.",
      ("<control><img icon=zoomdefault> Zoom default button</control> zooms to the default "
       "ratio, which typically means full zoom-out."),
      "<control><img icon=lock> Lock button</control> locks the zoom ratio.",
  };
  for (const char* text : kItems) {
    node.AddSubItem(ZString("controlitem"))->Value() = ZVariant(ZString::FromUtf8(text));
  }
}

bool ZZoomer::StoreControlState(ZXMLItem& node) {
  ZControl::StoreControlState(node);
  node.SetAttribute(kMinimumKey, ZVariant(rangeStart_));
  node.SetAttribute(kMaximumKey, ZVariant(rangeEnd_));
  node.SetAttribute(kPositionKey, ZVariant(position_.value));
  node.SetAttribute(kPageKey, ZVariant(page_.value));
  return true;
}

void ZZoomer::LoadControlState(ZXMLItem& node) {
  ZControl::LoadControlState(node);
  double page = page_.value;
  double position = position_.value;
  ReadOptionalDouble(node, kPageKey, page);
  ReadOptionalDouble(node, kPositionKey, position);
  ReadOptionalDouble(node, kMaximumKey, rangeEnd_);
  ReadOptionalDouble(node, kMinimumKey, rangeStart_);
  page_.Set(page);
  position_.Set(position);
  Update(false);
}
