// A page of 60 skin controls (30 knobs on a 100-frame film strip of 128-pixel frames, 30
// sliders with a nine-slice track and a thumb) repainted whole at editor scale 1 and 2, and one
// knob moved and repainted alone; and a page of 30 captioned controls (10 choice fields with
// a nine-slice plate and arrows, 10 value boxes with a bar, 10 eight-state rectangle
// selectors). Each control paints into a bitmap of its own size.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <deque>
#include <initializer_list>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "core/ZMemoryStream.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/ZFont.h"
#include "draw/ZZIMGWriter.h"
#include "gui/ZControl.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "gui/fake/ZFakeWindowServices.h"
#include "io/ZXMLItem.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "values/ZChoiceValue.h"
#include "values/ZNumericValue.h"
#include "widgets/skin/ZSkinKnob.h"
#include "widgets/skin/ZSkinMenu.h"
#include "widgets/skin/ZSkinSelector.h"
#include "widgets/skin/ZSkinSlider.h"
#include "widgets/skin/ZSkinValueBox.h"

namespace {

constexpr int32_t kFrame = 128;
constexpr int32_t kFrames = 100;
constexpr int32_t kPairs = 30;
constexpr int32_t kCaptioned = 10;
const char* const kChoices[] = {"Amp # Clean", "Amp # Crunch", "Amp # Lead", "Cab # Open"};

class ZSkinPage {
 public:
  explicit ZSkinPage(double scale) {
    system.Initialize();
    root = std::make_unique<ZControl>(nullptr, ZString("Bench"));
    root->size = {1600, 1200};
    system.CreateNativeWindow(*root, ZString("Bench"), false, {0, 0}, root->size, false);
    root->SetFlag(ZControlFlag::WindowLaidOut, true);
    Register("knob", Strip(kFrame, kFrame * kFrames));
    Register("track", Strip(24, 200));
    Register("thumb", Strip(24, 16));
    ZXMLItem document{ZString("gui")};
    ZXMLItem* knobNode = document.AddSubItem(ZString("knob"));
    knobNode->SetAttribute(ZXMLKey("image"), ZVariant(ZString("knob")));
    ZXMLItem* sliderNode = document.AddSubItem(ZString("slider"));
    sliderNode->SetAttribute(ZXMLKey("size"), ZVariant(ZString("24;200")));
    sliderNode->SetAttribute(ZXMLKey("image"), ZVariant(ZString("thumb")));
    sliderNode->SetAttribute(ZXMLKey("imagebg"), ZVariant(ZString("track")));
    sliderNode->SetAttribute(ZXMLKey("bgcorner"), ZVariant(ZString("6;6")));
    sliderNode->SetAttribute(ZXMLKey("color"), ZVariant(ZString("40C0FFFF")));
    const ZSkinImages images{&cache, ZString()};
    for (int32_t i = 0; i < kPairs; ++i) {
      auto* knob = new ZSkinKnob(root.get(), ZString("Knob"), new ZNumericValue(ZValueRef<double>::Own(i / 30.0), 0.0, 1.0), true);
      knob->LoadSkin(*knobNode, images);
      knob->scale = {scale, scale};
      Scale(*knob, scale);
      knobs.push_back(knob);
      auto* slider = new ZSkinSlider(root.get(), ZString("Slider"), new ZNumericValue(ZValueRef<double>::Own(i / 30.0), 0.0, 1.0), true);
      slider->LoadSkin(*sliderNode, images);
      slider->scale = {scale, scale};
      Scale(*slider, scale);
      sliders.push_back(slider);
    }
    AddCaptioned(document, images, scale);
    knobTarget = ZBitmap(ZSize{knobs[0]->size.x, knobs[0]->size.y});
    sliderTarget = ZBitmap(ZSize{sliders[0]->size.x, sliders[0]->size.y});
    // Decoding and the half-size copies happen on the first paint, outside the measurement.
    for (int32_t i = 0; i < kPairs; ++i) {
      Paint(*knobs[size_t(i)], knobTarget);
      Paint(*sliders[size_t(i)], sliderTarget);
    }
    PaintCaptioned();
  }

  void PaintCaptioned() {
    for (int32_t i = 0; i < kCaptioned; ++i) {
      Paint(*menus[size_t(i)], captionTarget);
      Paint(*boxes[size_t(i)], captionTarget);
      Paint(*selectors[size_t(i)], captionTarget);
    }
  }

  void Paint(ZControl& control, ZBitmap& target) {
    ZDrawerToZBitmap drawer(&target);
    control.PaintStyleBackground(drawer);
  }

  ZFakeWindowServices fake;
  ZWindowSystem system{fake};
  ZWindows windows{system};
  std::unique_ptr<ZControl> root;
  std::vector<ZSkinKnob*> knobs;
  std::vector<ZSkinSlider*> sliders;
  std::vector<ZSkinMenu*> menus;
  std::vector<ZSkinValueBox*> boxes;
  std::vector<ZSkinSelector*> selectors;
  ZBitmap knobTarget;
  ZBitmap sliderTarget;
  ZBitmap captionTarget;

 private:
  static ZBitmap Strip(int32_t width, int32_t height) {
    ZBitmap bitmap(ZSize{width, height});
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        bitmap.Pixels()[int64_t{y} * width + x] = 0xFF000000u | uint32_t(x * 2) << 16 | uint32_t(y & 0xFF);
      }
    }
    return bitmap;
  }
  void Register(const char* name, const ZBitmap& bitmap) {
    ZMemoryStream out;
    ZZIMGWriter::Write(bitmap, out, 0, 0, 95);
    blocks.emplace_back(reinterpret_cast<const char*>(out.GetData()), size_t(out.GetSize()));
    cache.RegisterImage(ZString::FromCString(name), blocks.back().data(), int32_t(blocks.back().size()));
  }
  // What the editor builder does when it scales the editor: the control grows with the scale.
  static void Scale(ZControl& control, double scale) {
    control.size = {int32_t(control.size.x * scale / 2), int32_t(control.size.y * scale / 2)};
    control.visibleRect = ZRect{0, 0, control.size.x - 1, control.size.y - 1};
  }

  using Keys = std::initializer_list<std::pair<const char*, const char*>>;
  static ZXMLItem* Element(ZXMLItem& document, const char* type, Keys keys) {
    ZXMLItem* node = document.AddSubItem(ZString::FromCString(type));
    for (const auto& [key, text] : keys) node->SetAttribute(ZXMLKey(key), ZVariant(ZString::FromCString(text)));
    return node;
  }
  void AddCaptioned(ZXMLItem& document, const ZSkinImages& images, double scale) {
    Register("plate", Strip(120, 24));
    ZXMLItem* menuNode = Element(document, "menu",
                                 {{"image", "plate"}, {"corner", "6,6"}, {"fontheight", "14"},
                                  {"hidecategory", "1"}, {"showarrows", "1"}, {"arrowcolor", "FFFFFF"},
                                  {"arrowfillcolor", "808080"}, {"arrowx", "4"}, {"arroww", "6"},
                                  {"arrowh", "4"}, {"arrowwidth", "16"}});
    ZXMLItem* boxNode = Element(document, "units",
                                {{"image", "plate"}, {"corner", "6,6"}, {"fontheight", "14"}, {"hl", "1"},
                                 {"hlround", "3"}, {"hlcorner", "3,3"}});
    ZXMLItem* switchNode = Element(document, "switch",
                                   {{"size", "160,20"}, {"count", "8"}, {"rectenable", "1"}, {"spacing", "2"},
                                    {"rectround", "3"}, {"rectcolor1", "40C0FF"}, {"rectfilled0", "0"}});
    for (int32_t i = 0; i < kCaptioned; ++i) {
      auto* menu = new ZSkinMenu(root.get(), ZString("Menu"),
                                 new ZChoiceValue(ZValueRef<int32_t>::Own(i % 4), 4, kChoices), true);
      menu->LoadSkin(*menuNode, images);
      menu->scale = {scale, scale};
      Scale(*menu, scale * 2);
      menus.push_back(menu);
      ZNumberParameter& parameter = parameters.emplace_back(ZValueRef<double>::Own(i / 10.0), 0.0, 1.0);
      auto* box = new ZSkinValueBox(root.get(), ZString("Box"), &parameter);
      box->LoadSkin(*boxNode, images);
      box->scale = {scale, scale};
      Scale(*box, scale * 2);
      boxes.push_back(box);
      auto* selector = new ZSkinSelector(root.get(), ZString("Switch"),
                                         new ZNumericValue(ZValueRef<double>::Own(i / 10.0), 0.0, 1.0), true);
      selector->LoadSkin(*switchNode, images);
      selector->scale = {scale, scale};
      Scale(*selector, scale * 2);
      selectors.push_back(selector);
    }
    captionTarget = ZBitmap(ZSize{std::max(menus[0]->size.x, selectors[0]->size.x),
                                  std::max(menus[0]->size.y, selectors[0]->size.y)});
  }

  std::deque<ZNumberParameter> parameters;
  std::list<std::string> blocks;
  ZImageCache cache;
};

// Scale 1 shows the 128-pixel frames at 64 pixels, scale 2 at their own size.
void BM_SkinPageRepaint(benchmark::State& state) {
  ZFont::AddLibraryRef();
  {
    ZSkinPage page(static_cast<double>(state.range(0)));
    for (auto _ : state) {
      for (int32_t i = 0; i < kPairs; ++i) {
        page.Paint(*page.knobs[size_t(i)], page.knobTarget);
        page.Paint(*page.sliders[size_t(i)], page.sliderTarget);
      }
      benchmark::DoNotOptimize(page.knobTarget.Pixels());
    }
  }
  ZFont::ReleaseLibraryRef();
}
BENCHMARK(BM_SkinPageRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_SkinKnobMoved(benchmark::State& state) {
  ZFont::AddLibraryRef();
  {
    ZSkinPage page(2.0);
    ZSkinKnob& knob = *page.knobs[7];
    int32_t step = 0;
    for (auto _ : state) {
      knob.GetValue()->SetNormalized((step++ % 100) / 100.0);
      page.Paint(knob, page.knobTarget);
      benchmark::DoNotOptimize(page.knobTarget.Pixels());
    }
  }
  ZFont::ReleaseLibraryRef();
}
BENCHMARK(BM_SkinKnobMoved)->Unit(benchmark::kMicrosecond);

// Texts laid out and drawn at every paint dominate: the font is selected once per scale.
void BM_SkinCaptionedRepaint(benchmark::State& state) {
  ZFont::AddLibraryRef();
  {
    ZSkinPage page(static_cast<double>(state.range(0)));
    for (auto _ : state) {
      page.PaintCaptioned();
      benchmark::DoNotOptimize(page.captionTarget.Pixels());
    }
  }
  ZFont::ReleaseLibraryRef();
}
BENCHMARK(BM_SkinCaptionedRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
