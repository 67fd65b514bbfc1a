#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/ZPath.h"
#include "core/ZSharedRandom.h"
#include "io/ZXMLItem.h"
#include "tests/gui/ZDescriptionTestKit.h"
#include "tests/widgets/files/ZFileWidgetsFixture.h"
#include "tests/widgets/lists/ZListFixture.h"
#include "widgets/controls/ZSplitter.h"
#include "widgets/files/ZDirectoryTree.h"
#include "widgets/files/ZFileSelector.h"
#include "widgets/files/ZFileSelectorCreators.h"
#include "widgets/lists/ZListKeys.h"

namespace {

class ZFileSelectorTest : public ZFileWidgetsTest {
 protected:
  void SetUp() override {
    ZFileWidgetsTest::SetUp();
    for (const char* name : {"a.wav", "b.wav", "c.wav", "Audio/x.wav", "Audio/y.wav", "Audio/Sub/z.wav"})
      folder.Put(name, "x");
  }
  ZFileSelector& Make(uint16_t options, const ZFileTypeList* filter = nullptr,
                      const char* id = "Selector") {
    auto* made = new ZFileSelector(main, ZString::FromUtf8(id), folder.Path(), filter, options);
    made->changeEvents[0].AddListener(&changes, &ZPostCounter::On<ZControlEventPayload>);
    made->fileActivateEvent.AddListener(&activations, &ZPostCounter::On<ZControlEventPayload>);
    made->directoryEvent.AddListener(&directories, &ZPostCounter::On<ZControlEventPayload>);
    return *made;
  }
  static std::string Folder(const ZFileSelector& s) {
    return detail::SystemPath(s.fileList->directory);
  }
  static std::string Selected(const ZFileSelector& s) { return s.fileList->GetSelectedName().ToUtf8(); }
  void Click(ZFileSelector& s, const char* button) {
    auto* found = dynamic_cast<ZButton*>(s.fileList->FindDescendant(ZString::FromUtf8(button)));
    ASSERT_NE(found, nullptr) << button;
    found->Click({});
    Tick();
  }
  // Posted events since the last call: change, activation, directory.
  std::vector<int32_t> Posted() {
    Tick();
    return {changes.Take(), activations.Take(), directories.Take()};
  }

  ZPostCounter changes, activations, directories;
};

TEST_F(ZFileSelectorTest, TheSingleListFormShowsTheRootUntilACallMovesOn) {
  ZFileSelector& s = Make(ZFileSelector::kSingleList);
  EXPECT_EQ(s.splitter, nullptr);
  EXPECT_EQ(s.primaryChild, s.fileList);
  EXPECT_FALSE(s.tree->HasFlag(ZControlFlag::Visible));
  EXPECT_EQ(Folder(s), folder.Root());
  EXPECT_EQ(Shown(*s.fileList), (std::vector<std::string>{"a.wav", "b.wav", "c.wav"}));
  s.SelectPath(ZString("Audio"), ZString("y.wav"));
  EXPECT_EQ(Folder(s), folder.Native("Audio"));
  EXPECT_EQ(Selected(s), "y.wav");
  // A deeper part that does not exist: the deepest folder on the way.
  s.SelectPath(ZString(""), ZString());
  s.SelectPath(ZString("Audio/Nope/More"), ZString());
  EXPECT_EQ(Folder(s), folder.Native("Audio"));
  EXPECT_EQ(Posted(), (std::vector<int32_t>{0, 0, 0}));
}

TEST_F(ZFileSelectorTest, TheSplitterHoldsTheTreeAndTheList) {
  ZFileSelector& s = Make(ZFileSelector::kDescribedOptions);
  ASSERT_NE(s.splitter, nullptr);
  EXPECT_EQ(s.splitter->Cell(0, 0), s.tree);
  EXPECT_EQ(s.splitter->Cell(1, 0), s.fileList);
  EXPECT_EQ(s.tree->minVisibleRows, 4);
  EXPECT_NE(s.fileList->FindDescendant(ZString("rename")), nullptr);
  EXPECT_NE(s.tree->FindDescendant(ZString("create")), nullptr);
  ZXMLItem help;
  s.StoreHelp(help);
  EXPECT_EQ(help.GetAttributeText(ZXMLKey("controlname"), ZString()).ToUtf8(), "File selector");
  EXPECT_EQ(help.GetAttributeText(ZXMLKey("control"), ZString()).ToUtf8(), ZFileSelector::kHelpText);
}

TEST_F(ZFileSelectorTest, TheSingleExtensionRuleTurnsFileIconsOff) {
  const auto one = Filter("wav");
  const auto two = Filter("wav;aif");
  const struct {
    uint16_t options;
    const ZFileTypeList* filter;
    bool icons;
  } cases[] = {{0x30, one.get(), false}, {0x10, one.get(), true}, {0x30, two.get(), true},
               {0x30, nullptr, true},    {0x20, one.get(), false}};
  for (const auto& c : cases) {
    ZFileSelector& s = Make(c.options, c.filter);
    EXPECT_EQ(s.fileList->showIcons != 0, c.icons) << c.options;
  }
}

TEST_F(ZFileSelectorTest, PreviousAndNextStopAtTheEndsButStillPost) {
  ZFileSelector& s = Make(ZFileSelector::kNavigationButtons | ZFileSelector::kSingleList);
  Posted();
  Click(s, "Previous");
  EXPECT_EQ(s.fileList->GetCurrentIndex(), 0);
  EXPECT_EQ(Posted(), (std::vector<int32_t>{1, 1, 0}));
  Click(s, "Next");
  Click(s, "Next");
  Click(s, "Next");
  EXPECT_EQ(Selected(s), "c.wav");
  EXPECT_EQ(Posted(), (std::vector<int32_t>{3, 3, 0}));

  // One entry: nothing.
  s.SelectPath(ZString("Audio"), ZString());
  std::filesystem::remove(folder.Native("Audio/y.wav"));
  s.Refresh(ZString());
  ASSERT_EQ(s.fileList->GetCount(), 1);
  Posted();
  for (const char* button : {"Previous", "Random", "Next"}) Click(s, button);
  EXPECT_EQ(Posted(), (std::vector<int32_t>{0, 0, 0}));
}

TEST_F(ZFileSelectorTest, RandomDrawsFromTheSharedState) {
  ZFileSelector& s = Make(ZFileSelector::kNavigationButtons | ZFileSelector::kSingleList);
  s.SelectPath(ZString("Audio"), ZString("x.wav"));
  Posted();
  for (uint64_t seed : {0x1234ull, 0xBEEF5ull, 0x77ull, 0x1ull}) {
    ZSharedRandom::Seed(seed);
    const int32_t before = s.fileList->GetCurrentIndex();
    const auto expected = static_cast<int32_t>(static_cast<uint32_t>(ZSharedRandom::Next(seed) >> 16) % 2);
    Click(s, "Random");
    EXPECT_EQ(s.fileList->GetCurrentIndex(), expected) << seed;
    // The list's own selection event adds a change when the index moved.
    EXPECT_EQ(Posted(), (std::vector<int32_t>{expected != before ? 2 : 1, 1, 0})) << seed;
  }
}

TEST_F(ZFileSelectorTest, CallsAreSilentAndAnUnlistedNameChangesNothing) {
  ZFileSelector& s = Make(0);
  s.SelectPath(ZString(""), ZString("b.wav"));
  EXPECT_EQ(Selected(s), "b.wav");
  s.SelectPath(ZString(""), ZString("missing.wav"));
  EXPECT_EQ(Selected(s), "b.wav");
  s.SetRootPath(folder.Path(), false);
  EXPECT_EQ(Selected(s), "b.wav");
  s.SelectRelativeFile(ZString("Audio/y.wav"));
  EXPECT_EQ(Folder(s), folder.Native("Audio"));
  EXPECT_EQ(Selected(s), "y.wav");
  EXPECT_EQ(Posted(), (std::vector<int32_t>{0, 0, 0}));

  // The user's choice of folder: the list is refilled before the directory event runs.
  std::string seen;
  struct Probe : ZEventLinks {
    ZFileSelector* s;
    std::string* seen;
    void On(ZControlEventPayload*) { *seen = detail::SystemPath(s->fileList->directory); }
  } probe;
  probe.s = &s;
  probe.seen = &seen;
  s.directoryEvent.AddListener(&probe, &Probe::On);
  s.tree->SelectRelativePath(ZString(""), true);
  EXPECT_EQ(Posted(), (std::vector<int32_t>{1, 0, 1}));
  EXPECT_EQ(seen, folder.Root());

  // Opening a folder posts the tree's event too, but the list is not listed again.
  folder.Put("d.wav", "x");
  s.tree->ToggleOpen(*s.tree->FindNode(ZString("Audio"), false));
  EXPECT_EQ(Posted(), (std::vector<int32_t>{1, 0, 1}));
  EXPECT_EQ(s.fileList->GetCount(), 3);
}

TEST_F(ZFileSelectorTest, DroppedFilesShowTheirFolderAndOnlyTheFirstCounts) {
  ZFileSelector& s = Make(0);
  main->SetPrimaryChild(&s);
  main->UpdateWindow();
  // From the desktop, over the file list.
  const auto drop = [&](std::vector<std::string> files) {
    platform::NativeEvent event;
    event.kind = platform::NativeEventKind::Drop;
    event.window = Handle(*main);
    event.files = std::move(files);
    // The screen point of the list's middle, from where the window sees the cursor now.
    const ZRect& list = s.fileList->visibleRect;
    const ZPoint at = main->GetCursorPosition();
    const ZPoint screen = main->GetCursorScreenPosition();
    fake.SetCursorScreenPos(screen.x - at.x + s.fileList->windowPosition.x + list.x2 / 2,
                            screen.y - at.y + s.fileList->windowPosition.y + list.y2 / 2);
    system.WindowProc(event);
  };
  s.fileList->SetSelection(1, false);
  drop({folder.Native("Audio")});
  EXPECT_EQ(Folder(s), folder.Native("Audio"));
  EXPECT_EQ(s.fileList->GetCurrentIndex(), 1);  // no name: the index stays
  drop({folder.Native("a.wav"), folder.Native("Audio/x.wav")});
  EXPECT_EQ(Folder(s), folder.Root());
  EXPECT_EQ(Selected(s), "a.wav");
  EXPECT_FALSE(s.AcceptFiles({}));
  s.SetEnabled(false);
  EXPECT_FALSE(s.AcceptFiles({folder.Path("Audio/x.wav")}));
  EXPECT_EQ(Selected(s), "a.wav");
  EXPECT_EQ(Posted(), (std::vector<int32_t>{0, 0, 0}));
}

TEST_F(ZFileSelectorTest, OnlyADoubleClickOrTheButtonsActivateAFile) {
  ZFileSelector& s = Make(0);
  Posted();
  ZInputEvent enter;
  enter.type = ZInputEvent::kKeyDown;
  enter.keyCode = ZListKeys::kEnter;
  s.fileList->OnEvent(enter);
  EXPECT_EQ(Posted(), (std::vector<int32_t>{0, 0, 0}));
  // A double click on the third row selects it (the list's change) and activates it.
  ZPostCounter clicks;
  s.fileClickEvent.AddListener(&clicks, &ZPostCounter::On<ZClickEventPayload>);
  main->SetPrimaryChild(&s);
  main->UpdateWindow();
  const ZRect row = s.fileList->GetRowRect(2);
  for (int32_t type : {ZInputEvent::kLeftDoubleClick, ZInputEvent::kLeftUp}) {
    ZInputEvent click;
    click.type = type;
    click.point = {s.fileList->windowPosition.x + (row.x1 + row.x2) / 2,
                   s.fileList->windowPosition.y + (row.y1 + row.y2) / 2};
    main->RouteEvent(click);
  }
  EXPECT_EQ(Selected(s), "c.wav");
  EXPECT_EQ(Posted(), (std::vector<int32_t>{1, 1, 0}));
  EXPECT_EQ(clicks.Take(), 1);  // the release over the list, passed on
}

TEST_F(ZFileSelectorTest, TheSavedStateRestoresTheFolderAndThenTheFile) {
  ZFileSelector& s = Make(0);
  s.SelectPath(ZString("Audio"), ZString("y.wav"));
  ZXMLItem state;
  ASSERT_TRUE(s.StoreControlState(state));
  ZFileSelector& other = Make(0, nullptr, "Other");
  EXPECT_EQ(Folder(other), folder.Root());
  other.LoadControlState(state);
  Tick();
  EXPECT_EQ(Folder(other), folder.Native("Audio"));
  EXPECT_EQ(Selected(other), "y.wav");
  ZStringArray chosen;
  other.GetSelectedFiles(chosen);
  ASSERT_EQ(chosen.Count(), 1);
  EXPECT_EQ(chosen[0].ToUtf8(), folder.Native("Audio/y.wav"));
}

TEST_F(ZFileSelectorTest, ANewFilterKeepsTheSelectedFileWhenItStillShowsIt) {
  folder.Put("b.aif", "x");
  ZFileSelector& s = Make(0);
  s.SelectPath(ZString(""), ZString("b.wav"));
  const auto wav = Filter("wav");
  s.SetFilter(wav.get());
  EXPECT_EQ(Shown(*s.fileList), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(Selected(s), "b.wav");
  s.SetFilter(nullptr);
  EXPECT_EQ(Selected(s), "b.wav");
  EXPECT_EQ(s.fileList->GetCount(), 4);
}

TEST_F(ZFileSelectorTest, TheDescriptionTypesBuildTheirControls) {
  ZInstalledRegistry installed;
  RegisterFileListBoxCreator(installed.registry);
  RegisterFileSelectorCreator(installed.registry);
  auto description = ParseDescription(R"(<panel><filelistbox/><fileselector/></panel>)");
  const size_t before = main->children.size();
  installed.registry.CreateChildren(*main, *description, false);
  ASSERT_EQ(main->children.size(), before + 2);
  auto* list = dynamic_cast<ZFileListBox*>(main->children[before]);
  auto* selector = dynamic_cast<ZFileSelector*>(main->children[before + 1]);
  ASSERT_NE(list, nullptr);
  ASSERT_NE(selector, nullptr);
  EXPECT_EQ(list->showDirectories, 0);
  EXPECT_EQ(list->showIcons, 1);
  EXPECT_EQ(list->itemHeight, ZFileListBox::kIconRowHeight);
  EXPECT_EQ(selector->options, 62);
  EXPECT_EQ(selector->rootWasEmpty, 1);
  EXPECT_EQ(selector->filter, nullptr);
}

}  // namespace
