#include <gtest/gtest.h>

#include <string>

#include "ZInputFixture.h"

namespace {

using Kind = platform::NativeEventKind;

class ZDragTest : public ZInputTest {
 protected:
  void SetUp() override {
    ZInputTest::SetUp();
    window->SetFlag(ZControlFlag::ActiveWindow, true);
    source = &Add(*window, "source", {10, 10}, {40, 40});
    target = &Add(*window, "target", {100, 10}, {40, 40});
  }
  // A press on the source that turns into a drag of the payload.
  void StartDrag(const char* payload) {
    Press({20, 20});
    ZControl::StartDragDrop(source, ZString::FromUtf8(payload));
  }

  ZProbe* source = nullptr;
  ZProbe* target = nullptr;
};

TEST_F(ZDragTest, ReleasingOverTheSourceDropsOnTheSource) {
  StartDrag("preset");
  EXPECT_EQ(gui.dragSource, source);
  EXPECT_EQ(window->capturedChild, nullptr);
  source->dropAnswer = false;
  EXPECT_EQ(Release({25, 30}), 0);
  ASSERT_EQ(source->drags.size(), 2u);
  EXPECT_EQ(source->drags[0].what, "drop");
  EXPECT_EQ(source->drags[0].payload, "preset");
  EXPECT_EQ(source->drags[0].point, (ZPoint{15, 20}));
  EXPECT_EQ(source->drags[1].what, "finished");
  EXPECT_EQ(source->drags[1].other, source);
  EXPECT_FALSE(source->drags[1].accepted);
  EXPECT_EQ(gui.dragSource, nullptr);
  EXPECT_EQ(gui.dragPayload.ToUtf8(), "preset");
  EXPECT_FALSE(source->HasFlag(ZControlFlag::LeftPressed));
  // The release itself goes no further.
  EXPECT_EQ(source->Count(ZInputEvent::kLeftUp), 0);
}

TEST_F(ZDragTest, ADropOnAnotherControlTellsTheSourceWhatTheTargetSaid) {
  StartDrag("curve");
  Move({110, 20});
  Release({110, 20});
  ASSERT_EQ(target->drags.size(), 1u);
  EXPECT_EQ(target->drags[0].what, "drop");
  EXPECT_EQ(target->drags[0].other, source);
  ASSERT_EQ(source->drags.size(), 1u);
  EXPECT_EQ(source->drags[0].other, target);
  EXPECT_TRUE(source->drags[0].accepted);
  EXPECT_EQ(source->drags[0].point, (ZPoint{10, 10}));
}

TEST_F(ZDragTest, ARightPressEndsTheDragSilently) {
  StartDrag("curve");
  Move({110, 20});
  Press({110, 20}, 1);
  Release({110, 20}, 1);
  Release({110, 20});
  EXPECT_EQ(gui.dragSource, nullptr);
  EXPECT_TRUE(source->drags.empty());
  EXPECT_TRUE(target->drags.empty());
  EXPECT_EQ(gui.dragPayload.ToUtf8(), "curve");
}

TEST_F(ZDragTest, EscapeCancelsTheDragWithTheFocusedControlAsTarget) {
  window->BuildFocusOrder();
  StartDrag("curve");
  ASSERT_EQ(window->focusedControl, source);
  EXPECT_EQ(Key(27), 1);
  EXPECT_EQ(gui.dragSource, nullptr);
  ASSERT_EQ(source->drags.size(), 1u);
  EXPECT_EQ(source->drags[0].what, "finished");
  EXPECT_EQ(source->drags[0].other, source);
  EXPECT_EQ(source->drags[0].payload, "curve");
  EXPECT_EQ(source->drags[0].point, (ZPoint{0, 0}));
  EXPECT_FALSE(source->drags[0].accepted);
  Release({20, 20});
  EXPECT_EQ(source->drags.size(), 1u);
}

TEST_F(ZDragTest, DragOverIsLeftToTheParentAndAWindowWithoutOverrideRefuses) {
  ZProbe& panel = Add(*window, "panel", {0, 60}, {200, 60});
  ZProbe& knob = Add(panel, "knob", {10, 70}, {20, 20});
  StartDrag("curve");
  Move({150, 100});
  EXPECT_EQ(Cursor(), 15);
  panel.draggable = true;
  Move({15, 75});
  EXPECT_EQ(Cursor(), 14);
  ASSERT_FALSE(panel.drags.empty());
  EXPECT_EQ(panel.drags.front().what, "over");
  EXPECT_EQ(panel.drags.front().other, source);
  // The knob passed its own point on unchanged.
  EXPECT_EQ(panel.drags.front().point, (ZPoint{5, 5}));
  EXPECT_TRUE(knob.drags.empty());
}

TEST_F(ZDragTest, FilesDroppedOverAChildGoToItsNearestAcceptingAncestor) {
  ZProbe& panel = Add(*window, "panel", {0, 60}, {200, 60});
  panel.SetFlag(ZControlFlag::AcceptsDroppedFiles, true);
  panel.takesFiles = true;
  ZProbe& knob = Add(panel, "knob", {10, 70}, {20, 20});
  knob.takesFiles = true;
  EXPECT_TRUE(window->UpdateDropTargetFlag());
  EXPECT_TRUE(window->HasFlag(ZControlFlag::AcceptsDroppedFiles));
  platform::NativeEvent paint;
  paint.kind = Kind::Paint;
  paint.window = handle;
  paint.rect = {0, 0, 9, 9};
  system.WindowProc(paint);
  EXPECT_TRUE(fake.AcceptsDrops(handle));

  platform::NativeEvent drop;
  drop.kind = Kind::Drop;
  drop.window = handle;
  drop.files = {"/tmp/a.wav", "/tmp//b.wav"};
  fake.SetCursorScreenPos(kWindowAt.x + 15, kWindowAt.y + 75);
  system.WindowProc(drop);
  EXPECT_TRUE(knob.accepted.empty());
  EXPECT_EQ(panel.accepted, (std::vector<std::string>{"/tmp/a.wav", "/tmp/b.wav"}));
  // Outside the panel nothing accepts them.
  fake.SetCursorScreenPos(kWindowAt.x + 15, kWindowAt.y + 15);
  EXPECT_FALSE(window->DeliverDroppedFiles({ZString("/tmp/c.wav")}));
}

TEST_F(ZDragTest, AFileDropIsRefusedWhileAModalWindowOfTheApplicationIsOpen) {
  window->SetFlag(ZControlFlag::AcceptsDroppedFiles, true);
  window->takesFiles = true;
  ZProbe dialog(nullptr, "dialog");
  Place(dialog, {0, 0}, {50, 30});
  dialog.ownerWindow = window.get();
  window->ownedWindows.push_back(&dialog);
  dialog.SetFlag(ZControlFlag::ModalWindow, true);
  EXPECT_FALSE(window->IsInputAllowed());
  EXPECT_TRUE(dialog.IsInputAllowed());
  EXPECT_FALSE(window->DeliverDroppedFiles({ZString("/tmp/a.wav")}));
  EXPECT_TRUE(window->accepted.empty());
  // A window shown without a modal loop, or a hidden one, holds nothing.
  dialog.SetFlag(ZControlFlag::ModelessShown, true);
  EXPECT_TRUE(window->IsInputAllowed());
  dialog.SetFlag(ZControlFlag::ModelessShown, false);
  dialog.SetFlag(ZControlFlag::Visible, false);
  EXPECT_TRUE(window->DeliverDroppedFiles({ZString("/tmp/a.wav")}));
  window->ownedWindows.clear();
  dialog.ownerWindow = nullptr;
}

TEST_F(ZDragTest, ADestroyedSourceEndsTheDrag) {
  StartDrag("curve");
  delete source;
  source = nullptr;
  EXPECT_EQ(gui.dragSource, nullptr);
  Release({110, 20});
  EXPECT_TRUE(target->drags.empty());
}

}  // namespace
