#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZString.h"
#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "gui/ZControl.h"
#include "gui/ZControlDrawer.h"
#include "gui/ZDrawerProxy.h"
#include "gui/ZWindowDrawer.h"
#include "tests/draw/ZFakeStyle.h"
#include "tests/draw/ZRecordingDrawer.h"
#include "tests/gui/ZStyleFixture.h"

namespace M = ZBlendModes;

TEST(ZDrawerProxy, ReportsTheInnerSizeLessItsOriginOrItsOverrides) {
  ZRecordingDrawer inner(200, 100);
  EXPECT_EQ(ZDrawerProxy(inner, ZPoint{10, 20}).GetWidth(), 190);
  EXPECT_EQ(ZDrawerProxy(inner, ZPoint{10, 20}).GetHeight(), 80);
  EXPECT_EQ(ZDrawerProxy(inner, ZPoint{10, 20}, 50, 40).GetWidth(), 50);
  EXPECT_EQ(ZDrawerProxy(inner, ZPoint{10, 20}, 50, 40).GetHeight(), 40);
}

TEST(ZDrawerProxy, MovesPositionsInAndTheClipOut) {
  ZRecordingDrawer inner(200, 100);
  ZDrawerProxy proxy(inner, ZPoint{10, 20});
  inner.clip = ZRect{10, 20, 59, 59};
  EXPECT_EQ(proxy.GetClipRect(), (ZRect{0, 0, 49, 39}));

  const ZBitmap image(ZSize{2, 2});
  ZRect rect{1, 2, 3, 4};
  ZRect reversed{5, 6, 1, 2};
  const ZPen pen;
  std::vector<ZPoint> points{{7, 8}};
  std::vector<ZDoublePoint> doubles{{7.5, 8.5}};
  ZGraphPoints graph;
  graph.Append({7.5, 8.5});
  ZString text;
  alignas(16) unsigned char fontStorage[16] = {};  // the recording drawer never reads the font
  ZFont* font = reinterpret_cast<ZFont*>(fontStorage);
  const struct {
    std::function<void()> call;
    const char* expected;
  } cases[] = {
      {[&] { proxy.SetClipRect(rect); }, "SetClipRect (11,22,13,24)"},
      {[&] { proxy.BitBlt(rect, image, ZPoint{1, 1}, 9, M::Add); }, "BitBlt (11,22,13,24) (1,1) 9 15"},
      {[&] { proxy.BitBlt(&rect, image, ZPoint{1, 1}, 9, M::Add); }, "BitBlt (11,22,13,24) (1,1) 9 15"},
      {[&] { proxy.PatBlt(rect, image, rect, 9, 1); }, "PatBlt (11,22,13,24) (1,2,3,4)"},
      {[&] { proxy.StretchBlt(rect, image, rect, 9, 1); }, "StretchBlt (11,22,13,24) (1,2,3,4)"},
      {[&] { proxy.StretchBltH(rect, image, rect, 9, 1); }, "StretchBltH (11,22,13,24) (1,2,3,4)"},
      {[&] { proxy.StretchBltV(rect, image, rect, 9, 1); }, "StretchBltV (11,22,13,24) (1,2,3,4)"},
      {[&] { proxy.RotatedBlt(rect, image, rect, 1.f, 9, 1); }, "RotatedBlt (11,22,13,24) (1,2,3,4)"},
      {[&] { proxy.StretchBltArc(rect, image, rect, 0, 1, 9, 1); },
       "StretchBltArc (11,22,13,24) (1,2,3,4)"},
      {[&] { proxy.AlignedTextOut(*font, rect, text, 0, 0, 1); }, "AlignedTextOut (1,2,3,4)"},
      {[&] { proxy.LineTo(ZPoint{1, 2}, pen); }, "LineTo (11,22)"},
      {[&] { proxy.Line(ZPoint{1, 2}, ZPoint{3, 4}, pen); }, "Line (11,22) (13,24)"},
      {[&] { proxy.LineToF(ZDoublePoint{1.5, 2.5}, pen); }, "LineToF (11.5,22.5)"},
      {[&] { proxy.Line(ZDoublePoint{1.5, 2}, ZDoublePoint{3, 4.5}, pen); },
       "LineF (11.5,22) (13,24.5)"},
      {[&] { proxy.EndLineChain(); }, "EndLineChain"},
      {[&] { proxy.Rectangle(rect, 0, 1); }, "Rectangle (11,22,13,24)"},
      {[&] { proxy.FillRectangle(rect, 0, 1); }, "FillRectangle (11,22,13,24)"},
      {[&] { proxy.FillRectangles(std::span<const ZRect>(&rect, 1), 0, 1); },
       "FillRectangle (11,22,13,24)"},
      {[&] { proxy.FillRectangleGradient(reversed, 0, 0, 1, 1); }, "FillRectangleGradient (15,26,11,22)"},
      {[&] { proxy.RoundRectangle(rect, 3, 0, 1); }, "RoundRectangle (11,22,13,24)"},
      {[&] { proxy.FillRoundRectangle(rect, 3, 0, 1); }, "FillRoundRectangle (11,22,13,24)"},
      {[&] { proxy.Circle(ZPoint{1, 2}, 3, 0, 1); }, "Circle (11,22)"},
      {[&] { proxy.FillCircle(ZPoint{1, 2}, 3, 0, 1); }, "FillCircle (11,22)"},
      {[&] { proxy.FillTriangle(ZPoint{1, 2}, ZPoint{3, 4}, ZPoint{5, 6}, 0, 1); },
       "FillTriangle (11,22) (13,24) (15,26)"},
      {[&] { proxy.PolyLine(points, pen, ZPoint{1, 2}); }, "PolyLine (7,8) (11,22)"},
      {[&] { proxy.PolyLineF(doubles, pen, ZPoint{1, 2}); }, "PolyLineF (7.5,8.5) (11,22)"},
      {[&] { proxy.FillPolygon(std::span<const ZPoint>(points), 0, 1, ZPoint{1, 2}); },
       "FillPolygon (7,8) (11,22)"},
      {[&] { proxy.FillPolygon(std::span<const ZDoublePoint>(doubles), 0, 1, ZPoint{1, 2}); },
       "FillPolygonF (7.5,8.5) (11,22)"},
      {[&] { proxy.PaintHorizontalPolyLine(doubles, pen, ZPoint{1, 2}); },
       "PaintHorizontalPolyLine (7.5,8.5) (11,22)"},
      {[&] { proxy.PaintHorizontalIntervalGraph(graph, doubles, 0, 1, ZPoint{1, 2}); },
       "PaintHorizontalIntervalGraph (7.5,8.5) (11,22)"},
      {[&] { proxy.SetPixel(ZPoint{0, 0}, 0); }, "SetPixel (10,20)"},
  };
  for (const auto& c : cases) {
    inner.last.clear();
    c.call();
    EXPECT_EQ(inner.last, c.expected);
  }
  EXPECT_EQ(rect, (ZRect{1, 2, 3, 4}));  // the caller's positions stay its own

  // The double stretch is moved in doubles, then rounded by the adapter of the inner drawer.
  proxy.StretchBlt(ZDoubleRect{2.5, 0.25, 3.5, 1.0}, image, rect, 9, 1);
  EXPECT_EQ(inner.last, "StretchBlt (12,20,14,21) (1,2,3,4)");
  inner.passDoubleStretch = true;
  proxy.StretchBlt(ZDoubleRect{2.5, 0.25, 3.5, 1.0}, image, rect, 9, 1);
  EXPECT_EQ(inner.last, "StretchBltD (12.5,20.25,13.5,21)");
}

// The text painters' form moves a text by the outer drawer's origin only; a proxy over a proxy
// (a graph layer's over its control's) adds the inner one's, so the text lands with the shapes.
TEST(ZDrawerProxy, ATextThroughNestedProxiesIsMovedByTheInnerOrigins) {
  ZRecordingDrawer window(200, 100);
  ZDrawerProxy control(window, ZPoint{10, 20});
  ZDrawerProxy layer(control, ZPoint{-3, -4});
  ZFont font;  // the recording drawer never reads it
  // {4, 6, 6, 8} of the layer, moved by the layer's origin as the text painters' form does.
  layer.AlignedTextOut(font, ZRect{1, 2, 3, 4}, ZString(), 0, 0, 1);
  EXPECT_EQ(window.last, "AlignedTextOut (11,22,13,24)");
  ZRect shape{4, 6, 6, 8};
  layer.FillRectangle(shape, 0, 1);
  EXPECT_EQ(window.last, "FillRectangle (11,22,13,24)");
}

TEST(ZDrawerProxy, SetPixelThroughAnOriginReachesTheInnerPixel) {
  ZBitmap target(ZSize{20, 20});
  ZDrawerToZBitmap drawer(&target);
  ZDrawerProxy proxy(drawer, ZPoint{5, 5});
  proxy.SetPixel(ZPoint{0, 0}, 0x11223344u);
  EXPECT_EQ(target.Pixels()[5 + 5 * 20], 0x11223344u);
  // A reversed rectangle comes back in order, in the proxy's coordinates.
  ZRect reversed{4, 3, 1, 0};
  proxy.FillRectangle(reversed, 0, 1);
  EXPECT_EQ(reversed, (ZRect{1, 0, 4, 3}));
}

TEST(ZDrawerProxy, ARectangleListOfAnyLengthReachesTheInnerPixelsMoved) {
  // Translucent bars, a few over each pixel, more than the proxy passes on at once: each pixel
  // blended once per bar that covers it.
  std::vector<ZRect> bars;
  for (int32_t i = 0; i < 37; ++i) {
    const int32_t x = i * 7 % 31, y = i * 5 % 23;
    bars.push_back({x, y, x + 4, y + 1});
  }
  ZBitmap listed(ZSize{40, 30});
  ZBitmap single(ZSize{40, 30});
  for (int32_t i = 0; i < 40 * 30; ++i) listed.Pixels()[i] = single.Pixels()[i] = i * 2654435761u;
  ZDrawerToZBitmap inner(&listed);
  ZDrawerToZBitmap direct(&single);
  ZDrawerProxy proxy(inner, ZPoint{3, 2});
  proxy.FillRectangles(bars, 0x5A336699u, ZBlendModes::AlphaBlend);
  for (const ZRect& bar : bars) {
    ZRect moved{bar.x1 + 3, bar.y1 + 2, bar.x2 + 3, bar.y2 + 2};
    direct.FillRectangle(moved, 0x5A336699u, ZBlendModes::AlphaBlend);
  }
  EXPECT_TRUE(std::equal(listed.Pixels(), listed.Pixels() + 40 * 30, single.Pixels()));
}

TEST(ZDrawerProxy, ForwardsStyleServicesAndAControlDrawerAnswersThemItself) {
  ZFakeStyle style;
  ZDrawerToZBitmap window(nullptr, &style, nullptr, 1);
  ZDrawerProxy proxy(window, ZPoint{3, 4});
  uint32_t color = 0;
  EXPECT_EQ(proxy.GetColor(color, 2), 0xFF000002u);
  EXPECT_EQ(color, 0xFF000002u);
  uint8_t state = 0;
  EXPECT_EQ(proxy.GetPaintState(state), 1);
  proxy.SetPaintState(8);
  EXPECT_EQ(window.GetPaintState(state), 8);
  EXPECT_EQ(proxy.ScaleX(5), 10);

  ZFakeStyle controlStyle;
  ZControlDrawer control(window, &controlStyle, nullptr, 2, ZPoint{3, 4}, 30, 20, 77);
  control.GetFont(-1);
  EXPECT_EQ(controlStyle.last.service, "GetFont");
  EXPECT_EQ(controlStyle.last.index, 0);  // no painted control: font 0
  EXPECT_EQ(controlStyle.last.paintState, 2);
  EXPECT_EQ(style.last.service, "GetColor");  // the window's style was not asked
  EXPECT_EQ(control.GetWidth(), 30);
  EXPECT_EQ(control.GetHeight(), 20);
  EXPECT_EQ(control.GetTextShadowAlpha(), 77);
}

TEST(ZWindowDrawer, PassesStyleServicesToItsInnerDrawerAndDrawsItself) {
  ZBitmap buffer(ZSize{8, 8});
  ZWindowDrawer drawer(&buffer);
  EXPECT_EQ(drawer.GetWindowFlag(), 1);
  EXPECT_THROW(drawer.GetMetric(4), ZException);  // no inner drawer yet
  ZFakeStyle style;
  ZDrawerToZBitmap styled(nullptr, &style, nullptr, 2);
  drawer.SetInner(&styled);
  EXPECT_EQ(drawer.GetMetric(4), 40);
  drawer.GetFont(-1);
  EXPECT_EQ(style.last.index, 0);
  uint8_t state = 0;
  EXPECT_EQ(drawer.GetPaintState(state), 2);
  drawer.SetPixel(ZPoint{1, 1}, 0x01020304u);
  EXPECT_EQ(buffer.Pixels()[9], 0x01020304u);
}

TEST(ZControlDrawer, PaintsAtTheControlsPlaceAndAnswersForItsControl) {
  ZFontLibraryHold fontLibrary;
  std::unique_ptr<ZStyle> style = TestStyle(
      "", R"(<colors disabledalpha="0.5"/><contentrendering><control textshadowalpha="90"/>)"
          R"(</contentrendering>)");
  style->Initialize(nullptr);
  ZControl window(nullptr, ZString("window"));
  window.ownStyle = style.get();
  ZControl control(&window, ZString("control"));
  control.windowPosition = {40, 10};
  control.size = {10, 10};
  control.fontIndex = 3;
  ZBitmap target(ZSize{100, 50});
  target.Fill(0);
  ZDrawerToZBitmap windowDrawer(&target);

  ZControlDrawer drawer(windowDrawer, control);
  EXPECT_EQ(drawer.GetWidth(), 10);
  ZRect box{0, 0, 9, 9};
  drawer.FillRectangle(box, 0xFF112233u, ZBlendModes::Copy);
  for (int32_t y = 0; y < 50; ++y)
    for (int32_t x = 0; x < 100; ++x) {
      const bool inside = x >= 40 && x <= 49 && y >= 10 && y <= 19;
      ASSERT_EQ(target.Pixels()[y * 100 + x], inside ? 0xFF112233u : 0u) << x << "," << y;
    }
  EXPECT_EQ(drawer.GetFont(-1), &style->fonts[3]);
  EXPECT_EQ(drawer.GetFont(5), &style->fonts[5]);
  EXPECT_EQ(drawer.GetTextShadowAlpha(), 0);  // the control does not ask for a shadow

  // The drawer's own paint state changes its answers, not the control's state.
  uint32_t color = 0;
  EXPECT_EQ(drawer.GetColor(color, 0) >> 24, 255u);
  drawer.SetPaintState(0);
  EXPECT_EQ(drawer.GetColor(color, 0) >> 24, 127u);
  EXPECT_EQ(control.GetPaintState() & 1, 1u);

  control.styleBits = ZControl::kStyleTextShadow;
  std::unique_ptr<ZControlDrawer> measuring = ZControlDrawer::ForMeasuring(control);
  EXPECT_EQ(measuring->GetTextShadowAlpha(), 90);
  EXPECT_EQ(measuring->GetFont(-1), &style->fonts[3]);
  EXPECT_EQ(measuring->GetWidth(), 0);
  ZRect anywhere{0, 0, 9, 9};
  measuring->FillRectangle(anywhere, 0xFFFFFFFFu, ZBlendModes::Copy);  // draws nowhere
}
