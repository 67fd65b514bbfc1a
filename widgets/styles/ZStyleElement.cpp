#include "widgets/styles/ZStyleElement.h"

#include <algorithm>
#include <utility>

#include "gui/ZStyle.h"
#include "io/ZXMLItem.h"
#include "widgets/styles/ZStyleAttributes.h"

using detail::ReadStyleInt;

namespace {

constexpr const char* kStateItems[ZStyleElement::kStateCount] = {
    "normal", "focused", "hl", "focusedhl", "clicked", "clickedhl", "disabled"};
constexpr const char* kStateAlphas[ZStyleElement::kStateCount] = {
    "normalalpha",   "Focusedalpha",   "HLalpha",       "FocusedHLalpha",
    "Clickedalpha",  "ClickedHLalpha", "Disabledalpha"};

void SwapPair(ZPoint& p) noexcept { std::swap(p.x, p.y); }

}  // namespace

void ZStyleElement::Load(const ZXMLItem& item, ZStyle& style, int32_t scaleMode) {
  ZStyleImageLayout layoutDefaults;
  layoutDefaults.Load(item, ZStyleImageLayout());
  ZStyleRectangle rectangleDefaults;
  rectangleDefaults.Load(item, style, ZStyleRectangle());

  int32_t divisor = 1;
  const ZXMLItem empty(ZString("normal"));
  for (int32_t i = 0; i < kStateCount; ++i) {
    ZStyleStateImages& state = states[size_t(i)];
    const ZXMLItem* sub = item.FindSubItem(ZString::FromCString(kStateItems[i]));
    if (i == kNormal || sub != nullptr) {
      const int32_t d =
          state.Load(sub != nullptr ? *sub : empty, style, layoutDefaults, rectangleDefaults, scaleMode);
      if (i == kNormal) divisor = d;
    } else {
      state.ClearImages();
    }
    stateAlphas[size_t(i)] = static_cast<uint8_t>(ReadStyleInt(item, kStateAlphas[i], 255));
  }

  frameBorder = {ReadStyleInt(item, "borderx", 2), ReadStyleInt(item, "bordery", 2)};
  contentOffset = {ReadStyleInt(item, "contentoffsetx", 0), ReadStyleInt(item, "contentoffsety", 0)};
  if (divisor > 1) {
    frameBorder = {style.ScaleX(frameBorder.x) / divisor, style.ScaleY(frameBorder.y) / divisor};
    contentOffset = {style.ScaleX(contentOffset.x) / divisor, style.ScaleY(contentOffset.y) / divisor};
  }
  defaultLayoutBorder = {style.ScaleX(ReadStyleInt(item, "deflayoutborderx", 0)),
                         style.ScaleY(ReadStyleInt(item, "deflayoutbordery", 0))};
  invertWhenPressed = static_cast<uint8_t>(ReadStyleInt(item, "invertclicked", 0));
}

ZStyleElement::Selection ZStyleElement::SelectState(uint8_t paintState) {
  const bool focused = (paintState & ZStyle::kFocused) != 0;
  const bool highlighted = (paintState & ZStyle::kHighlighted) != 0;
  const auto has = [this](State s) { return states[size_t(s)].loaded != 0; };
  const auto pick = [this](State s, State alpha) {
    return Selection{&states[size_t(s)], stateAlphas[size_t(alpha)]};
  };
  if ((paintState & ZStyle::kEnabled) == 0)
    return pick(has(kDisabled) ? kDisabled : kNormal, kDisabled);

  // Not pressed, the alpha follows the bits whichever set is found.
  const State bitsAlpha = focused && highlighted ? kFocusedHighlighted
                          : focused             ? kFocused
                          : highlighted         ? kHighlighted
                                                : kNormal;
  State set = kNormal;
  if (focused && highlighted && has(kFocusedHighlighted))
    set = kFocusedHighlighted;
  else if (focused && has(kFocused))
    set = kFocused;
  else if (highlighted && has(kHighlighted))
    set = kHighlighted;

  if ((paintState & ZStyle::kPressed) == 0) return pick(set, bitsAlpha);
  const State pressedAlpha = highlighted ? kClickedHighlighted : kClicked;
  if (highlighted && has(kClickedHighlighted)) return pick(kClickedHighlighted, pressedAlpha);
  if (has(kClicked)) return pick(kClicked, pressedAlpha);
  return pick(set, pressedAlpha);
}

void ZStyleElement::PaintState(const ZControl* control, ZDrawer& drawer, const ZRect& rect,
                               uint8_t paintState, bool drawImages) {
  const Selection s = SelectState(paintState);
  s.state->Paint(control, drawer, rect, s.alpha, drawImages);
}

void ZStyleElement::Transpose() {
  for (ZStyleStateImages& state : states) {
    for (auto& image : state.images) {
      image->bitmap.RotateClockwise();
      // Tinted copies would keep the old orientation: they are made again on use.
      image->tintedCopies.clear();
    }
    std::swap(state.layout.minw, state.layout.minh);
    std::swap(state.layout.hfill, state.layout.vfill);
    std::swap(state.rectangle.width, state.rectangle.height);
    std::swap(state.rectangle.rectangleBorderX, state.rectangle.rectangleBorderY);
    std::swap(state.rectangle.rectangleOfsX, state.rectangle.rectangleOfsY);
  }
  SwapPair(frameBorder);
  SwapPair(contentOffset);
  SwapPair(defaultLayoutBorder);
}

void ZStyleElement::ReduceOversampling() {
  ZStyleStateImages& normal = states[kNormal];
  for (size_t i = 0; i < normal.images.size(); ++i) {
    ZStyleImage& image = *normal.images[i];
    const int32_t a = image.layout.oversampling;
    if (a <= 1) continue;
    const ZSize size{image.bitmap.Width() / a, image.bitmap.Height() / a};
    if (size.width >= 1 && size.height >= 1)
      image.bitmap.Resample(size, 1);
    else
      image.bitmap.ReleaseSystemObjects();
    image.tintedCopies.clear();
    image.layout.minw /= a;
    image.layout.minh /= a;
    image.layout.hcorner /= a;
    image.layout.vcorner /= a;
    image.layout.oversampling = 1;
    if (i == 0) normal.firstImageSize = {normal.firstImageSize.width / a, normal.firstImageSize.height / a};
  }
}

void ZStyleElement::CopyFrom(const ZStyleElement& other) {
  if (this == &other) return;
  for (size_t i = 0; i < states.size(); ++i) states[i].CopyFrom(other.states[i]);
  stateAlphas = other.stateAlphas;
  frameBorder = other.frameBorder;
  contentOffset = other.contentOffset;
  defaultLayoutBorder = other.defaultLayoutBorder;
  invertWhenPressed = other.invertWhenPressed;
}

void ZStyleElement::RaiseNormalWidth(ZStyle& style, int32_t minimum) {
  ZStyleStateImages& normal = states[kNormal];
  if (normal.HasImages()) normal.images[0]->layout.minw = style.ScaleX(std::max(normal.images[0]->layout.minw, minimum));
  normal.rectangle.width = style.ScaleX(std::max(normal.rectangle.width, minimum));
}

void ZStyleElement::Reset() noexcept {
  for (ZStyleStateImages& state : states) state.ClearImages();
  frameBorder = {0, 0};
  contentOffset = {0, 0};
  defaultLayoutBorder = {0, 0};
  invertWhenPressed = 0;
}
