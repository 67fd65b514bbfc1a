// The product's face in a host, driven as a user drives it: every public control pressed and
// dragged with the mouse through the scripted window system. Each gesture moves its
// multiparameter, and the host hears it as one edit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZLockable.h"
#include "core/ZModule.h"
#include "editor/ZEditorControlLink.h"
#include "editor/ZPluginEditorWindow.h"
#include "editor/rack/ZModulePanel.h"
#include "editor/rack/ZRackTreeItem.h"
#include "editor/rack/ZRackWindow.h"
#include "gui/ZControlFlags.h"
#include "gui/ZEmbeddedEditor.h"
#include "gui/ZGuiPlatform.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZGuiSettings.h"
#include "gui/ZWindows.h"
#include "gui/ZWindowsModule.h"
#include "gui/ZWindowSystem.h"
#include "gui/fake/ZFakeWindowServices.h"
#include "widgets/dialogs/ZEditDialog.h"
#include "widgets/menus/ZMenu.h"
#include "widgets/menus/ZMenuItem.h"
#include "widgets/controls/ZEdit.h"
#include "widgets/styles/ZTexturedStyle.h"
#include "modulation/ZLFO.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/multiparameters/ZMultiParameter.h"
#include "plugin/multiparameters/ZMultiParameterLink.h"
#include "plugin/parameters/ZParameter.h"
#include "platform/Process_linux.h"
#include "product/CustomPlugin.h"
#include "editor/presets/ZPluginPresets.h"
#include "io/ZXMLItem.h"
#include "tests/core/ZTempFolder.h"
#include "tests/hosts/ZVST3InProcess.h"
#include "tests/product/ZHostTick.h"
#include "widgets/lists/ZListKeys.h"
#include "widgets/lists/ZTreeControl.h"
#include "widgets/controls/ZEdit.h"
#include "widgets/dialogs/ZValueTextDialog.h"
#include "widgets/skin/ZSkinKnob.h"
#include "widgets/styles/ZCaptionBar.h"

namespace {

using producttest::Middle;

constexpr int32_t kFaceControls = 101;

class ProductEditorControls : public ::testing::Test {
 protected:
  void SetUp() override {
    ZAudioPlugin::ZLFO::Install();
    vst3test::InProcess made = vst3test::CreateInProcess("Lowdrift");
    ASSERT_NE(made.adapter, nullptr);
    instance_ = std::move(made.instance);
    ASSERT_TRUE(instance_->SetUp());
    plugin_ = dynamic_cast<ZAudioPlugin*>(made.adapter->GetPlugin());
    ASSERT_NE(plugin_, nullptr);
    ASSERT_TRUE(plugin_->CreateEditor());
    editor_ = dynamic_cast<ZEmbeddedEditor*>(plugin_->GetPluginWindow());
    ASSERT_NE(editor_, nullptr);
    window_ = dynamic_cast<ZPluginEditorWindow*>(&editor_->Window());
    ASSERT_NE(window_, nullptr);
    const std::shared_ptr<ZGuiPlatform> platform = platform_;
    editor_->SetPlatformSource([platform] { return platform; });
    ASSERT_TRUE(editor_->Open(fake_->AddForeignWindow({0, 0, 1999, 1399}, 0)));
    HostTick();
    ZNativeWindow* record = window_->NativeRecord();
    ASSERT_NE(record, nullptr);
    handle_ = record->handle;
  }
  void TearDown() override {
    if (editor_ != nullptr) editor_->Close();
    if (instance_ != nullptr) instance_->TearDown();
  }

  void HostTick() { producttest::HostTick(*fake_, *editor_); }
  // To the editor's window, or the given one.
  void Mouse(platform::NativeEventKind kind, ZPoint at, uint8_t buttons = 0,
             platform::WindowHandle window = 0) {
    producttest::SendPointer(*fake_, *platform_, window != 0 ? window : handle_, kind, at,
                             buttons);
  }
  // Press at the point, move 40 pixels in steps (up, or down from the upper half of the range)
  // and release there.
  void Drag(ZPoint from, int32_t direction) {
    Mouse(platform::NativeEventKind::MouseMove, from);
    Mouse(platform::NativeEventKind::ButtonDown, from);
    for (int32_t step = 1; step <= 4; ++step) {
      fake_->Advance(20);
      Mouse(platform::NativeEventKind::MouseMove, {from.x, from.y - 10 * step * direction},
            ZInputEvent::kLeftButton);
    }
    Mouse(platform::NativeEventKind::ButtonUp, {from.x, from.y - 40 * direction});
    HostTick();
  }
  // A press and release, apart from any click before it.
  void Click(ZPoint at) {
    fake_->Advance(500);
    Mouse(platform::NativeEventKind::MouseMove, at);
    Mouse(platform::NativeEventKind::ButtonDown, at);
    Mouse(platform::NativeEventKind::ButtonUp, at);
    HostTick();
  }
  // Where the multiparameter's enabled links put their targets at its present value, in the
  // targets' own steps; NaN for a link that drives nothing.
  std::vector<double> Mapped(ZMultiParameter& mp) const {
    std::vector<double> positions;
    const double x = mp.EditorNormalizedValue();
    for (int32_t j = 0; j < mp.GetLinks().Count(); ++j) {
      ZMultiParameterLink& link = mp.LinkAt(j);
      const ZParameter* target = plugin_->GetHostEntryParameter(link.GetTargetIndex());
      if (!link.IsEnabled() || target == nullptr) {
        positions.push_back(std::nan(""));
        continue;
      }
      double v = mp.GetMode() == ZMultiParameter::kModeBanks ? mp.BankValueAt(link, x)
                                                             : link.MapValue(x, j, mp.GetLinks());
      positions.push_back(Stepped(*target, v));
    }
    return positions;
  }
  static double Stepped(const ZParameter& target, double v) {
    const int32_t steps = target.GetStepCount();
    return steps >= 2 ? std::nearbyint(v * (steps - 1)) / (steps - 1) : v;
  }
  // Up to a second of processed blocks until every target whose mapped position the move
  // changed is there; the links that are not. A module switched on or off rebuilds the rack's
  // routing on the timer thread, and the blocks meanwhile pass the audio through unprocessed
  // with the edits kept for later: such a block is no processed time, and the test waits for
  // the rebuild to let go of the locks.
  std::vector<int32_t> Unreached(ZMultiParameter& mp, const std::vector<double>& before) {
    const std::vector<double> after = Mapped(mp);
    std::vector<int32_t> missing;
    for (int32_t processed = 0; processed <= 94;) {
      missing.clear();
      for (size_t j = 0; j < after.size(); ++j) {
        if (std::isnan(after[j]) || std::fabs(after[j] - before[j]) < 1e-9) continue;
        const ZParameter& target =
            *plugin_->GetHostEntryParameter(mp.LinkAt(int32_t(j)).GetTargetIndex());
        if (std::fabs(Stepped(target, target.GetAppliedNormalized()) - after[j]) > 1e-6)
          missing.push_back(int32_t(j));
      }
      if (missing.empty()) break;
      if (ProcessBlock()) ++processed;
    }
    return missing;
  }
  // One block; false when it passed the audio through unprocessed, and then the locks it found
  // busy were waited for.
  bool ProcessBlock(vst3test::IParameterChanges* changes = nullptr) {
    const int64_t dry = plugin_->GetDryBlockCount();
    instance_->Process(vst3test::Instance::kMaxBlock, changes);
    if (plugin_->GetDryBlockCount() == dry) return true;
    const ZLockGuard processing(plugin_->GetProcessingLock(), true, true);
    const ZLockGuard automation(plugin_->GetAutomationLock(), true, true);
    return false;
  }
  // "rack" in the top bar clicked: the rack window, shown; null when there is none.
  ZRackWindow* OpenRack() {
    ZControl* button = TopBar("rack");
    if (button == nullptr) return nullptr;
    Click(Middle(*button));
    ZRackWindow* rack = window_->GetRackWindow();
    return rack != nullptr && rack->NativeRecord() != nullptr ? rack : nullptr;
  }
  ZControl* TopBar(const char* id) const { return producttest::EditorControl(*window_, id); }
  // The face's first knob itself: the selectors and knob buttons built on it click otherwise.
  ZSkinKnob* FirstFaceKnob() {
    for (int32_t n = 1; n <= kFaceControls; ++n) {
      const auto* link = dynamic_cast<ZEditorControlLink*>(Multi(n).EditorControls.front());
      ZControl* control = link != nullptr ? &link->Control() : nullptr;
      if (control != nullptr && typeid(*control) == typeid(ZSkinKnob))
        return static_cast<ZSkinKnob*>(control);
    }
    return nullptr;
  }
  void ShiftClick(ZPoint at) {
    fake_->Advance(500);
    fake_->SetModifierState(ZInputEvent::kShift);
    Mouse(platform::NativeEventKind::MouseMove, at, ZInputEvent::kShift);
    Mouse(platform::NativeEventKind::ButtonDown, at, ZInputEvent::kShift);
    Mouse(platform::NativeEventKind::ButtonUp, at, ZInputEvent::kShift);
    fake_->SetModifierState(0);
  }
  // One key of the keyboard to the window, handled at the host's next tick.
  void Key(platform::WindowHandle window, platform::NativeEventKind kind, uint32_t key,
           char16_t character) {
    platform::NativeEvent event;
    event.kind = kind;
    event.window = window;
    event.key = key;
    event.character = character;
    fake_->Queue(std::move(event));
    HostTick();
  }
  // The last value the host was told for the parameter since the mark; NaN when none.
  double LastHostValue(size_t mark, vst3test::ParamID id) const {
    return instance_->handler->HeardOf(id, mark).last;
  }
  // The pixels of the control's box as the window's last frame presented them.
  std::vector<uint32_t> Shown(const ZControl& control) const {
    const auto& frames = fake_->Frames();
    const auto last = std::find_if(frames.rbegin(), frames.rend(),
                                   [&](const auto& frame) { return frame.window == handle_; });
    std::vector<uint32_t> box;
    if (last == frames.rend()) return box;
    for (int32_t y = control.windowPosition.y; y < control.windowPosition.y + control.size.y; ++y)
      for (int32_t x = control.windowPosition.x; x < control.windowPosition.x + control.size.x; ++x)
        box.push_back(last->pixels.at(size_t(y) * size_t(last->width) + size_t(x)));
    return box;
  }
  // The pixels of the window's last presented frame; empty when none was.
  std::vector<uint32_t> LastFrame(platform::WindowHandle window) const {
    const auto& frames = fake_->Frames();
    const auto last = std::find_if(frames.rbegin(), frames.rend(),
                                   [&](const auto& frame) { return frame.window == window; });
    return last == frames.rend() ? std::vector<uint32_t>{} : last->pixels;
  }
  ZMultiParameter& Multi(int32_t number) const {
    return producttest::Multi(*plugin_, number);
  }
  // The host's begin and end edits of the parameter since the mark.
  std::pair<int32_t, int32_t> Gestures(size_t mark, vst3test::ParamID id) const {
    const vst3test::ComponentHandler::Heard heard = instance_->handler->HeardOf(id, mark);
    return {heard.begins, heard.ends};
  }

  std::unique_ptr<vst3test::Instance> instance_;
  ZAudioPlugin* plugin_ = nullptr;
  ZEmbeddedEditor* editor_ = nullptr;
  ZPluginEditorWindow* window_ = nullptr;
  std::shared_ptr<ZFakeWindowServices> fake_ = std::make_shared<ZFakeWindowServices>();
  std::shared_ptr<ZGuiPlatform> platform_ = std::make_shared<ZGuiPlatform>(fake_);
  platform::WindowHandle handle_ = 0;
};

// Each control of the face, knob or switch: a drag (a click for what a drag does not move)
// changes its multiparameter as one host gesture on the control's host parameter.
TEST_F(ProductEditorControls, EveryPublicControlMovesItsMultiParameterAsOneHostGesture) {
  ASSERT_GE(plugin_->MultiParameterList.size(), size_t(kFaceControls));
  for (int32_t n = 1; n <= kFaceControls; ++n) {
    ZMultiParameter& mp = Multi(n);
    ASSERT_EQ(mp.EditorControls.size(), 1u) << n;
    auto* link = dynamic_cast<ZEditorControlLink*>(mp.EditorControls.front());
    ASSERT_NE(link, nullptr) << n;
    const ZControl& control = link->Control();
    const ZPoint centre = Middle(control);
    const int32_t host = window_->HostParameterAt(centre);
    ASSERT_GE(host, 0) << "no host parameter under multiparameter " << n;
    const double before = mp.Value.GetNormalized();
    const std::vector<double> mapped = Mapped(mp);
    const size_t mark = instance_->handler->edits.size();
    Drag(centre, before > 0.5 ? -1 : 1);
    if (std::fabs(mp.Value.GetNormalized() - before) < 1e-9) Click(centre);
    const std::string what = "multiparameter " + std::to_string(n) + " (" + mp.Name.ToUtf8() + ")";
    EXPECT_GT(std::fabs(mp.Value.GetNormalized() - before), 1e-9) << what;
    const std::pair<int32_t, int32_t> gestures = Gestures(mark, vst3test::ParamID(host));
    EXPECT_EQ(gestures.first, 1) << what;
    EXPECT_EQ(gestures.second, 1) << what;
    for (int32_t j : Unreached(mp, mapped))
      ADD_FAILURE() << what << ": link " << j << " to "
                    << plugin_->GetHostEntryParameter(mp.LinkAt(j).GetTargetIndex())->GetName(false).ToUtf8()
                    << " did not reach its position";
  }
}

// A knob moved on the face, then "undo" and "redo" in the top bar: each step comes back in the
// multiparameter and is told to the host.
TEST_F(ProductEditorControls, UndoAndRedoOfAControlMoveReachTheValueAndTheHost) {
  ZMultiParameter& mp = Multi(2);
  auto* link = dynamic_cast<ZEditorControlLink*>(mp.EditorControls.front());
  ASSERT_NE(link, nullptr);
  const ZPoint centre = Middle(link->Control());
  const auto host = vst3test::ParamID(window_->HostParameterAt(centre));
  ZControl* undo = TopBar("undo");
  ZControl* redo = TopBar("redo");
  ASSERT_NE(undo, nullptr);
  ASSERT_NE(redo, nullptr);
  const double before = mp.Value.GetNormalized();
  Drag(centre, before > 0.5 ? -1 : 1);
  const double moved = mp.Value.GetNormalized();
  ASSERT_GT(std::fabs(moved - before), 1e-3);
  size_t mark = instance_->handler->edits.size();
  Click(Middle(*undo));
  EXPECT_NEAR(mp.Value.GetNormalized(), before, 1e-9);
  EXPECT_NEAR(LastHostValue(mark, host), before, 1e-9);
  mark = instance_->handler->edits.size();
  Click(Middle(*redo));
  EXPECT_NEAR(mp.Value.GetNormalized(), moved, 1e-9);
  EXPECT_NEAR(LastHostValue(mark, host), moved, 1e-9);
}

// Shift+click and a double click on a knob of the face open the knob's value entry: the text
// entry the dialogs library puts behind the value controls is there in this statically linked
// program as in the plug-in library.
TEST_F(ProductEditorControls, ShiftClickAndDoubleClickOnAKnobOpenItsValueEntry) {
  ZSkinKnob* knob = FirstFaceKnob();
  ASSERT_NE(knob, nullptr);
  const ZPoint centre = Middle(*knob);
  ShiftClick(centre);
  ASSERT_NE(knob->textEntryWindow, nullptr) << "Shift+click";
  EXPECT_EQ(knob->textEntryWindow->id.ToUtf8(), "ValueByText");
  // A number's entry takes digits and number punctuation, and its keyboard shows no letters.
  auto& entry = dynamic_cast<ZEditDialog&>(*knob->textEntryWindow);
  EXPECT_EQ(&entry.textEdit->GetFilter(), &knob->GetValue()->GetTextFilter());
  EXPECT_EQ(&entry.textEdit->GetFilter(), &ZCharFilter::Decimal);
  knob->textEntryWindow.reset();
  HostTick();
  fake_->Advance(500);
  Mouse(platform::NativeEventKind::ButtonDown, centre);
  Mouse(platform::NativeEventKind::ButtonUp, centre);
  Mouse(platform::NativeEventKind::DoubleClick, centre);
  Mouse(platform::NativeEventKind::ButtonUp, centre);
  EXPECT_NE(knob->textEntryWindow, nullptr) << "double click";
}

// The value entry appears once, below its knob at the size its panels give it: shown before it
// was placed and laid out, it was mapped at one place and then moved, which a window manager
// may answer late (the entry then stayed in the screen's corner).
TEST_F(ProductEditorControls, TheValueEntryIsShownOnceInItsPlaceBelowTheKnob) {
  ZSkinKnob* knob = FirstFaceKnob();
  ASSERT_NE(knob, nullptr);
  const size_t mark = fake_->Calls().size();
  ShiftClick(Middle(*knob));
  HostTick();
  ASSERT_NE(knob->textEntryWindow, nullptr);
  ZNativeWindow* record = knob->textEntryWindow->NativeRecord();
  ASSERT_NE(record, nullptr);
  const std::string shown = "show " + std::to_string(record->handle) + " at ";
  std::vector<std::string> shows;
  for (size_t i = mark; i < fake_->Calls().size(); ++i)
    if (fake_->Calls()[i].starts_with(shown)) shows.push_back(fake_->Calls()[i]);
  const platform::NativeRect place = fake_->WindowRect(record->handle);
  const platform::NativeRect editor = fake_->WindowRect(handle_);
  const ZPoint extent = knob->OccupiedSize();
  EXPECT_EQ(place.y1, editor.y1 + knob->windowPosition.y + extent.y);
  const int32_t centre = editor.x1 + knob->windowPosition.x + extent.x / 2;
  EXPECT_LE(place.x1, centre);
  EXPECT_GE(place.x2, centre);
  EXPECT_EQ(shows, (std::vector<std::string>{
                       shown + std::to_string(place.x1) + "," + std::to_string(place.y1) + " " +
                       std::to_string(place.x2 - place.x1 + 1) + "x" +
                       std::to_string(place.y2 - place.y1 + 1)}));
}

// Typed into the value entry that Shift+click opens on a face knob, each character shows at
// the host's next tick; Enter sets the value, which the host is told.
TEST_F(ProductEditorControls, TheValueEntryShowsEachTypedCharacterAndEnterSetsTheValue) {
  ZSkinKnob* knob = FirstFaceKnob();
  ASSERT_NE(knob, nullptr);
  const ZNormalizedValue& value = *knob->GetValue();
  const auto host = vst3test::ParamID(window_->HostParameterAt(Middle(*knob)));
  const double target = value.GetNormalized() > 0.5 ? 0.25 : 0.75;
  // What a user can type of the value's text: its entry takes only the characters of a number.
  const std::string text =
      value.GetTextFilter().Filter(value.NormalizedToDisplayText(target)).ToUtf8();
  const double expected = value.DisplayTextToNormalized(ZString::FromUtf8(text));
  ASSERT_GT(std::fabs(expected - value.GetNormalized()), 0.1) << text;
  ShiftClick(Middle(*knob));
  HostTick();
  auto* entry = dynamic_cast<ZValueTextDialog*>(knob->textEntryWindow.get());
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(entry->NativeRecord(), nullptr);
  const platform::WindowHandle handle = entry->NativeRecord()->handle;
  std::vector<uint32_t> shown = LastFrame(handle);
  ASSERT_FALSE(shown.empty());
  const size_t mark = instance_->handler->edits.size();
  for (size_t typed = 1; typed <= text.size(); ++typed) {
    SCOPED_TRACE(text.substr(0, typed));
    const char16_t character = char16_t(text[typed - 1]);
    Key(handle, platform::NativeEventKind::Char, 0, character);
    EXPECT_EQ(entry->TextField().GetText().ToUtf8(), text.substr(0, typed));
    const std::vector<uint32_t> now = LastFrame(handle);
    EXPECT_NE(now, shown) << "the character was not presented";
    shown = now;
  }
  Key(handle, platform::NativeEventKind::KeyDown, ZListKeys::kEnter, 0);
  Key(handle, platform::NativeEventKind::KeyUp, ZListKeys::kEnter, 0);
  EXPECT_NEAR(value.GetNormalized(), expected, 1e-9);
  EXPECT_NEAR(LastHostValue(mark, host), expected, 1e-9);
}

// A right click on a knob of the face opens its context menu, each row with its hint line under
// the caption.
TEST_F(ProductEditorControls, AKnobsContextMenuShowsEachRowsHint) {
  ZSkinKnob* knob = FirstFaceKnob();
  ASSERT_NE(knob, nullptr);
  // The menu is read and closed from the GUI tick of its own loop.
  std::vector<std::pair<std::string, bool>> rows;
  ZWindowSystem& system = platform_->System();
  const int32_t timer = system.Timers().Add(5, [&] {
    for (ZControl* window : ZWindows::Instance()->OpenWindows()) {
      auto* menu = dynamic_cast<ZMenu*>(window);
      if (menu == nullptr || !menu->HasFlag(ZControlFlag::ModalWindow) || menu->modalResult != 0)
        continue;
      for (int32_t i = 0; i < menu->GetCount(); ++i) {
        const auto& item = static_cast<const ZMenuItem&>(*menu->GetItem(i));
        rows.emplace_back(item.hint.ToUtf8(), item.caption.Get().HasRichText());
      }
      system.PostEndModal(*menu, 2);
    }
  }, fake_->NowMs());
  const ZPoint centre = Middle(*knob);
  fake_->Advance(500);
  Mouse(platform::NativeEventKind::MouseMove, centre);
  producttest::PressAndRelease(*fake_, *platform_, handle_, centre, 1, 0);
  system.Timers().Remove(timer);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0].first, "Resets the parameter to its default value.");
  // The row is the bold caption over the dimmed hint, as a rich-text cell.
  for (const auto& [hint, cell] : rows) {
    EXPECT_FALSE(hint.empty());
    EXPECT_TRUE(cell) << hint;
  }
}

// "rack" in the top bar opens the rack window on the editor's own window system, with the
// product's modules in its tree; hidden, a second click shows it again.
// An editor closed with the window open takes the window with it; the next opening makes one
// anew.
TEST_F(ProductEditorControls, TheRackButtonOpensAndClosesTheRackWindow) {
  ZControl* rack = TopBar("rack");
  ASSERT_NE(rack, nullptr);
  const size_t windows = fake_->OwnWindowCount();
  Click(Middle(*rack));
  ZRackWindow* opened = window_->GetRackWindow();
  ASSERT_NE(opened, nullptr);
  ASSERT_NE(opened->NativeRecord(), nullptr);
  const platform::WindowHandle handle = opened->NativeRecord()->handle;
  EXPECT_TRUE(fake_->IsVisible(handle));
  EXPECT_EQ(fake_->OwnWindowCount(), windows + 1);
  EXPECT_EQ(&opened->RootItem().Plugin(), plugin_);
  EXPECT_GT(opened->RootItem().ChildCount(), 0);

  // The window manager's close button hides it.
  platform::NativeEvent close;
  close.kind = platform::NativeEventKind::Close;
  close.window = handle;
  platform_->System().WindowProc(close);
  EXPECT_FALSE(fake_->IsVisible(handle));
  Click(Middle(*rack));
  EXPECT_EQ(window_->GetRackWindow(), opened);
  EXPECT_TRUE(fake_->IsVisible(handle));
  // So does the close button of its caption bar, clicked.
  const auto* decoration =
      static_cast<ZCaptionDecoration*>(opened->extensions.GetOwned(ZControl::kStyleDecorationTag));
  ASSERT_TRUE(decoration != nullptr && decoration->closeButton != nullptr);
  const ZPoint closeButton = Middle(*decoration->closeButton);
  fake_->Advance(500);
  using platform::NativeEventKind;
  for (const auto kind :
       {NativeEventKind::MouseMove, NativeEventKind::ButtonDown, NativeEventKind::ButtonUp})
    Mouse(kind, closeButton, 0, handle);
  HostTick();
  EXPECT_FALSE(fake_->IsVisible(handle));
  Click(Middle(*rack));
  EXPECT_TRUE(fake_->IsVisible(handle));

  // The editor's window system goes with its last holder.
  editor_->Close();
  const std::shared_ptr<ZGuiPlatform> next = std::make_shared<ZGuiPlatform>(fake_);
  editor_->SetPlatformSource([next] { return next; });
  platform_ = next;
  EXPECT_EQ(opened->NativeRecord(), nullptr);
  EXPECT_EQ(fake_->OwnWindowCount(), 0u);
  ASSERT_TRUE(editor_->Open(fake_->AddForeignWindow({0, 0, 1999, 1399}, 0)));
  HostTick();
  handle_ = window_->NativeRecord()->handle;
  Click(Middle(*rack));
  ASSERT_NE(window_->GetRackWindow(), nullptr);
  ASSERT_NE(window_->GetRackWindow()->NativeRecord(), nullptr);
  EXPECT_TRUE(fake_->IsVisible(window_->GetRackWindow()->NativeRecord()->handle));
}

// "rack", then Enter and Down twice in its module tree: each Down swaps the panel beside the
// tree for the next module's. Tab, Shift+Tab and the arrows then walk the rack window's focus
// ring, which names none of the panels' controls that went.
TEST_F(ProductEditorControls, KeysWalkTheRackWindowAfterItsPanelWasSwapped) {
  ZRackWindow* rack = OpenRack();
  ASSERT_NE(rack, nullptr);
  const platform::WindowHandle handle = rack->NativeRecord()->handle;
  const auto key = [&](uint32_t code, uint8_t modifiers = 0) {
    fake_->SetModifierState(modifiers);
    for (const auto kind : {platform::NativeEventKind::KeyDown, platform::NativeEventKind::KeyUp}) {
      platform::NativeEvent event;
      event.kind = kind;
      event.window = handle;
      event.key = code;
      platform_->System().WindowProc(event);
    }
    fake_->SetModifierState(0);
    ZEventQueue::Global().ExecutePendingEvents();
    HostTick();
  };
  rack->Tree().SetFocus();
  ASSERT_EQ(rack->focusedControl, &rack->Tree());
  using namespace ZListKeys;
  constexpr uint32_t kTab = 9;
  key(kEnter);
  std::vector<const ZControl*> panels;
  for (int32_t step = 0; step < 2; ++step) {
    key(kDown);
    panels.push_back(rack->Panel());
  }
  ASSERT_NE(panels[0], nullptr);
  ASSERT_NE(panels[1], nullptr);
  for (const uint32_t code : {kTab, kTab, kRight, kDown, kLeft, kUp}) key(code);
  key(kTab, ZInputEvent::kShift);
  key(kTab, ZInputEvent::kShift);
  // Whatever took the focus is a control of the window still.
  for (const ZControl* c = rack->focusedControl; c != nullptr; c = c->parent) {
    if (c->parent == nullptr) EXPECT_EQ(c, rack);
  }
}

// The editor's tick (the GUI module's) reaches the rack window: the plug-in bypassed outside
// the window shows unchecked in its tree, presented at the same tick.
TEST_F(ProductEditorControls, TheEditorsTickKeepsTheRackWindowLive) {
  ZRackWindow* opened = OpenRack();
  ASSERT_NE(opened, nullptr);
  const platform::WindowHandle handle = opened->NativeRecord()->handle;
  const auto lastFrame = [&] { return LastFrame(handle); };
  const std::vector<uint32_t> before = lastFrame();
  ASSERT_FALSE(before.empty());
  ZRackTreeItem& item = opened->RootItem();
  const int32_t checked = item.CheckState();
  plugin_->SetBypass(!plugin_->Bypass.IsOn());
  HostTick();
  EXPECT_NE(item.CheckState(), checked);
  EXPECT_NE(lastFrame(), before);
}

// An idle face stays as it opened: what later ticks repaint (a region the window system asks for
// with no control dirty in it among them) leaves every pixel as it was.
TEST_F(ProductEditorControls, TicksOfAnIdleFaceKeepItAsOpened) {
  const auto& frames = fake_->Frames();
  const auto first = std::find_if(frames.begin(), frames.end(),
                                  [&](const auto& frame) { return frame.window == handle_; });
  ASSERT_NE(first, frames.end());
  const std::vector<uint32_t> opened = first->pixels;
  const int32_t width = first->width;
  for (int32_t tick = 1; tick <= 5; ++tick) {
    fake_->Advance(25);
    editor_->Tick();
    const auto last = std::find_if(frames.rbegin(), frames.rend(),
                                   [&](const auto& frame) { return frame.window == handle_; });
    const std::vector<uint32_t>& shown = last->pixels;
    ASSERT_EQ(shown.size(), opened.size());
    size_t differing = 0;
    size_t at = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
      if (shown[i] != opened[i] && differing++ == 0) at = i;
    }
    EXPECT_EQ(differing, 0u) << "tick " << tick << ", first at (" << at % size_t(width) << ", "
                             << at / size_t(width) << ")";
  }
}

// The host moves each public control's parameter across its range inside a block: the next
// tick of the editor presents the control showing the new value.
TEST_F(ProductEditorControls, AHostChangeRepaintsItsControlAtTheNextTick) {
  for (int32_t n = 1; n <= kFaceControls; ++n) {
    ZMultiParameter& mp = Multi(n);
    const ZControl& control = dynamic_cast<ZEditorControlLink&>(*mp.EditorControls.front()).Control();
    const auto host = vst3test::ParamID(window_->HostParameterAt(Middle(control)));
    const std::string what = "multiparameter " + std::to_string(n) + " (" + mp.Name.ToUtf8() + ")";
    const std::vector<uint32_t> before = Shown(control);
    const double old = mp.Value.GetNormalized();
    // A change that found the block busy is kept for the next one.
    if (!ProcessBlock(vst3test::Changes(host, {{0, old > 0.5 ? 0.2 : 0.8}}).get()))
      while (!ProcessBlock()) {
      }
    ASSERT_GT(std::fabs(mp.Value.GetNormalized() - old), 1e-6) << what;
    HostTick();
    EXPECT_NE(Shown(control), before) << what << " was not repainted";
  }
}

// Counts the activation changes the window's controls hear.
class ZActivationProbe : public ZControl {
 public:
  using ZControl::ZControl;
  int32_t OnEvent(ZInputEvent& event) override {
    if (event.type == ZInputEvent::kActivationChanged) ++heard;
    return ZControl::OnEvent(event);
  }
  int32_t heard = 0;
};

class ProductEditorHostInput : public ProductEditorControls {
 protected:
  void Native(platform::NativeEventKind kind, platform::WindowHandle related = 0) {
    platform::NativeEvent event;
    event.kind = kind;
    event.window = handle_;
    event.related = related;
    platform_->System().WindowProc(event);
  }
  void Wheel(ZPoint at, int32_t delta) {
    producttest::SendPointer(*fake_, *platform_, handle_, platform::NativeEventKind::Wheel, at, 0,
                             0, delta);
  }
  // The first face control of a continuous multiparameter.
  ZMultiParameter* FirstContinuous() const {
    for (int32_t n = 1; n <= kFaceControls; ++n) {
      if (Multi(n).Value.GetStepCount() == 0) return &Multi(n);
    }
    return nullptr;
  }
  static ZPoint CentreOf(ZMultiParameter& mp) {
    return Middle(dynamic_cast<ZEditorControlLink&>(*mp.EditorControls.front()).Control());
  }
  // The press as a host's window manager frames it: the focus comes, the button goes down, and
  // at once the focus goes to the window named and the pointer leaves; then the pointer moves
  // 40 pixels up with the button held and lets go.
  void DragThroughTheWindowManagersEvents(ZPoint from, platform::WindowHandle focusTo) {
    Mouse(platform::NativeEventKind::MouseMove, from);
    Native(platform::NativeEventKind::FocusGained);
    Mouse(platform::NativeEventKind::ButtonDown, from, ZInputEvent::kLeftButton);
    fake_->Activate(focusTo, true);
    Native(platform::NativeEventKind::FocusLost, focusTo);
    Native(platform::NativeEventKind::MouseLeave);
    for (int32_t step = 1; step <= 4; ++step) {
      fake_->Advance(20);
      Mouse(platform::NativeEventKind::MouseMove, {from.x, from.y - 10 * step},
            ZInputEvent::kLeftButton);
    }
    Mouse(platform::NativeEventKind::ButtonUp, {from.x, from.y - 40});
    HostTick();
  }
};

// A window manager that focuses the host's frame on the same press: the drag goes on, the host
// hears one gesture, the editor stays active (a later wheel reaches it), and the controls hear
// one activation change for the press's focus and none for the focus the press moved.
TEST_F(ProductEditorHostInput, ADragSurvivesTheFocusAndCrossingEventsOfItsPress) {
  auto* probe = new ZActivationProbe(window_, ZString("probe"));
  Native(platform::NativeEventKind::FocusLost, 0);
  EXPECT_EQ(probe->heard, 1);
  ZMultiParameter* mp = FirstContinuous();
  ASSERT_NE(mp, nullptr);
  mp->Value.SetNormalized(0.25);
  const ZPoint centre = CentreOf(*mp);
  const auto host = vst3test::ParamID(window_->HostParameterAt(centre));
  const size_t mark = instance_->handler->edits.size();
  const platform::WindowHandle frame = fake_->ParentWindow(handle_);
  ASSERT_NE(frame, 0u);
  DragThroughTheWindowManagersEvents(centre, frame);
  EXPECT_GT(mp->Value.GetNormalized(), 0.25 + 1e-3);
  EXPECT_EQ(Gestures(mark, host), (std::pair<int32_t, int32_t>{1, 1}));
  EXPECT_EQ(probe->heard, 2);
  EXPECT_NE(window_->WindowFlags() & ZWindowClient::kActiveWindow, 0u);
  const double dragged = mp->Value.GetNormalized();
  Wheel(centre, 120);
  EXPECT_GT(mp->Value.GetNormalized(), dragged);
}

// Focus taken by another program's window during the press still moves the value, and the
// editor hears the loss once the button is up.
TEST_F(ProductEditorHostInput, AFocusLostToAnotherProgramCountsAfterTheRelease) {
  ZMultiParameter* mp = FirstContinuous();
  ASSERT_NE(mp, nullptr);
  mp->Value.SetNormalized(0.25);
  const platform::WindowHandle other = fake_->AddForeignWindow({0, 0, 99, 99}, 0);
  DragThroughTheWindowManagersEvents(CentreOf(*mp), other);
  EXPECT_GT(mp->Value.GetNormalized(), 0.25 + 1e-3);
  EXPECT_EQ(window_->WindowFlags() & ZWindowClient::kActiveWindow, 0u);
}

// Five wheel notches are five increments: what five presses of the up arrow move a knob; the
// wheel needs no click first.
TEST_F(ProductEditorHostInput, FiveWheelNotchesMoveAKnobByFiveIncrements) {
  ZMultiParameter* continuous = FirstContinuous();
  ASSERT_NE(continuous, nullptr);
  const ZPoint centre = CentreOf(*continuous);
  // The wheel turns a knob of an editor that was never clicked.
  continuous->Value.SetNormalized(0.25);
  Wheel(centre, 120);
  EXPECT_NEAR(continuous->Value.GetNormalized(), 0.25 + 10 * 0.00025, 1e-9);
  Click(centre);  // focused, for the keys
  continuous->Value.SetNormalized(0.25);
  for (int i = 0; i < 5; ++i) Wheel(centre, 120);
  const double wheeled = continuous->Value.GetNormalized();
  continuous->Value.SetNormalized(0.25);
  for (int i = 0; i < 5; ++i) {
    platform::NativeEvent key;
    key.kind = platform::NativeEventKind::KeyDown;
    key.window = handle_;
    key.key = 38;
    platform_->System().WindowProc(key);
  }
  EXPECT_NEAR(wheeled, continuous->Value.GetNormalized(), 1e-9);
  EXPECT_NEAR(wheeled - 0.25, 5 * 10 * 0.00025, 1e-9);
}

// The host index of each public control's multiparameter.
std::vector<vst3test::ParamID> PublicHostIds(ZAudioPlugin& plugin) {
  std::vector<vst3test::ParamID> ids;
  for (int32_t n = 0; n < kFaceControls; ++n) {
    auto& mp = dynamic_cast<ZMultiParameter&>(*plugin.MultiParameterList[size_t(n)]);
    ids.push_back(vst3test::ParamID(plugin.FindParameterIndexByObject(mp.GetValueParameter())));
  }
  return ids;
}

// RAND, the A/B switch and undo and redo of them, each from the top bar: the host hears every
// public control that moved, as one gesture each with its new value, and no switch is left
// between its states.
TEST_F(ProductEditorControls, TheEditorsOwnActionsTellTheHostOfEveryMovedControl) {
  const std::vector<vst3test::ParamID> ids = PublicHostIds(*plugin_);
  std::vector<double> values;
  const auto snapshot = [&] {
    values.clear();
    for (int32_t n = 1; n <= kFaceControls; ++n) values.push_back(Multi(n).Value.GetNormalized());
  };
  const auto expectTold = [&](const char* action, const std::vector<double>& before,
                              size_t mark) {
    SCOPED_TRACE(action);
    snapshot();
    int32_t moved = 0;
    for (size_t i = 0; i < values.size(); ++i) {
      ZMultiParameter& mp = Multi(int32_t(i + 1));
      const std::string what = mp.Name.ToUtf8();
      if (mp.Value.GetStepCount() >= 2) {
        const double steps = mp.Value.GetStepCount() - 1;
        EXPECT_NEAR(values[i] * steps, std::nearbyint(values[i] * steps), 1e-9) << what;
      }
      if (std::fabs(values[i] - before[i]) < 1e-8) continue;
      ++moved;
      EXPECT_NEAR(LastHostValue(mark, ids[i]), values[i], 1e-9) << what;
      const std::pair<int32_t, int32_t> gestures = Gestures(mark, ids[i]);
      EXPECT_EQ(gestures.first, gestures.second) << what;
      EXPECT_GE(gestures.first, 1) << what;
    }
    EXPECT_GT(moved, 0);
  };
  ZControl* random = TopBar("random");
  ZControl* a = TopBar("a");
  ZControl* b = TopBar("b");
  ZControl* undo = TopBar("undo");
  ZControl* redo = TopBar("redo");
  ASSERT_TRUE(random != nullptr && a != nullptr && b != nullptr && undo != nullptr &&
              redo != nullptr);
  Click(Middle(*b));  // B starts as a copy of A
  snapshot();
  // Presses the control and checks what the host was told since; the values it left.
  const auto press = [&](ZControl& control, const char* action,
                         const std::vector<double>& before) {
    const size_t mark = instance_->handler->edits.size();
    Click(Middle(control));
    expectTold(action, before, mark);
    return values;
  };
  const std::vector<double> start = values;
  const std::vector<double> randomised = press(*random, "random", start);
  const std::vector<double> slotA = press(*a, "A", randomised);
  press(*b, "B", slotA);
  const std::vector<double> again = press(*random, "random again", randomised);
  const std::vector<double> undone = press(*undo, "undo", again);
  press(*redo, "redo", undone);
}

// The host's free resize to other aspects: the whole face stays inside the window (its
// picture scaled to fit, the side or the bottom filled), and the host may shrink it to half its
// design size but no further.
TEST_F(ProductEditorControls, EveryHostSizeShowsTheWholeFace) {
  const struct {
    ZPoint asked;
    ZPoint shown;
  } sizes[] = {{{1000, 514}, {1000, 514}}, {{1200, 800}, {1200, 800}},
               {{640, 420}, {640, 420}}, {{300, 200}, {400, 240}}};
  for (const auto& c : sizes) {
    SCOPED_TRACE(std::to_string(c.asked.x) + " x " + std::to_string(c.asked.y));
    editor_->Resize(c.asked.x, c.asked.y);
    HostTick();
    EXPECT_EQ(window_->size, c.shown);
    for (const ZControl* child : window_->children) {
      if (!child->HasFlag(ZControlFlag::Visible)) continue;
      EXPECT_GE(child->windowPosition.x, 0) << child->id.ToUtf8();
      EXPECT_GE(child->windowPosition.y, 0) << child->id.ToUtf8();
      EXPECT_LE(child->windowPosition.x + child->size.x, c.shown.x) << child->id.ToUtf8();
      EXPECT_LE(child->windowPosition.y + child->size.y, c.shown.y) << child->id.ToUtf8();
    }
  }
}

// How much of a frame is painted beyond its most common colour, and in how many colours: a
// window whose style paints no control shows its texts on one flat background.
struct Painting {
  double beyondBackground = 0.0;
  size_t colours = 0;
};

Painting Measure(const std::vector<uint32_t>& pixels) {
  std::map<uint32_t, size_t> counts;
  for (const uint32_t pixel : pixels) ++counts[pixel | 0xFF000000u];
  size_t most = 0;
  for (const auto& [colour, count] : counts) most = std::max(most, count);
  return {pixels.empty() ? 0.0 : 1.0 - double(most) / double(pixels.size()), counts.size()};
}

// The rack window paints with the product's style, the textured style of the face's module:
// its tree, panel frames, knobs and check boxes, not texts on a flat background.
TEST_F(ProductEditorControls, TheRackWindowPaintsItsControlsInTheProductsStyle) {
  ZControl* rack = TopBar("rack");
  ASSERT_NE(rack, nullptr);
  Click(Middle(*rack));
  ZRackWindow* opened = window_->GetRackWindow();
  ASSERT_NE(opened, nullptr);
  EXPECT_NE(dynamic_cast<ZTexturedStyle*>(window_->GetStyle()), nullptr);
  EXPECT_EQ(opened->GetStyle(), window_->GetStyle());
  fake_->Advance(25);
  editor_->Tick();
  const Painting painted = Measure(LastFrame(opened->NativeRecord()->handle));
  EXPECT_GT(painted.beyondBackground, 0.3);
  EXPECT_GT(painted.colours, 200u);
}

// Modal windows repaint while their loop runs: with the settings menu open, each move of the
// pointer to another row shows its highlight by the next GUI tick, and the copied settings
// come back from the clipboard.
TEST_F(ProductEditorControls, TheSettingsMenuHighlightsTheRowUnderThePointerWhileItRuns) {
  ZControl* menuButton = TopBar("menu");
  ASSERT_NE(menuButton, nullptr);
  ZWindowSystem& system = platform_->System();
  std::vector<std::vector<uint32_t>> shown;
  int32_t step = 0;
  int32_t waited = 0;
  // Each step one GUI tick period after the last, on the loop's own timers.
  const int32_t timer = system.Timers().Add(30, [&] {
    ZMenu* menu = nullptr;
    for (ZControl* w : ZWindows::Instance()->OpenWindows())
      if (auto* m = dynamic_cast<ZMenu*>(w); m != nullptr && m->HasFlag(ZControlFlag::ModalWindow))
        menu = m;
    if (menu == nullptr) return;
    const platform::WindowHandle handle = menu->NativeRecord()->handle;
    // Opened, then painted by a tick; a menu that never paints is closed after a while.
    const bool painted = !LastFrame(handle).empty();
    if (painted) shown.push_back(LastFrame(handle));
    if (!painted && ++waited < 10) return;
    platform::NativeEvent event;
    event.window = handle;
    if (painted && ++step <= 3) {
      event.kind = platform::NativeEventKind::MouseMove;
      event.x = menu->size.x / 2;
      // Rows apart: "200%", "Documentation", "GPU acceleration".
      constexpr double kRows[] = {0.2, 0.5, 0.75};
      event.y = int32_t(menu->size.y * kRows[step - 1]);
    } else {
      event.kind = platform::NativeEventKind::Close;
    }
    fake_->Queue(event);
  }, fake_->NowMs());
  Click(Middle(*menuButton));
  system.Timers().Remove(timer);
  ASSERT_EQ(shown.size(), 4u);
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_NE(shown[i], shown[i - 1]) << "move " << i;
}

TEST_F(ProductEditorControls, CopyAndPasteSettingsRoundTripThroughTheClipboard) {
  constexpr int32_t kCopySettings = 220, kPasteSettings = 221;
  ZMultiParameter& mp = Multi(1);
  const auto set = [&](double value) {
    mp.Value.SetNormalized(value);
    mp.Value.NotifyChanged(true, false, false);
    return mp.Value.GetNormalized();
  };
  const double copied = set(0.0);
  window_->RunSettingsMenuEntry(kCopySettings, {});
  ASSERT_NE(set(1.0), copied);
  window_->RunSettingsMenuEntry(kPasteSettings, {});
  EXPECT_EQ(mp.Value.GetNormalized(), copied);
}

// The scripted window system offers no OpenGL: the editor draws in software, and "GPU
// acceleration" shows the drawer in force, off like "Tablet mode", whatever the setting says.
TEST_F(ProductEditorControls, GpuAccelerationShowsTheDrawerInForce) {
  const auto icon = [&](const char* text) {
    std::vector<ZPluginEditorWindow::MenuEntry> entries;
    std::vector<ZMultiParameter*> switches;
    window_->BuildSettingsMenu(entries, switches);
    for (const auto& entry : entries)
      if (entry.text.ToUtf8() == text) return entry.icon;
    return -1;
  };
  const ZGuiSettings& settings = dynamic_cast<CustomPlugin&>(*plugin_).GuiModule()->Windows().settings;
  ASSERT_FALSE(settings.tabletMode);
  EXPECT_NE(settings.enable.load(), 0);
  EXPECT_FALSE(platform_->System().DrawsWithOpenGL(*window_));
  EXPECT_EQ(icon("GPU acceleration"), icon("Tablet mode"));
}

std::vector<std::string> gStartedAddresses;
int RecordAddress(const std::string&, const std::vector<const char*>& arguments, bool, int& exitCode) {
  exitCode = 0;
  if (!arguments.empty()) gStartedAddresses.emplace_back(arguments.back());
  return 0;
}

// "WWW" and "Version" of the settings menu and the face's "HELP" all lead to the product's one
// site, the configuration's "www".
TEST_F(ProductEditorControls, EveryLinkOfTheEditorLeadsToTheOneSite) {
  constexpr int32_t kWebSite = 200, kVersion = 204;
  gStartedAddresses.clear();
  const platform::ProgramStarter kept = platform::SetProgramStarter(&RecordAddress);
  const auto help = std::find_if(window_->children.begin(), window_->children.end(),
                                 [](const ZControl* c) { return c->id.ToUtf8() == "help"; });
  ASSERT_NE(help, window_->children.end());
  Click({(*help)->windowPosition.x + (*help)->size.x / 2, (*help)->windowPosition.y + (*help)->size.y / 2});
  window_->RunSettingsMenuEntry(kWebSite, {});
  window_->RunSettingsMenuEntry(kVersion, {});
  platform::SetProgramStarter(kept);
  const std::string site =
      dynamic_cast<CustomPlugin&>(*plugin_).GetSettings().ReadText("www", ZString()).ToUtf8();
  ASSERT_FALSE(site.empty());
  ASSERT_EQ(gStartedAddresses.size(), 3u);
  for (const std::string& address : gStartedAddresses)
    EXPECT_EQ(address.rfind(site + "/", 0), 0u) << address;
}

// The test signal through the product from a fresh start (the processing set up anew): notes
// of 110 Hz that decay into a noise floor at -54 dBFS, so that levels cross what gates,
// compressors and levellers listen for.
std::vector<float> RenderNotes(vst3test::Instance& instance, const std::function<bool()>& block) {
  constexpr int32_t kBlocks = 8;
  constexpr int32_t kNote = 2048;
  instance.processor->setProcessing(0);
  instance.component->setActive(0);
  instance.component->setActive(1);
  instance.processor->setProcessing(1);
  constexpr int32_t kLength = kBlocks * vst3test::Instance::kMaxBlock;
  std::vector<float> signal(static_cast<size_t>(kLength));
  std::mt19937 random(7);
  std::uniform_real_distribution<float> noise(-0.002f, 0.002f);
  for (int32_t i = 0; i < kLength; ++i) {
    const int32_t t = i % kNote;
    const double note = t < kNote / 2 ? 0.9 * std::exp(-t / 300.0) : 0.0;
    signal[size_t(i)] = float(note * std::sin(2.0 * M_PI * 110.0 * i / 48000.0)) + noise(random);
  }
  std::vector<float> rendered;
  while (rendered.size() < signal.size()) {
    const auto from = signal.begin() + std::ptrdiff_t(rendered.size());
    std::copy_n(from, vst3test::Instance::kMaxBlock, instance.in[0].begin());
    std::copy_n(from, vst3test::Instance::kMaxBlock, instance.in[1].begin());
    // A block passed through unprocessed (a routing rebuild) is played again.
    if (!block()) continue;
    rendered.insert(rendered.end(), instance.out[0].begin(), instance.out[0].end());
  }
  return rendered;
}

float LargestDifference(const std::vector<float>& a, const std::vector<float>& b) {
  float largest = 0.0f;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) largest = std::max(largest, std::fabs(a[i] - b[i]));
  return largest;
}

// On a fresh install (an empty data folder) each scope's arrows step through the product's own
// presets of the scope, wrapping round, and the first one changes the sound (every section on).
TEST_F(ProductEditorControls, OnAFreshInstallEachScopesArrowsStepItsFactoryPresets) {
  const ZTempFolder documents;
  ZPluginPresets& presets = dynamic_cast<CustomPlugin&>(*plugin_).GetPresets();
  presets.DocumentsFolder = documents.Path();
  ASSERT_NE(presets.FactoryPresets, nullptr);
  for (const int32_t section : {12, 18, 21, 26, 31, 42, 49, 84, 91}) {
    Multi(section).Value.SetNormalized(1.0);
    Multi(section).Value.NotifyChanged(true, false, false);
  }
  const auto render = [this] { return RenderNotes(*instance_, [this] { return ProcessBlock(); }); };
  render();  // the sections' switches settle
  std::vector<float> before = render();
  ASSERT_EQ(render(), before) << "the renders differ by themselves";
  const auto names = [&] {
    std::map<std::string, std::string> current;
    for (const ZXMLItem* scope = presets.FactoryPresets->FirstSubItem(); scope != nullptr;
         scope = scope->NextSibling()) {
      const ZString id = scope->GetAttributeText(ZXMLKey("id"), ZString());
      if (!id.IsEmpty()) current[id.ToUtf8()] = presets.GetCurrentPresetName(id).ToUtf8();
    }
    return current;
  };
  const auto arrows = [&](const char* id) {
    std::vector<ZControl*> found;
    for (ZControl* child : window_->children)
      if (child->id.ToUtf8() == id) found.push_back(child);
    return found;
  };
  const std::vector<ZControl*> next = arrows("presetnext");
  const std::vector<ZControl*> previous = arrows("presetprev");
  ASSERT_EQ(next.size(), names().size());
  ASSERT_EQ(previous.size(), next.size());
  for (size_t pair = 0; pair < next.size(); ++pair) {
    SCOPED_TRACE(pair);
    const std::map<std::string, std::string> was = names();
    Click(Middle(*next[pair]));  // from "INIT", outside the list: the first file
    std::string scope;
    for (const auto& [id, name] : names())
      if (name != was.at(id)) scope = id;
    ASSERT_FALSE(scope.empty()) << "no scope stepped";
    SCOPED_TRACE(scope);
    std::vector<const ZXMLItem*> own;
    for (const ZXMLItem* item = presets.FactoryPresets->FirstSubItem(); item != nullptr; item = item->NextSibling())
      if (item->GetAttributeText(ZXMLKey("id"), ZString()).ToUtf8() == scope)
        for (const ZXMLItem* preset = item->FirstSubItem(); preset != nullptr; preset = preset->NextSibling())
          own.push_back(preset);
    ASSERT_EQ(own.size(), 3u);
    const auto nameOf = [](const ZXMLItem* preset) { return preset->GetAttributeText(ZXMLKey("name"), ZString()); };
    std::sort(own.begin(), own.end(), [&](const ZXMLItem* a, const ZXMLItem* b) {
      return nameOf(a).CompareNoCase(0, nameOf(b), 0, 2147483647) < 0;
    });
    const auto current = [&] { return ZString::FromUtf8(names().at(scope)); };
    EXPECT_EQ(current(), nameOf(own[0]));
    // Its values, and the sound: the compressor alone leaves this signal as it is, on or off.
    for (const ZXMLAttributeNode* value = own[0]->Attributes().First(); value != nullptr;
         value = value->next) {
      if (value->key == ZXMLKey("name")) continue;
      EXPECT_NEAR(Multi(int32_t(value->key.GetName().ToString().ToNumber())).Value.GetNormalized(),
                  value->value.ToString().ToNumber(), 1e-6);
    }
    const std::vector<float> after = render();
    if (scope != "compressor") {
      EXPECT_GT(LargestDifference(before, after), 1e-5f);
    }
    for (const ZXMLItem* expected : {own[1], own[2], own[0]}) {
      Click(Middle(*next[pair]));
      EXPECT_EQ(current(), nameOf(expected));
    }
    Click(Middle(*previous[pair]));
    EXPECT_EQ(current(), nameOf(own[2]));
    Click(Middle(*next[pair]));
    before = after;
  }
  // The main scope's own presets, as the Presets window lists them, play too.
  presets.StepPreset(1, ZString());
  EXPECT_EQ(presets.GetCurrentPresetName(ZString()).ToUtf8(), "Clean DI");
  const std::vector<float> main = render();
  EXPECT_TRUE(std::all_of(main.begin(), main.end(), [](float x) { return std::isfinite(x); }));
  EXPECT_GT(LargestDifference(before, main), 1e-5f);
}

}  // namespace
