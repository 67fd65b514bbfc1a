#include "views/graph/ZGraphEditor.h"
#include "views/graph/ZGraphEditorControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "gui/ZGuiTypeRegistry.h"
#include "tests/gui/ZDescriptionTestKit.h"
#include "tests/views/graph/ZGraphFixture.h"
#include "views/graph/ZGraphCreators.h"
#include "views/graph/ZGraphLayerOverlay.h"
#include "values/ZViewRange.h"
#include "widgets/controls/ZScrollBar.h"
#include "widgets/controls/ZZoomer.h"

namespace {

class ZGraphEditorTest : public ZGraphFixture {
 protected:
  void ExpectView(double minX, double maxX, double minY, double maxY) const {
    EXPECT_NEAR(editor->ViewMinX.Get(), minX, 1e-12);
    EXPECT_NEAR(editor->ViewMaxX.Get(), maxX, 1e-12);
    EXPECT_NEAR(editor->ViewMinY.Get(), minY, 1e-12);
    EXPECT_NEAR(editor->ViewMaxY.Get(), maxY, 1e-12);
  }
  // The zoomers show the view: x from its start, y top-down.
  void ExpectZoomersShowTheView() const {
    EXPECT_NEAR(editor->ZoomerX().GetPosition(), editor->ViewMinX.Get(), 1e-12);
    EXPECT_NEAR(editor->ZoomerX().GetPage(), editor->ViewMaxX.Get() - editor->ViewMinX.Get(),
                1e-12);
    EXPECT_NEAR(editor->ZoomerY().GetPosition(), 1.0 - editor->ViewMaxY.Get(), 1e-12);
    EXPECT_NEAR(editor->ZoomerY().GetPage(), editor->ViewMaxY.Get() - editor->ViewMinY.Get(),
                1e-12);
  }
  void Drag(ZPoint from, ZPoint to, uint8_t modifiers) {
    Send(ZInputEvent::kLeftDown, from, modifiers | ZInputEvent::kLeftButton);
    Send(ZInputEvent::kMouseMove, to, modifiers | ZInputEvent::kLeftButton);
    Send(ZInputEvent::kLeftUp, to, modifiers);
  }

  ZViewRange record;  // outlives the editor, which the root takes down
};

TEST_F(ZGraphEditorTest, ANewEditorHasItsOptionsAndItsMarginsScaleWithTheStyle) {
  EXPECT_EQ(editor->Options, 0x0FBCu);
  EXPECT_EQ(editor->controlType, ZControl::kDisplay);
  EXPECT_EQ(editor->FindDescendant(ZString("ZoomerX")), &editor->ZoomerX());
  EXPECT_EQ(editor->FindDescendant(ZString("ZoomerY")), &editor->ZoomerY());
  EXPECT_TRUE(editor->ZoomerX().ScrollBar()->IsHorizontal());
  EXPECT_EQ(editor->ZoomerX().MinimumPage(), 1e-8);
  struct Case {
    const char* resize;
    ZRect plot;
  };
  const Case cases[] = {
      {"1", {41, 5, 394, 282}},
      {"1.5", {59, 5, 394, 276}},  // label width 54, height 18
      {"2", {77, 5, 394, 270}},
  };
  for (const Case& c : cases) {
    ZStyle zoomed;
    zoomed.SetResources(StyleLibrary(std::string("<style Resize=\"") + c.resize + "\">" +
                                     kTestStyleFonts + "</style>"));
    zoomed.Initialize(nullptr);
    root->ownStyle = &zoomed;
    editor->clientRect = {0, 0, 399, 299};
    editor->Relayout();
    EXPECT_EQ(editor->PlotRect, c.plot) << c.resize;
    EXPECT_EQ(editor->ClipRect, (ZRect{c.plot.x1 - 2, 3, 396, c.plot.y2 + 2})) << c.resize;
    EXPECT_EQ(editor->LayerArea, (ZRect{c.plot.x1 - 2, 0, 399, c.plot.y2 + 2})) << c.resize;
    root->ownStyle = &style;
  }
  // Right labels take a label width on the right, or what their widest text needs from where
  // it starts (4 past the plot) when that is more: here the widest percentage, 38 pixels, so
  // that it ends a pixel inside the client. Plain mode has no margins and no zoomers.
  editor->Options |= ZGraphEditor::kRightLabels;
  editor->Relayout();
  EXPECT_EQ(editor->PlotRect, (ZRect{41, 5, 357, 282}));
  EXPECT_EQ(editor->GetMinimalClientSize(), (ZPoint{41 + 42 + 60, 5 + 17 + 30}));
  // A formatter with longer texts widens the margin by as much.
  editor->SetFormatRightY([](ZString& out, ZGraphEditor&, double value) {
    out = ZString::FromInteger(static_cast<int64_t>(value), 10, 0, u' ');
    out.Append(ZString(" decibels below"));
  });
  editor->Relayout();
  const int32_t wide = editor->clientRect.x2 - editor->PlotRect.x2;
  EXPECT_GT(wide, 42 + 40);
  editor->SetFormatRightY(nullptr);
  editor->Relayout();
  EXPECT_EQ(editor->PlotRect.x2, 357);
  editor->SetPlainMode();
  editor->Options &= ~(ZGraphEditor::kVerticalGrid | ZGraphEditor::kHorizontalGrid);
  editor->Relayout();
  EXPECT_EQ(editor->PlotRect, editor->clientRect);
  EXPECT_FALSE(editor->ZoomerX().HasFlag(ZControlFlag::Visible));
}

TEST_F(ZGraphEditorTest, AltDragZoomsIntoTheRectangleAndAltCtrlDragScrolls) {
  ZNotingLayer layer;
  editor->AddLayer(layer, false);
  Drag(At(0.2, 0.3), At(0.6, 0.5), kAlt);
  ExpectView(0.2, 0.6, 0.3, 0.5);
  EXPECT_NEAR(editor->ZoomerY().GetPosition(), 0.5, 1e-12);
  EXPECT_NEAR(editor->ZoomerY().GetPage(), 0.2, 1e-12);
  EXPECT_EQ(editor->DragMode(), ZGraphEditor::kDragNone);
  // The gesture never reached the layer; the layers mapping followed the zoom.
  EXPECT_TRUE(layer.events.empty());
  EXPECT_NEAR(layer.ToPixelX(0.2), editor->PlotRect.x1, 1e-9);
  // Alt+Ctrl drags the view: a quarter of the plot to the left moves it right by 0.1.
  Drag(At(0.5, 0.5), At(0.25, 0.5), kAlt | kCtrl);
  ExpectView(0.3, 0.7, 0.3, 0.5);
  EXPECT_EQ(layer.events, std::vector<int32_t>{ZInputEvent::kLeftUp});  // a scroll's release
  // A rectangle of no height changes nothing.
  Drag(At(0.1, 0.5), At(0.9, 0.5), kAlt);
  ExpectView(0.3, 0.7, 0.3, 0.5);
}

TEST_F(ZGraphEditorTest, AltCtrlDragAtFullViewScrollsNothing) {
  Drag(At(0.5, 0.5), At(0.1, 0.9), kAlt | kCtrl);
  ExpectView(0.0, 1.0, 0.0, 1.0);
  ExpectZoomersShowTheView();
}

TEST_F(ZGraphEditorTest, TheWheelZoomsAroundTheMouseAndShiftOrArrowsScroll) {
  Send(ZInputEvent::kMouseWheel, At(0.25, 0.5), 0, 120);
  ExpectView(0.05, 0.85, 0.1, 0.9);
  ExpectZoomersShowTheView();
  // Over the left labels only the vertical span shrinks, even while its zoomer is locked.
  record.LY = true;
  editor->LinkViewRange(record);
  ExpectView(0.0, 1.0, 0.0, 1.0);
  Send(ZInputEvent::kMouseWheel, At(0.5, 0.5), 0, 120);
  EXPECT_NEAR(record.MaxX - record.MinX, 0.8, 1e-12);
  EXPECT_NEAR(record.MaxY - record.MinY, 1.0, 1e-12);  // locked
  Send(ZInputEvent::kMouseWheel, {10, At(0.0, 0.25).y}, 0, 120);
  EXPECT_NEAR(record.MaxX - record.MinX, 0.8, 1e-12);
  EXPECT_NEAR(record.MinY, 0.05, 1e-12);
  EXPECT_NEAR(record.MaxY, 0.85, 1e-12);
  // Shift + two notches: two steps of the horizontal bar toward the start.
  editor->ZoomerX().SetState(0.0, 1.0, 0.25, 0.5, true);
  EXPECT_NEAR(record.MinX, 0.25, 1e-9);
  ZScrollBar& bar = *editor->ZoomerX().ScrollBar();
  const int32_t start = bar.GetPosition();
  const int32_t step = bar.Step();
  ASSERT_EQ(step, bar.GetPage() / 16);
  Send(ZInputEvent::kMouseWheel, At(0.5, 0.5), kShift, 240);
  EXPECT_EQ(bar.GetPosition(), start - 2 * step);
  EXPECT_NEAR(record.MinX, (start - 2.0 * step) / ZZoomer::kScrollUnits, 1e-9);
  ExpectZoomersShowTheView();
  // The right arrow steps once toward the end; its key up is taken too.
  Send(ZInputEvent::kKeyDown, {}, 0, 0, 39);
  EXPECT_EQ(bar.GetPosition(), start - step);
  ZInputEvent up = Event(ZInputEvent::kKeyUp, {}, 0, 39);
  EXPECT_EQ(editor->OnEvent(up), 1);
}

TEST_F(ZGraphEditorTest, ZoomerDragsMoveTheViewAndALinkedRecordHoldsIt) {
  ZNotingLayer layer;
  editor->AddLayer(layer, false);
  editor->ZoomerX().SetState(0.0, 1.0, 0.0, 0.5, false);
  ZScrollBar& bar = *editor->ZoomerX().ScrollBar();
  bar.SetPosition(ZZoomer::kScrollUnits / 4, true);  // the view follows at once
  EXPECT_NEAR(editor->ViewMinX.Get(), 0.25, 1e-9);
  EXPECT_NEAR(editor->ViewMaxX.Get(), 0.75, 1e-9);
  EXPECT_NEAR(layer.ToPixelX(0.25), editor->PlotRect.x1, 1e-6);
  // A record's view reaches the zoomers at the next relayout, and zooming writes the record.
  record.MinY = 0.5;
  editor->LinkViewRange(record);
  ExpectZoomersShowTheView();
  Send(ZInputEvent::kMouseWheel, At(0.5, 0.5), 0, -120);
  EXPECT_NEAR(record.MaxY - record.MinY, 0.5 / 0.8, 1e-12);
  ExpectZoomersShowTheView();
}

TEST_F(ZGraphEditorTest, LayersPaintInReverseOrderWithTopLayersLastAndLeaveInAnyOrder) {
  std::vector<std::string> paints;
  ZNotingLayer a(&paints, "A"), b(&paints, "B"), c(&paints, "C");
  auto top = std::make_unique<ZNotingLayer>(&paints, "top");
  top->Flags |= ZGraphLayer::kOnTop;
  editor->AddLayer(*top, false);
  editor->AddLayer(a, false);
  editor->AddLayer(b, false);
  editor->AddLayer(c, false);
  ZBitmap target(ZSize{447, 223});
  ZColorDrawer drawer(target);
  editor->Paint(drawer);
  EXPECT_EQ(paints, (std::vector<std::string>{"C", "B", "A", "top"}));
  // A layer destroyed first leaves the list.
  top.reset();
  EXPECT_EQ(editor->LayerCount(), 3);
  // With software drawing a layer asking for an overlay gets one over the layer area; the
  // overlay paints the layer, the editor no more.
  windows.settings.enable.store(0);
  auto overlaid = std::make_unique<ZNotingLayer>(&paints, "overlay");
  overlaid->Flags |= ZGraphLayer::kWantsOverlay;
  editor->AddLayer(*overlaid, false);
  ASSERT_NE(overlaid->Overlay, nullptr);
  editor->ZoomInAt(At(0.5, 0.5).x, At(0.5, 0.5).y, 3);  // relaid out with the zoom
  EXPECT_EQ(overlaid->Overlay->position, (ZPoint{editor->LayerArea.x1, editor->LayerArea.y1}));
  EXPECT_EQ(overlaid->Overlay->size, (ZPoint{editor->LayerArea.Width(), editor->LayerArea.Height()}));
  paints.clear();
  editor->Paint(drawer);
  overlaid->Overlay->Paint(drawer);
  EXPECT_EQ(paints, (std::vector<std::string>{"C", "B", "A", "overlay"}));
  const size_t children = editor->children.size();
  overlaid.reset();  // takes its overlay with it
  EXPECT_EQ(editor->children.size(), children - 1);
  // An editor torn down with layers still attached leaves them alive and unlinked, overlays gone.
  ZNotingLayer last;
  last.Flags |= ZGraphLayer::kWantsOverlay;
  editor->AddLayer(last, true);
  delete editor;
  editor = nullptr;
  EXPECT_EQ(a.Editor, nullptr);
  EXPECT_EQ(last.Editor, nullptr);
  EXPECT_EQ(last.Overlay, nullptr);
}

TEST_F(ZGraphEditorTest, EachLayersStateRoundTripsUnderGraphAndItsIndex) {
  ZNotingLayer layers[3];
  layers[0].state = "first";
  layers[2].state = "third";
  for (ZNotingLayer& layer : layers) editor->AddLayer(layer, false);
  ZXMLItem node(ZString("Graph"));
  EXPECT_TRUE(editor->StoreControlState(node));
  ASSERT_NE(node.FindSubItem(ZString("graph0")), nullptr);
  EXPECT_EQ(node.FindSubItem(ZString("graph1")), nullptr);  // stored nothing
  ASSERT_NE(node.FindSubItem(ZString("graph2")), nullptr);
  auto* other = new ZGraphEditor(root.get(), ZString("Other"));  // a child of the root
  ZNotingLayer loaded[3];
  for (ZNotingLayer& layer : loaded) other->AddLayer(layer, false);
  other->LoadControlState(node);
  EXPECT_EQ(loaded[0].state, "first");
  EXPECT_EQ(loaded[1].state, "");
  EXPECT_EQ(loaded[2].state, "third");
}

TEST_F(ZGraphEditorTest, TheCursorNamesTheGestureAndTheLabelAreas) {
  EXPECT_EQ(editor->GetCursorAt({10, 100}, nullptr), 11);
  EXPECT_EQ(editor->GetCursorAt({200, 215}, nullptr), 12);
  Send(ZInputEvent::kLeftDown, At(0.5, 0.5), kAlt | ZInputEvent::kLeftButton);
  EXPECT_EQ(editor->GetCursorAt(At(0.5, 0.5), nullptr), 2);
  Send(ZInputEvent::kLeftUp, At(0.5, 0.5), kAlt);
  Send(ZInputEvent::kLeftDown, At(0.5, 0.5), kAlt | kCtrl | ZInputEvent::kLeftButton);
  EXPECT_EQ(editor->GetCursorAt(At(0.5, 0.5), nullptr), 9);
  Send(ZInputEvent::kLeftUp, At(0.5, 0.5), kAlt | kCtrl);
}

TEST_F(ZGraphEditorTest, TheDescriptionTagMakesAnEnabledEditorOfAStraightLine) {
  ZGuiTypeRegistry registry;
  RegisterGraphCreators(registry);
  const ZGuiElementCreator* creator = registry.FindElement(ZString("grapheditor"));
  ASSERT_NE(creator, nullptr);
  // Without a "caption" the number's in the small caption type; a described one is the
  // description's.
  for (const auto& [description, id, caption, type] :
       {std::tuple{"<grapheditor id=\"Plain\"/>", "Plain", "0", 1},
        std::tuple{"<grapheditor id=\"Named\" caption=\"Shape\"/>", "Named", "Shape", 2}}) {
    SCOPED_TRACE(description);
    auto element = ParseDescription(description);
    creator->Create(*root, *element, false);
    auto* made = dynamic_cast<ZGraphEditorControl*>(root->FindDescendant(ZString::FromCString(id)));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->HasFlag(ZControlFlag::Enabled));
    EXPECT_EQ(made->GetCaptionText().ToUtf8(), caption);
    EXPECT_EQ(made->captionType, type);
    const ZEnvelope& envelope = *made->EnvelopeLayer.Envelope;
    ASSERT_EQ(envelope.GetPointCount(), 2);
    EXPECT_EQ(envelope.GetPoint(0).y, 0.0);
    EXPECT_EQ(envelope.GetPoint(1).y, 1.0);
  }
}

}  // namespace

namespace {

TEST_F(ZGraphEditorTest, SnappingPicksTheNearerDrawnGridPosition) {
  EXPECT_EQ(editor->SnapX(0.3), 0.3);
  editor->SnapListX = {0.5, 0.25};
  struct Case {
    double value, snapped;
  };
  for (const Case& c : {Case{0.3, 0.25}, {0.4, 0.5}, {0.9, 1.0}, {0.375, 0.5}, {-0.2, 0.0},
                        {1.7, 1.0}, {0.5 + 1e-11, 0.5}})
    EXPECT_EQ(editor->SnapX(c.value), c.snapped) << c.value;
  EXPECT_EQ(editor->SnapListX, (std::vector<double>{0.0, 0.25, 0.5, 1.0}));
  editor->ClearSnapLists();
  EXPECT_EQ(editor->SnapY(0.7), 0.7);
}

}  // namespace
