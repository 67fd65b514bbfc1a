#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/ZButtonBase.h"
#include "gui/ZToolButton.h"
#include "gui/layouts/ZLineLayout.h"
#include "io/ZXMLItem.h"
#include "tests/gui/ZControlsFixture.h"
#include "tests/gui/ZDescriptionTestKit.h"
#include "tests/gui/ZWindowsFixture.h"

namespace {

constexpr uint32_t kEnter = 13;

class ZButtonTest : public ZControlsFixture {
 protected:
  ZButton& Button(const char* name, ZPoint at = {10, 10}) {
    auto* button = new ZButton(root.get(), ZString::FromCString(name),
                               ZCaptionRef::FromText("Go", 24),
                               ZClickHandler(&log, &ZEventLog::OnClick));
    button->changeEvents[0].AddListener(&log, &ZEventLog::OnChange);
    Place(*button, at, {40, 20});
    return *button;
  }
  ZEventLog log{fake};
};

TEST_F(ZButtonTest, PressAndReleaseClickOnlyOnTheButtonAndNotWithCtrlAlt) {
  ZButton& b = Button("b");
  ZInputEvent press = Event(ZInputEvent::kLeftDown, {15, 15});
  ZInputEvent release = Event(ZInputEvent::kLeftUp, {15, 15});
  EXPECT_EQ(b.OnEvent(press), 1);
  EXPECT_TRUE(b.pressedByMouse);
  EXPECT_NE(b.GetPaintState() & ZStyle::kPressed, 0u);
  EXPECT_EQ(b.OnEvent(release), 1);
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"change", "click"}));

  // Released outside: the pressed look ends, no click.
  b.OnEvent(press);
  ZInputEvent outside = Event(ZInputEvent::kLeftUp, {60, 15});
  b.OnEvent(outside);
  EXPECT_FALSE(b.pressedByMouse);
  EXPECT_EQ(b.GetPaintState() & ZStyle::kPressed, 0u);
  EXPECT_TRUE(log.Take().empty());

  // Ctrl+Alt consumes the press; with Shift as well it presses.
  ZInputEvent ctrlAlt =
      Event(ZInputEvent::kLeftDown, {15, 15}, ZInputEvent::kCtrl | ZInputEvent::kAlt);
  EXPECT_EQ(b.OnEvent(ctrlAlt), 1);
  EXPECT_FALSE(b.pressedByMouse);
  b.OnEvent(release);
  EXPECT_TRUE(log.Take().empty());
  ZInputEvent all = Event(ZInputEvent::kLeftDown, {15, 15},
                          ZInputEvent::kCtrl | ZInputEvent::kAlt | ZInputEvent::kShift);
  b.OnEvent(all);
  EXPECT_TRUE(b.pressedByMouse);
  b.OnEvent(release);
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"change", "click"}));
}

TEST_F(ZButtonTest, EnterClicksTheFocusedButtonAndTheWindowsDefaultButton) {
  ZButton& focused = Button("focused");
  // The key-down went elsewhere: the release alone clicks.
  ZInputEvent up = Event(ZInputEvent::kKeyUp, {}, 0, kEnter);
  EXPECT_EQ(focused.OnEvent(up), 1);
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"change", "click"}));
  ZInputEvent down = Event(ZInputEvent::kKeyDown, {}, 0, kEnter);
  focused.OnEvent(down);
  EXPECT_TRUE(focused.pressedByKey);
  focused.OnEvent(up);
  EXPECT_FALSE(focused.pressedByKey);
  EXPECT_EQ(log.Take().size(), 2u);

  // Nothing in the window takes Enter: its default button does.
  ZButton& ok = Button("ok", {60, 10});
  ok.SetDefault();
  EXPECT_EQ(ok.fontIndex, 1);
  ZInputEvent windowDown = Event(ZInputEvent::kKeyDown, {}, 0, kEnter);
  ZInputEvent windowUp = Event(ZInputEvent::kKeyUp, {}, 0, kEnter);
  EXPECT_NE(root->SendEvent(windowDown), 0);
  EXPECT_TRUE(ok.pressedByKey);
  EXPECT_NE(root->SendEvent(windowUp), 0);
  EXPECT_FALSE(ok.pressedByKey);
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"change", "click"}));
}

// Notes the window's modal result when the click arrives.
struct ZModalWitness : ZEventLinks {
  void OnClick(ZClickEventPayload* p) { resultAtClick = p->control->window->modalResult; }
  int32_t resultAtClick = -1;
};

TEST_F(ZButtonTest, DialogButtonsEndTheModalRunWithTheirValueAfterTheirListeners) {
  Open();
  struct Case {
    int32_t kind;
    const char* text;
    int32_t modal;
  } cases[] = {{ZButton::kOk, "Ok", 1},   {ZButton::kCancel, "Cancel", 2},
               {ZButton::kClose, "Close", 2}, {ZButton::kYes, "Yes", 3},
               {ZButton::kNo, "No", 4},   {ZButton::kProcess, "Process", 0},
               {17, "", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    root->SetFlag(ZControlFlag::Visible, true);
    root->modalResult = 0;
    auto* b = new ZButton(root.get(), ZString(), c.kind);
    EXPECT_EQ(b->GetCaptionRef().GetText().ToUtf8(), c.text);
    EXPECT_EQ(b->modalValue, c.modal);
    EXPECT_GE(b->minClientSize.y, ZButton::kDialogButtonHeight);
    ZModalWitness witness;
    b->clickEvent.AddListener(&witness, &ZModalWitness::OnClick);
    b->Click({0, 0});
    if (c.modal != 0) {
      EXPECT_EQ(witness.resultAtClick, 0);
      EXPECT_EQ(root->modalResult, c.modal);
    } else {
      EXPECT_EQ(witness.resultAtClick, -1);  // posted, not yet delivered
      ZEventQueue::Global().ExecutePendingEvents();
      EXPECT_EQ(witness.resultAtClick, 0);
    }
    delete b;
  }
}

using ZButtonModal = ZWindowsTest;

TEST_F(ZButtonModal, CancelAndCloseBothEndAModalRunWithTwo) {
  for (int32_t kind : {ZButton::kCancel, ZButton::kClose, ZButton::kYes}) {
    ZLoggedControl& dialog = Window("dialog");
    auto* button = new ZButton(&dialog, ZString("b"), kind);
    const int32_t timer = system.Timers().Add(5, [button] { button->Click({}); }, fake.NowMs());
    EXPECT_EQ(dialog.ShowModal(), kind == ZButton::kYes ? 3 : 2);
    system.Timers().Remove(timer);
    controls.clear();
  }
}

TEST_F(ZButtonTest, RadioGroupsSelectTheClickedMemberAndUnswitchableOnesDeselect) {
  int32_t group = 0;
  ZButton* members[3];
  for (int32_t i = 0; i < 3; ++i) {
    members[i] = &Button("m");
    members[i]->switchable = true;
    members[i]->SetRadioGroup(&group);
    members[i]->SetSwitchedValue(i);
  }
  for (int32_t i = 0; i < 3; ++i) members[i]->nextMember = members[(i + 1) % 3];
  EXPECT_TRUE(members[0]->IsSwitched());
  members[2]->Click({});
  EXPECT_EQ(group, 2);
  EXPECT_TRUE(members[2]->IsSwitched());
  EXPECT_FALSE(members[0]->IsSwitched());
  log.Take();
  // The selected member clicked again: nothing changes, both events still come.
  members[2]->Click({});
  EXPECT_EQ(group, 2);
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"change", "click"}));
  // In an unswitchable group it writes the unswitched value.
  members[2]->unswitchable = true;
  members[2]->Click({});
  EXPECT_EQ(group, -1);
  for (ZButton* m : members) EXPECT_FALSE(m->IsSwitched());
  // SetSwitched in a group selects, whatever its argument.
  members[1]->SetSwitched(false);
  EXPECT_EQ(group, 1);
}

TEST_F(ZButtonTest, ASwitchButtonWritesEveryToggleIntoTheBoolItIsBoundTo) {
  bool option = false;
  ZButton& bound = ZButton::InitSwitch(*root, ZString("show"), ZCaptionRef(), &option);
  ZButton& own = ZButton::InitSwitch(*root, ZString("own"), ZCaptionRef(), nullptr);
  EXPECT_TRUE(bound.switchable);
  for (bool expected : {true, false, true}) {
    bound.Click({});
    own.Click({});
    EXPECT_EQ(option, expected);
    EXPECT_EQ(own.IsSwitched(), expected);
  }
  EXPECT_TRUE(bound.SwitchState().IsBound());
  EXPECT_FALSE(own.SwitchState().IsBound());
  // Without click-toggles a click leaves the state.
  bound.clickToggles = false;
  bound.Click({});
  EXPECT_TRUE(option);
}

TEST_F(ZButtonTest, TheWideCaptionIsChosenOnlyWhenItFits) {
  ZButton& b = Button("b");
  b.SetWideCaption(ZCaptionRef::FromText("A much wider caption", 24));
  b.SetSwitchedCaption(ZCaptionRef::FromText("On", 24));
  b.SetAlternateCaption(ZCaptionRef::FromText("Alt", 24));
  b.wideCaptionEnabled = true;
  b.switchable = true;
  ZBitmap target(ZSize{400, 40});
  ZColorDrawer drawer(target, &style, &b);
  auto shown = [&](ZPoint area) { return b.GetCaption(&drawer, area).GetText().ToUtf8(); };
  EXPECT_EQ(shown({400, 40}), "A much wider caption");
  EXPECT_EQ(shown({40, 40}), "Go");
  // No drawer, as while measuring: never the wide caption.
  EXPECT_EQ(b.GetCaption(nullptr, {400, 40}).GetText().ToUtf8(), "Go");
  b.Click({});
  EXPECT_EQ(shown({40, 40}), "On");
  b.ClearSwitchedCaption();
  EXPECT_EQ(shown({40, 40}), "Go");
  bool alternate = true;
  b.BindAlternateState(&alternate);
  EXPECT_EQ(shown({40, 40}), "Alt");
  // Every caption the button took is its own, centred.
  EXPECT_EQ(b.alternativeCaptions[ZButton::kWideCaption].Get().Alignment, 0);
}

TEST_F(ZButtonTest, ANoBackgroundHighlightFollowsItsAlphaArithmetic) {
  ZButton& b = Button("b");
  Place(b, {0, 0}, {8, 4});
  b.SetButtonLook(false);
  ZBitmap reference(ZSize{8, 4});
  ZBitmap target(ZSize{8, 4});
  auto paint = [&](uint32_t expected) {
    target.Fill(0xFF000000u);
    reference.Fill(0xFF000000u);
    ZColorDrawer drawer(target);
    drawer.colors[1] = 0xFF204060u;
    EXPECT_TRUE(b.PaintStyleBackground(drawer));
    if (expected != 0) {
      ZColorDrawer into(reference);
      ZRect all{0, 0, 7, 3};
      into.FillRectangle(all, expected, ZBlendModes::AlphaBlend);
    }
    return SamePixels(target, reference);
  };
  // Neither hovered nor pressed: nothing.
  EXPECT_TRUE(paint(0));
  // Hovered: a = (255 + 1) x 30 / 256 = 30, then (30 + 1) x 255 / 256 = 30.
  b.SetFlag(ZControlFlag::Hovered, true);
  EXPECT_TRUE(paint(0x1E204060u));
  // Pressed: the contrast colour at (255 x 230 + 230) / 256 = 230, then 230.
  b.pressedByMouse = true;
  EXPECT_TRUE(paint(0xE655AAFFu));
  // An explicit colour with full-colour highlight keeps its own colour and alpha.
  b.backgroundColor = 0x80FF0000u;
  b.fullColorHighlight = true;
  // a = (128 + 1) x 255 / 256 = 128, final (128 + 1) x 255 / 256 = 128.
  EXPECT_TRUE(paint(0x80FF0000u));
  // Background alpha 0: no highlight at all, the caption still paints.
  b.backgroundAlpha = 0;
  EXPECT_TRUE(paint(0));
}

TEST_F(ZButtonTest, TheSwitchStateIsSavedAndLoadedAsSwitched) {
  ZButton& b = Button("b");
  ZXMLItem item;
  EXPECT_FALSE(b.StoreControlState(item));
  b.switchable = true;
  b.SetSwitched(true);
  EXPECT_TRUE(b.StoreControlState(item));
  ZButton& other = Button("other");
  other.switchable = true;
  other.LoadControlState(item);
  EXPECT_TRUE(other.IsSwitched());
  // A state without the attribute keeps the switch state.
  ZXMLItem empty;
  other.LoadControlState(empty);
  EXPECT_TRUE(other.IsSwitched());
}

// Hears the tool buttons' clicks at once.
struct ZToolLog : ZEventLinks {
  void OnClick(ZToolButtonPayload* p) { heard.push_back(p->toolButton->name.ToUtf8()); }
  std::vector<std::string> heard;
};

TEST_F(ZButtonTest, ToolButtonsTakeTheOwnersColourAndBuildTheirFrameButtons) {
  ZControl owner(root.get(), ZString("editor"));
  owner.colour = 0xFF336699u;
  bool randomised = false;
  auto own = std::make_unique<ZToolButton>(ZString("Random"), ZCaptionRef::FromText("Random", 24),
                                           true, &randomised);
  auto plain = std::make_unique<ZToolButton>(ZString("Copy"), ZCaptionRef::FromText("Copy", 24),
                                             false, nullptr);
  EXPECT_EQ(own->options, 0xD3 | ZToolButton::kSwitchable);
  EXPECT_EQ(plain->options, 0xD3);
  EXPECT_EQ(plain->colour, ZToolButton::kOwnerColour);
  own->colour = 0x80FF0000u;
  own->order = 2;
  plain->options2 |= ZToolButton::kSpacerFollows;  // the first: no spacer before it
  ZToolButton* random = own.get();
  ZToolButton* copy = plain.get();
  owner.AddSubObject(std::move(own));
  owner.AddSubObject(std::move(plain));
  EXPECT_EQ(random->colour, 0x80FF0000u);
  EXPECT_EQ(copy->colour, 0xFF336699u);
  EXPECT_EQ(copy->owner, &owner);

  ZControl row(root.get(), ZString("row"));
  new ZLineLayout(row, 0);
  ZToolButton::CreateFrameButtons(owner, row);
  ASSERT_EQ(row.children.size(), 2u);
  ZButton* first = dynamic_cast<ZButton*>(row.children[0]);
  ZButton* second = dynamic_cast<ZButton*>(row.children[1]);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->id.ToUtf8(), "Copy");
  EXPECT_EQ(second->id.ToUtf8(), "Random");
  EXPECT_EQ(second->colour, 0x80FF0000u);
  EXPECT_EQ(second->controlType, ZControl::kCaptionButton);
  EXPECT_TRUE(second->switchable);
  EXPECT_FALSE(second->HasFlag(ZControlFlag::TabStop));
  EXPECT_EQ(second->extensions.GetValue(ZToolButton::kToolButtonTag, 0),
            reinterpret_cast<uintptr_t>(random));
  EXPECT_EQ(random->properties.GetValue(ZToolButton::kFrameButtonTag, 0),
            reinterpret_cast<uintptr_t>(second));

  // A click of the frame button runs the tool button's click at once and toggles its bool.
  ZToolLog heard;
  random->clickEvent.AddListener(&heard, &ZToolLog::OnClick);
  second->Click({});
  EXPECT_TRUE(heard.heard.empty());  // the frame button's own click is posted
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(heard.heard, std::vector<std::string>{"Random"});
  EXPECT_TRUE(randomised);
}

TEST_F(ZButtonTest, DescriptionsSetTheSwitchOptionsModalValueAndLook) {
  ZInstalledRegistry installed;
  struct Case {
    const char* text;
    int32_t modal;
    bool switchable, switched, framed;
  } cases[] = {
      {R"(<button modalvalue="Cancel" showbackground="0"/>)", 2, false, false, false},
      {R"(<button modalvalue="yes" switchable="1" switched="1"/>)", 3, true, true, true},
      {R"(<button modalvalue="maybe" text="Go"/>)", 0, false, false, true},
      {R"(<button modalvalue=""/>)", 0, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ZButton& b = Button("b");
    b.LoadFromDescription(*ParseDescription(c.text));
    EXPECT_EQ(b.modalValue, c.modal);
    EXPECT_EQ(b.switchable, c.switchable);
    EXPECT_EQ(b.IsSwitched(), c.switched);
    EXPECT_EQ(b.controlType, c.framed ? ZControl::kButton : ZControl::kNoBackground);
    // The caption the description filled stays the button's centred copy.
    EXPECT_EQ(b.GetCaptionRef().Get().Alignment, 0);
  }
}

}  // namespace

