// The textured style's hot paths: loading a style library with its images and reading its
// whole description at zoom 1 and 2 (ms; goal under 30 ms at zoom 2); tinting and saturating a
// 512 x 512 bitmap (goal: 100 Mpixel/s and more on one core); painting a nine-slice 200 x 40
// button and a 48-pixel film-strip frame (us), and 1000 knobs or buttons from the description;
// a 1000 x 700 gallery of 200 controls repainted whole through PaintControl at scale 1 and 2
// (goal: under 4 ms and 8 ms), and one knob's rectangle repainted (goal: under 0.3 ms).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/ZByteOrder.h"
#include "core/ZMemoryStream.h"
#include "draw/ZColorAdjustment.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/ZFont.h"
#include "gui/ZControl.h"
#include "gui/ZControlDrawer.h"
#include "values/ZNumericValue.h"
#include "widgets/controls/ZCheckBox.h"
#include "widgets/controls/ZKnob.h"
#include "widgets/controls/ZTracker.h"
#include "widgets/styles/ZStyleElement.h"
#include "widgets/styles/ZTexturedStyle.h"

namespace {

ZBitmap Pattern(ZSize size) {
  ZBitmap bitmap(size);
  for (int64_t i = 0; i < int64_t{size.width} * size.height; ++i)
    bitmap.Pixels()[i] = 0xFF000000u | uint32_t(i * 2654435761u) >> 8;
  return bitmap;
}

std::vector<uint8_t> Png(const ZBitmap& bitmap) {
  ZMemoryStream out;
  bitmap.WritePNG(out);
  return {out.GetData(), out.GetData() + out.GetSize()};
}

constexpr const char* kDescription =
    R"(<fonts><normal height="12"/><bold height="12"/><italic height="12"/>)"
    R"(<small height="10"/><large1 height="14"/><large2 height="18"/><large3 height="24"/></fonts>)"
    R"(<button><image hcorner="6" vcorner="6" color="30405080"><normal><image id="button"/></normal>)"
    R"(<hl><image id="button" changecontrast="1.2"/></hl><clicked><image id="button"/></clicked></image></button>)"
    R"(<knob><image><normal><image id="knob" Oversampling="2"/></normal></image></knob>)"
    R"(<window><image><normal><image id="button" hcorner="6" vcorner="6"/></normal></image>)"
    R"(<normalcaption captionheight="20"><normal><image id="button"/></normal></normalcaption></window>)"
    R"(<tracker><image><normal><image id="button"/></normal></image></tracker>)"
    R"(<controlcheckbox iconon="on" iconoff="off" icongrayed="grayed"/>)";

using Resources = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// A style library: header, the definition as XML text with the resource list, then the data.
void LibraryStream(ZMemoryStream& stream, const std::string& items, const Resources& resources) {
  std::string list;
  std::vector<uint8_t> data;
  for (const auto& [name, bytes] : resources) {
    list += "<resource id=\"" + name + "\" offset=\"" + std::to_string(data.size()) + "\" size=\"" +
            std::to_string(bytes.size()) + "\"/>";
    data.insert(data.end(), bytes.begin(), bytes.end());
  }
  const std::string definition = "<style><resources>" + list + "</resources>" + items + "</style>";
  uint8_t header[12] = {};
  ZStoreLE32(header + 4, uint32_t(definition.size()));
  ZStoreLE32(header + 8, uint32_t(data.size()));
  stream.Write(header, 12);
  stream.Write(definition.data(), int64_t(definition.size()));
  stream.Write(data.data(), int64_t(data.size()));
  stream.Seek(0, 0);
}

void BM_TexturedStyleLoad(benchmark::State& state) {
  ZFont::AddLibraryRef();
  const Resources images = {{"button", Png(Pattern({24, 24}))}, {"knob", Png(Pattern({96, 96 * 64}))}};
  ZXMLItem settings(ZString("StyleConfiguration"));
  settings.SetAttribute(ZXMLKey("Resize"), ZVariant(double(state.range(0))));
  for (auto _ : state) {
    ZTexturedStyle style;
    ZMemoryStream stream;
    LibraryStream(stream, kDescription, images);
    style.LoadResources(stream);
    style.ZStyle::ApplySettings(settings);
    style.Initialize(nullptr);
    benchmark::DoNotOptimize(style.Description().knobs[0].image.states[0].images[0]->bitmap.Pixels());
  }
  ZFont::ReleaseLibraryRef();
}
BENCHMARK(BM_TexturedStyleLoad)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_BitmapColorize(benchmark::State& state) {
  const ZBitmap source = Pattern({512, 512});
  ZColorAdjustment tint;
  tint.enabled = true;
  tint.colorizeColor = 0xC04080FFu;
  tint.colorizeBrightness = state.range(0) != 0;
  ZBitmap bitmap;
  for (auto _ : state) {
    state.PauseTiming();
    bitmap.Recreate(source);
    state.ResumeTiming();
    bitmap.ApplyColorAdjustment(tint);
    benchmark::DoNotOptimize(bitmap.Pixels());
  }
  state.SetItemsProcessed(state.iterations() * 512 * 512);
}
BENCHMARK(BM_BitmapColorize)->Arg(0)->Arg(1);

void BM_BitmapAdjustSaturation(benchmark::State& state) {
  ZBitmap bitmap = Pattern({512, 512});
  for (auto _ : state) {
    bitmap.ScaleSaturation(4, 0.9f);
    benchmark::DoNotOptimize(bitmap.Pixels());
  }
  state.SetItemsProcessed(state.iterations() * 512 * 512);
}
BENCHMARK(BM_BitmapAdjustSaturation);

// One element painted into a target: a nine-slice button, or the film-strip frame of a value.
void PaintElement(benchmark::State& state, const char* xml, ZSize image, ZRect rect, bool film) {
  ZFont::AddLibraryRef();
  auto style = std::make_unique<ZTexturedStyle>();
  ZMemoryStream bytes;
  LibraryStream(bytes, xml, {{"img", Png(Pattern(image))}});
  style->LoadResources(bytes);
  ZStyleElement element;
  element.Load(*style->GetResources().FindSubItem(ZString("e")), *style, -1);
  const double value = 0.37;
  if (film) element.states[0].value = &value;
  ZBitmap target(ZSize{rect.x2 + 1, rect.y2 + 1});
  ZDrawerToZBitmap drawer(&target);
  for (auto _ : state) {
    element.PaintState(nullptr, drawer, rect, 1, true);
    benchmark::DoNotOptimize(target.Pixels());
  }
  style.reset();
  ZFont::ReleaseLibraryRef();
}

void BM_ElementPaintNineSlice(benchmark::State& state) {
  PaintElement(state, R"(<e><normal><image id="img" hcorner="6" vcorner="6"/></normal></e>)",
               {24, 24}, {0, 0, 199, 39}, false);
}
BENCHMARK(BM_ElementPaintNineSlice)->Unit(benchmark::kMicrosecond);

void BM_ElementPaintFilmStrip(benchmark::State& state) {
  PaintElement(state, R"(<e><normal><image id="img"/></normal></e>)", {48, 48 * 64},
               {0, 0, 47, 47}, true);
}
BENCHMARK(BM_ElementPaintFilmStrip)->Unit(benchmark::kMicrosecond);

// 1000 controls painted from a read description: knobs from a 48-pixel film strip, or
// nine-slice buttons (us per element).
void PaintDescribed(benchmark::State& state, bool knobs) {
  ZFont::AddLibraryRef();
  auto style = std::make_unique<ZTexturedStyle>();
  ZMemoryStream bytes;
  LibraryStream(bytes, kDescription, {{"button", Png(Pattern({24, 24}))}, {"knob", Png(Pattern({96, 96 * 64}))}});
  style->LoadResources(bytes);
  style->Initialize(nullptr);
  ZStyleDescription& d = style->Description();
  ZControl control(nullptr, ZString("c"));
  ZStyleKnobInput input;
  input.size = {48, 48};
  input.hasValue = true;
  ZBitmap target(ZSize{200, 48});
  ZDrawerToZBitmap drawer(&target);
  for (auto _ : state) {
    for (int32_t i = 0; i < 1000; ++i) {
      if (knobs) {
        input.value = i / 999.0;
        d.knobs[0].Paint(*style, drawer, control, input, ZStyle::kEnabled);
      } else {
        d.button.image.PaintState(&control, drawer, {0, 0, 199, 39}, ZStyle::kEnabled, true);
      }
    }
    benchmark::DoNotOptimize(target.Pixels());
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  style.reset();
  ZFont::ReleaseLibraryRef();
}

void BM_PaintKnobElements(benchmark::State& state) { PaintDescribed(state, true); }
BENCHMARK(BM_PaintKnobElements)->Unit(benchmark::kMillisecond);

void BM_PaintButtonElements(benchmark::State& state) { PaintDescribed(state, false); }
BENCHMARK(BM_PaintButtonElements)->Unit(benchmark::kMillisecond);

// A window of 20 x 10 cells, each 50 x 70 at scale 1, holding knobs, trackers, check boxes,
// buttons and panels in turn; controls are painted as the window painter does: the style's
// background, then the control's content.
struct Gallery {
  // Outlives the style's and the controls' fonts.
  struct FontLibrary {
    FontLibrary() { ZFont::AddLibraryRef(); }
    ~FontLibrary() { ZFont::ReleaseLibraryRef(); }
  };

  explicit Gallery(int32_t scale) : window(nullptr, ZString("gallery")) {
    ZMemoryStream bytes;
    LibraryStream(bytes, kDescription, {{"button", Png(Pattern({24, 24}))}, {"knob", Png(Pattern({96, 96 * 64}))}});
    style.LoadResources(bytes);
    ZXMLItem settings(ZString("StyleConfiguration"));
    settings.SetAttribute(ZXMLKey("Resize"), ZVariant(double(scale)));
    style.ZStyle::ApplySettings(settings);
    style.Initialize(nullptr);
    window.controlType = ZControl::kWindow;
    window.size = {1000 * scale, 700 * scale};
    for (int32_t i = 0; i < 200; ++i) {
      const ZString id = ZString::FromInteger(i, 10, 0, u' ');
      auto* value = new ZIntValue(ZValueRef<int32_t>::Own(i % 100), 0, 100);
      ZControl* c = nullptr;
      switch (i % 5) {
        case 0: c = new ZKnob(&window, id, value, true); break;
        case 1: c = new ZTracker(&window, id, value, true); break;
        case 2: c = new ZCheckBox(&window, id, ZCaptionRef{}, ZCheckStateRef::Of(i % 3)); break;
        case 3: c = new ZControl(&window, id); c->controlType = ZControl::kButton; break;
        default: c = new ZControl(&window, id); c->controlType = ZControl::kPanel; break;
      }
      if (i % 5 >= 2) delete value;
      c->windowPosition = {(i % 20) * 50 * scale, (i / 20) * 70 * scale};
      c->size = {48 * scale, 48 * scale};
      c->clientRect = {0, 0, c->size.x - 1, c->size.y - 1};
      controls.push_back(c);
    }
  }
  void Paint(ZDrawer& target, ZControl& control) {
    const ZPoint s = control.OccupiedSize();
    ZControlDrawer drawer(target, &style, &control, uint8_t(control.GetPaintState()), control.windowPosition, s.x, s.y, 0);
    if (style.PaintControl(control, drawer)) control.Paint(drawer);
  }

  FontLibrary fontLibrary;
  ZTexturedStyle style;
  ZControl window;
  std::vector<ZControl*> controls;  // owned by the window
};

void BM_GalleryRepaint(benchmark::State& state) {
  Gallery gallery(int32_t(state.range(0)));
  ZBitmap target(ZSize{gallery.window.size.x, gallery.window.size.y});
  ZDrawerToZBitmap drawer(&target);
  for (auto _ : state) {
    gallery.Paint(drawer, gallery.window);
    for (ZControl* c : gallery.controls) gallery.Paint(drawer, *c);
    benchmark::DoNotOptimize(target.Pixels());
  }
}
BENCHMARK(BM_GalleryRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_GalleryKnobRepaint(benchmark::State& state) {
  Gallery gallery(1);
  ZBitmap target(ZSize{gallery.window.size.x, gallery.window.size.y});
  ZDrawerToZBitmap drawer(&target);
  ZControl& knob = *gallery.controls[0];
  for (auto _ : state) {
    gallery.Paint(drawer, knob);
    benchmark::DoNotOptimize(target.Pixels());
  }
}
BENCHMARK(BM_GalleryKnobRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
