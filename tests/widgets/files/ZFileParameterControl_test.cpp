#include <gtest/gtest.h>

#include <string>

#include "core/ZPath.h"
#include "plugin/parameters/ZFileParameter.h"
#include "tests/widgets/files/ZFileWidgetsFixture.h"
#include "tests/widgets/lists/ZListFixture.h"
#include "widgets/controls/ZCheckBox.h"
#include "widgets/files/ZDirectoryTree.h"
#include "widgets/files/ZFavoriteDirectories.h"
#include "widgets/files/ZFileParameterControl.h"
#include "widgets/files/ZFileSelector.h"
#include "widgets/files/ZPathSelector.h"

namespace {

class ZFileParameterControlTest : public ZFileWidgetsTest {
 protected:
  void SetUp() override {
    ZFileWidgetsTest::SetUp();
    for (const char* name : {"a.alg", "b.alg", "Sub/c.alg"}) folder.Put(name, "x");
  }
  void Make(int32_t form, const char* path) {
    ZFileParameter::Setup(parameter, nullptr, ZString("Algorithm"), ZString("Algorithm"),
                          ZString("Help"), ZString::FromUtf8(path), form, nullptr);
    parameter.BaseFolder = folder.Path();
    parameter.RefreshFileList();
    parameter.OnEdit().AddListener(&edits, &ZPostCounter::On<ZParameterEvent>);
  }

  // Outlive the controls, as a module's parameters do.
  ZFileParameter parameter;
  ZFileParameter inlined;
  ZPostCounter edits;
};

TEST_F(ZFileParameterControlTest, TheFolderListIsAFileSelectorThatSetsThePath) {
  Make(2, "b.alg");
  int32_t flags = -1;
  auto* selector = dynamic_cast<ZFileSelector*>(CreateFileParameterControl(parameter, *main, &flags));
  ASSERT_NE(selector, nullptr);
  EXPECT_EQ(flags, 3);
  EXPECT_EQ(selector->minClientSize.x, 400);
  EXPECT_EQ(parameter.GetControl(), dynamic_cast<ZParameterControl*>(selector));
  EXPECT_EQ(selector->fileList->GetSelectedName().ToUtf8(), "b.alg");
  auto* custom = dynamic_cast<ZCheckBox*>(selector->FindDescendant(ZString("CustomPath")));
  ASSERT_NE(custom, nullptr);
  EXPECT_NE(selector->FindDescendant(ZString("Favourites")), nullptr);
  selector->fileList->SetSelection(0, true);
  Tick();
  EXPECT_EQ(parameter.GetPath(), folder.Path("a.alg"));
  EXPECT_EQ(parameter.GetCurrentIndex(), 0);
  custom->Toggle();
  Tick();
  EXPECT_TRUE(parameter.CustomPath);
  delete selector;
  EXPECT_EQ(parameter.GetControl(), nullptr);
}

TEST_F(ZFileParameterControlTest, APathWithSelectShowsAndTakesThePathBelowTheBase) {
  Make(1, "Sub/c.alg");
  int32_t flags = -1;
  auto* path = dynamic_cast<ZPathSelector*>(CreateFileParameterControl(parameter, *main, &flags));
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(flags, 2) << "flags E ask for the wide layout by default";
  EXPECT_EQ(path->field->GetText().ToUtf8(), "Sub/c.alg");
  path->field->InsertChar(u'x');
  Tick();
  EXPECT_EQ(parameter.GetPath(), CombinePath(folder.Path(), path->field->GetText()));
  EXPECT_EQ(edits.Take(), 1);
}

TEST_F(ZFileParameterControlTest, APlainPathIsAnEditOrAnInlineField) {
  Make(0, "take.wav");
  parameter.ControlWidth = 321;
  auto* edit = dynamic_cast<ZEdit*>(CreateFileParameterControl(parameter, *main, nullptr));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->GetText().ToUtf8(), "take.wav");
  EXPECT_EQ(edit->minClientSize.x, 321);
  edit->SetText(ZString("other.wav"));
  edit->InsertChar(u'!');
  Tick();
  EXPECT_EQ(parameter.GetPath().ToUtf8(), edit->GetText().ToUtf8());
  EXPECT_EQ(edits.Take(), 1);

  ZFileParameter::Setup(inlined, nullptr, ZString("Sample"), ZString("Sample"), ZString(),
                        ZString("x"), 0, nullptr);
  inlined.Form |= ZFileParameter::kInlineField;
  int32_t flags = -1;
  EXPECT_EQ(CreateFileParameterControl(inlined, *main, &flags), nullptr);
  EXPECT_EQ(flags, 0);
  EXPECT_NE(dynamic_cast<ZEdit*>(main->primaryChild), nullptr);
}

}  // namespace

namespace {

TEST_F(ZFileParameterControlTest, DropsInsideTheBaseAreRelativeAndElsewhereCustom) {
  Make(2, "b.alg");
  folder.Put("Samples/x.alg", "x");
  folder.Put("Samplesmore/y.alg", "x");
  folder.Put("Samples/z.bad", "x");
  parameter.BaseFolder = folder.Path("Samples");
  parameter.PathValidator = [](const ZString& path) { return path.FindNoCase(ZString(".bad"), 0) < 0; };
  struct Case {
    std::string dropped;
    bool taken;
    bool custom;
    std::string path;
  } cases[] = {
      {folder.Native("Samples/x.alg"), true, false, "x.alg"},
      {folder.Native("Samples"), true, false, ""},
      // A name that only begins like the base, and the base's own parent, lie outside it.
      {folder.Native("Samplesmore/y.alg"), true, true, folder.Native("Samplesmore/y.alg")},
      {folder.Path().ToUtf8(), true, true, folder.Path().ToUtf8()},
      {folder.Native("Samples/none.alg"), false, true, folder.Path().ToUtf8()},
      // A path the parameter's validator rejects changes nothing.
      {folder.Native("Samples/z.bad"), false, true, folder.Path().ToUtf8()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DropPathOnFileParameter(parameter, ZString::FromUtf8(c.dropped)), c.taken) << c.dropped;
    EXPECT_EQ(parameter.CustomPath, c.custom) << c.dropped;
    EXPECT_EQ(parameter.GetPath().ToUtf8(), c.path) << c.dropped;
  }
}

TEST_F(ZFileParameterControlTest, TheFolderListTakesADroppedFileAsAChange) {
  Make(2, "b.alg");
  auto* selector = dynamic_cast<ZFileSelector*>(CreateFileParameterControl(parameter, *main, nullptr));
  ASSERT_NE(selector, nullptr);
  const int32_t before = edits.count;
  EXPECT_TRUE(selector->AcceptFiles({folder.Path("Sub/c.alg")}));
  EXPECT_EQ(parameter.GetPath().ToUtf8(), "Sub/c.alg");
  EXPECT_EQ(edits.count, before + 1);
  EXPECT_EQ(selector->fileList->GetSelectedName().ToUtf8(), "c.alg");
  EXPECT_FALSE(selector->AcceptFiles({folder.Path("missing.alg")}));
  delete selector;
}

TEST_F(ZFileParameterControlTest, FavouritesAreCreatedChosenAndDeleted) {
  Make(2, "Sub");
  const ZString file = folder.Path("FavoriteDirectories.xml");
  ZFavoriteDirectories favorites;
  favorites.Load(file);
  const auto texts = [&favorites, this] {
    std::vector<std::string> out;
    for (const auto& entry : favorites.MenuEntries(parameter.GetPath()))
      out.push_back(entry.id < 0 ? "-" : entry.text.ToUtf8() + "=" + std::to_string(entry.id));
    return out;
  };
  EXPECT_EQ(texts(), (std::vector<std::string>{"Create new favorite=10000"}));
  EXPECT_FALSE(ApplyFavoriteChoice(parameter, favorites, 10000, file));
  EXPECT_EQ(folder.Get("FavoriteDirectories.xml").find("<Dir Path=\"Sub\" Global=\"0\"/>") != std::string::npos, true);

  // A hand-edited file: a value-text favourite, an empty one, attributes of its own, and the
  // current path twice in another case.
  folder.Put("FavoriteDirectories.xml",
             "<FavoriteDirectories Note=\"mine\"><Dir Color=\"red\">/abs</Dir><Dir Path=\"\"/>"
             "<Dir Path=\"SUB\" Global=\"0\"/><Other/><Dir Path=\"sub\" Global=\"1\" Icon=\"3\"/>"
             "</FavoriteDirectories>");
  favorites.Load(file);
  EXPECT_EQ(texts(), (std::vector<std::string>{"/abs=0", "default=1", "SUB=2", "sub=3", "-",
                                                "Delete this favorite=10000"}));
  EXPECT_EQ(favorites.Find(ZString("sUb")), 3);
  EXPECT_TRUE(ApplyFavoriteChoice(parameter, favorites, 3, file));
  EXPECT_TRUE(parameter.CustomPath);
  EXPECT_EQ(parameter.GetPath().ToUtf8(), "sub");
  EXPECT_TRUE(ApplyFavoriteChoice(parameter, favorites, 1, file));
  EXPECT_FALSE(parameter.CustomPath);
  EXPECT_EQ(parameter.GetPath().ToUtf8(), "");
  EXPECT_FALSE(ApplyFavoriteChoice(parameter, favorites, -1, file));

  // Deleting removes the last equal favourite and keeps everything else of the file.
  parameter.SetPath(ZString("Sub"));
  EXPECT_FALSE(ApplyFavoriteChoice(parameter, favorites, 10000, file));
  ZFavoriteDirectories reread;
  reread.Load(file);
  ASSERT_EQ(reread.Favorites().size(), 3u);
  EXPECT_EQ(reread.Favorites()[0].path.ToUtf8(), "/abs");
  EXPECT_EQ(reread.Favorites()[2].path.ToUtf8(), "SUB");
  const std::string text = folder.Get("FavoriteDirectories.xml");
  for (const char* kept : {"Note=\"mine\"", "Color=\"red\"", "<Other"})
    EXPECT_NE(text.find(kept), std::string::npos) << kept;
  EXPECT_EQ(text.find("Icon"), std::string::npos);

  // An unreadable file offers only the creation.
  folder.Put("FavoriteDirectories.xml", "\x01\x02 not xml");
  reread.Load(file);
  EXPECT_TRUE(reread.Favorites().empty());
}

}  // namespace
