// A style file: the bytes are loaded as a style resource library, given default settings, and
// every item below its root is read as a skin element (in turn with each scale mode) whose
// seven states are painted into a small bitmap as plain, film-strip, arc and rotated images,
// with and without a colorize colour. Then the whole description is read and one control of
// every kind is painted from it. A file that cannot be used must end in a ZException.
#include <cstddef>
#include <cstdint>

#include "core/ZException.h"
#include "draw/ZDrawerToZBitmap.h"
#include "fuzz/FontFuzz.h"
#include "gui/ZControl.h"
#include "widgets/styles/ZStyleElement.h"
#include "widgets/styles/ZTexturedStyle.h"

namespace {

class ZColorizedControl : public ZControl {
 public:
  ZColorizedControl() : ZControl(nullptr, ZString("fuzz")) {}
  ZValueColors GetValueColors() const override {
    ZValueColors colors;
    colors.colorizeColor = 0xC04080FFu;
    return colors;
  }
};

void PaintElement(ZStyleElement& element, int32_t variant) {
  static ZColorizedControl control;
  const double value = 0.5;
  const double origin = 0.25;
  ZBitmap target(ZSize{32, 24});
  ZDrawerToZBitmap drawer(&target);
  for (ZStyleStateImages& state : element.states) {
    state.value = variant % 2 == 1 ? &value : nullptr;
    state.secondValue = &origin;
    state.arc = variant == 3 ? 1 : 0;
    state.rotate = variant == 2 ? 1 : 0;
    state.baseAngle = 0.5;
  }
  for (uint8_t paintState = 0; paintState < 16; ++paintState)
    element.PaintState(paintState % 8 == 1 ? &control : nullptr, drawer, {1, 2, 30, 21}, paintState,
                       paintState != 5);
  element.Transpose();
  element.PaintState(&control, drawer, {0, 0, 31, 23}, 1, true);
}

// One control of every kind, from the elements the description gave.
void PaintDescription(ZTexturedStyle& style) {
  ZStyleDescription& d = style.Description();
  ZColorizedControl control;
  ZBitmap target(ZSize{48, 32});
  ZDrawerToZBitmap drawer(&target);
  drawer.SetPaintState(ZStyle::kEnabled | ZStyle::kHighlighted);
  const ZRect rect{0, 0, 47, 31};
  for (ZStyleWindowElement* window : {&d.window, &d.panel, &d.control, d.displayUsed, d.editorUsed, &d.edit, &d.menu})
    for (int32_t captionType = 0; captionType <= 3; ++captionType) {
      control.captionType = captionType;
      window->Paint(control, drawer, rect, ZStyle::kEnabled);
    }
  ZStyleKnobInput input;
  input.size = {48, 32};
  input.hasValue = true;
  input.value = 0.7;
  input.origin = 0.5;
  input.name = ZString("Gain");
  input.valueText = ZString("1.0 dB");
  input.textRect = {0, 20, 47, 31};
  for (int32_t c = 0; c < ZStyleDescription::kKnobContexts; ++c) {
    d.knobUsed[size_t(c)]->Paint(style, drawer, control, input, ZStyle::kEnabled);
    d.rotatorUsed[size_t(c)]->Paint(style, drawer, control, input, ZStyle::kEnabled);
  }
  for (ZStyleTrackerElement* tracker : {&d.tracker, &d.vTracker, &d.progressBar}) {
    tracker->Paint(style, control, drawer, 0.2, 0.8, rect, ZStyle::kEnabled, true);
    tracker->Paint(style, control, drawer, ZStyleTrackerElement::kNoValue, 1.0, rect, ZStyle::kEnabled, true);
    (void)tracker->GetValueAt(style, rect, 10, true);
  }
  for (ZStyleElement* element : {&d.button.image, &d.captionButton.image, &d.checkBox.box, &d.checkBox.on,
                                 &d.radioButton.box, &d.hScrollBar.image, &d.hScrollBar.locatorDark,
                                 &d.vScrollBar.imageDark, d.valueUsed, d.selectorUsed})
    element->PaintState(&control, drawer, rect, ZStyle::kEnabled | ZStyle::kPressed, true);
  for (int32_t state = 0; state < 4; ++state) style.PaintCheckIcon(control, drawer, state, rect);
  for (int32_t flags : {0, 4, 8, 12}) style.PaintListItem(control, drawer, rect, flags, flags != 4);
  style.PaintTabItem(control, drawer, rect, true);
  style.PaintMenuBarItem(control, drawer, rect, false, false);
  style.PaintTreeExpander(control, drawer, {2, 2, 10, 10}, 6, 6, false);
  style.PaintTreeExpander(control, drawer, {2, 2, 10, 10}, 6, 6, true);
  style.PaintTreeLine(control, drawer, 0, 0, 40, 20);
  style.PaintSplitter(control, drawer, rect, 2, true);
  style.PaintSplitter(control, drawer, rect, 1, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FontFuzzInput input(data, size);
  ZMemoryStream& stream = input.stream;
  ZTexturedStyle style;
  try {
    style.LoadResources(stream);
    style.ZStyle::ApplySettings(ZXMLItem(ZString("StyleConfiguration")));
  } catch (const ZException&) {
    return 0;
  }
  int32_t variant = 0;
  for (const ZXMLItem* item = style.GetResources().FirstSubItem(); item != nullptr;
       item = item->NextSibling(), ++variant) {
    try {
      ZStyleElement element;
      element.Load(*item, style, variant % 3 - 1);
      PaintElement(element, variant % 4);
      ZStyleElement copy;
      copy.CopyFrom(element);
      copy.ReduceOversampling();
    } catch (const ZException&) {
    }
  }
  try {
    style.Initialize(nullptr);
  } catch (const ZException&) {
    return 0;
  }
  PaintDescription(style);
  return 0;
}
