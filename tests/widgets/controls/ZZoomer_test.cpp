#include "widgets/controls/ZZoomer.h"

#include <gtest/gtest.h>

#include "gui/ZButtonBase.h"
#include "tests/gui/ZControlsFixture.h"
#include "tests/gui/ZDescriptionTestKit.h"
#include "widgets/controls/ZScrollBar.h"

namespace {

class ZZoomerTest : public ZControlsFixture {
 protected:
  void SetUp() override {
    ZControlsFixture::SetUp();
    Open();
    zoomer = new ZZoomer(root.get(), ZString("Zoomer"));
    zoomer->LoadFromDescription(*ParseDescription("<zoomer/>"));
    zoomer->changeEvents[0].AddListener(&log, &ZEventLog::OnChange);
  }
  bool Enabled(ZButton* button) const { return button->HasFlag(ZControlFlag::Enabled); }
  void Deliver() { ZEventQueue::Global().ExecutePendingEvents(); }

  ZZoomer* zoomer = nullptr;  // owned by the root
  ZEventLog log{fake};
};

TEST_F(ZZoomerTest, ABareZoomerZoomsInDownToTheMinimumPageAndOutAboutTheMiddle) {
  EXPECT_EQ(zoomer->RangeStart(), 0.0);
  EXPECT_EQ(zoomer->RangeEnd(), 1.0);
  EXPECT_EQ(zoomer->GetPage(), 1.0);
  EXPECT_FALSE(zoomer->ScrollBar()->IsHorizontal());
  EXPECT_TRUE(Enabled(zoomer->ZoomInButton()));
  EXPECT_FALSE(Enabled(zoomer->ZoomOutButton()));
  EXPECT_FALSE(Enabled(zoomer->ZoomDefaultButton()));
  zoomer->ZoomIn(true, false);
  EXPECT_DOUBLE_EQ(zoomer->GetPage(), 0.8);
  EXPECT_DOUBLE_EQ(zoomer->GetPosition(), 0.1);
  EXPECT_TRUE(Enabled(zoomer->ZoomOutButton()));
  EXPECT_TRUE(zoomer->ScrollBar()->HasFlag(ZControlFlag::Enabled));
  // The scroll bar shows 0.8 of 2^30 - 1 units from 0.1 of them.
  EXPECT_EQ(zoomer->ScrollBar()->GetPage(), 858993458);
  EXPECT_EQ(zoomer->ScrollBar()->GetPosition(), 107374182);
  EXPECT_EQ(log.Take().size(), 1u);
  zoomer->ZoomOut(false, false);
  EXPECT_DOUBLE_EQ(zoomer->GetPage(), 1.0);
  EXPECT_NEAR(zoomer->GetPosition(), 0.0, 1e-12);
  for (int i = 0; i < 11; ++i) zoomer->ZoomIn(false, false);
  EXPECT_DOUBLE_EQ(zoomer->GetPage(), 0.1);
  EXPECT_FALSE(Enabled(zoomer->ZoomInButton()));
  // The zoom-default button shows everything again.
  zoomer->ZoomDefaultButton()->Click({});
  Deliver();
  EXPECT_EQ(zoomer->GetPage(), 1.0);
  EXPECT_EQ(zoomer->GetPosition(), 0.0);
}

TEST_F(ZZoomerTest, ZoomingAtAPointKeepsItInPlaceAndDraggingToTheEndShowsTheLastPage) {
  ZZoomer& wide = *new ZZoomer(root.get(), ZString("Wide"), 1, 20.0, 20000.0, 0, 1.0);
  EXPECT_EQ(wide.GetPosition(), 20.0);
  EXPECT_EQ(wide.GetPage(), 19980.0);
  wide.ZoomInAt(1000.0, false, false);
  EXPECT_DOUBLE_EQ(wide.GetPosition(), 216.0);
  EXPECT_DOUBLE_EQ(wide.GetPage(), 15984.0);
  wide.ZoomOutAt(1000.0, false, false);
  EXPECT_DOUBLE_EQ(wide.GetPosition(), 20.0);
  // A scripted drag of the thumb far past the end of a 200-pixel bar (the base style: no arrows).
  ZScrollBar& bar = *wide.ScrollBar();
  wide.ZoomInAt(1000.0, false, false);
  EXPECT_TRUE(bar.IsHorizontal());
  Place(bar, {0, 50}, {200, 16});
  bar.UpdateThumb(0, 0);
  for (const auto& [type, x] : {std::pair{ZInputEvent::kLeftDown, bar.ThumbStart() + 1},
                                std::pair{ZInputEvent::kMouseMove, 150},
                                std::pair{ZInputEvent::kMouseMove, 400},
                                std::pair{ZInputEvent::kLeftUp, 400}}) {
    ZInputEvent e = Event(type, {x, 55});
    bar.DeliverEvent(e, false);
  }
  Deliver();
  EXPECT_DOUBLE_EQ(wide.GetPosition(), 20000.0 - wide.GetPage());
  // Scrolling by wheel notches: toward the start for positive counts.
  const double end = wide.GetPosition();
  wide.Scroll(3, true);
  Deliver();
  EXPECT_LT(wide.GetPosition(), end);
  const double before = wide.GetPosition();
  wide.Scroll(-1, false);
  Deliver();
  EXPECT_EQ(wide.GetPosition(), before);
}

TEST_F(ZZoomerTest, TheLockDisablesTheZoomButtonsButAForcedZoomPasses) {
  zoomer->ZoomIn(false, false);
  zoomer->ZoomLockButton()->Click({});
  Deliver();
  EXPECT_TRUE(zoomer->IsLocked());
  EXPECT_FALSE(Enabled(zoomer->ZoomInButton()));
  EXPECT_FALSE(Enabled(zoomer->ZoomOutButton()));
  EXPECT_FALSE(Enabled(zoomer->ZoomDefaultButton()));
  zoomer->ZoomIn(false, false);
  zoomer->ZoomOutAt(0.5, false, false);
  EXPECT_DOUBLE_EQ(zoomer->GetPage(), 0.8);
  zoomer->ZoomIn(false, true);
  EXPECT_DOUBLE_EQ(zoomer->GetPage(), 0.64);
  // Bound to another object's truth value, the lock and its button follow it.
  bool shared = false;
  ZBoolRef other;
  other.Bind(&shared);
  zoomer->BindLock(other, false);
  EXPECT_FALSE(zoomer->IsLocked());
  EXPECT_TRUE(Enabled(zoomer->ZoomInButton()));
  zoomer->ZoomLockButton()->Click({});
  Deliver();
  EXPECT_TRUE(shared);
  // Back on its own value, which the first click set; the other value no longer counts.
  ZBoolRef home;
  zoomer->BindLock(home, false);
  shared = false;
  EXPECT_TRUE(zoomer->IsLocked());
  EXPECT_TRUE(zoomer->ZoomLockButton()->IsSwitched());
  // A reference that was assigned gives its value.
  home.Set(false);
  zoomer->BindLock(home, false);
  EXPECT_FALSE(zoomer->IsLocked());
  EXPECT_TRUE(Enabled(zoomer->ZoomInButton()));
}

// The owner computes the zoom: it halves the page in its handler.
class ZHalvingOwner : public ZEventLinks {
 public:
  void OnZoomIn(ZControlEventPayload* payload) {
    ++calls;
    auto* z = static_cast<ZZoomer*>(payload->control);
    z->SetState(z->RangeStart(), z->RangeEnd(), z->GetPosition(), z->GetPage() / 2, false);
  }
  int calls = 0;
};

TEST_F(ZZoomerTest, ExternalZoomFiresTheEventOnceAndKeepsTheMiddle) {
  ZZoomer& z = *new ZZoomer(root.get(), ZString("Z"), 1, 0.0, 100.0, ZZoomer::kZoomInButton, 1.0);
  z.options = ZZoomer::kExternalZoom;
  ZHalvingOwner owner;
  z.zoomInEvent.AddListener(&owner, &ZHalvingOwner::OnZoomIn);
  z.SetState(0.0, 100.0, 10.0, 40.0, false);
  z.ZoomInButton()->Click({});
  Deliver();
  EXPECT_EQ(owner.calls, 1);
  EXPECT_DOUBLE_EQ(z.GetPage(), 20.0);
  EXPECT_DOUBLE_EQ(z.GetPosition(), 20.0);  // moved by a quarter of the old page
  // At a point only the event is fired.
  z.ZoomInAt(50.0, false, false);
  EXPECT_EQ(owner.calls, 2);
  EXPECT_DOUBLE_EQ(z.GetPosition(), 20.0);
}

TEST_F(ZZoomerTest, StateRoundTripsAsDoublesAndHelpListsTheButtons) {
  zoomer->SetState(-3.5, 12.25, 1.125, 2.5, false);
  ZXMLItem state(ZString("ControlState"));
  EXPECT_TRUE(zoomer->StoreControlState(state));
  for (const char* key : {"mmin", "mmax", "pos", "pagesize"}) {
    ASSERT_TRUE(state.HasAttribute(ZXMLKey(key))) << key;
    EXPECT_EQ(state.GetAttribute().GetType(), ZVariant::kDouble) << key;
  }
  ZZoomer& back = *new ZZoomer(root.get(), ZString("Back"), 1, 0.0, 1.0, 0, 0.1);
  back.LoadControlState(state);
  EXPECT_EQ(back.RangeStart(), -3.5);
  EXPECT_EQ(back.RangeEnd(), 12.25);
  EXPECT_EQ(back.GetPosition(), 1.125);
  EXPECT_EQ(back.GetPage(), 2.5);

  ZXMLItem help;
  zoomer->StoreHelp(help);
  EXPECT_EQ(help.GetAttributeText(ZXMLKey("controlname"), ZString()), ZString("Zoomer"));
  int items = 0;
  for (ZXMLItem* i = help.FirstSubItem(); i != nullptr; i = i->NextSibling()) ++items;
  EXPECT_EQ(items, 4);
}

}  // namespace
