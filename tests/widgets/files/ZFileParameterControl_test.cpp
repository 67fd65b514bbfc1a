#include <gtest/gtest.h>

#include <string>

#include "core/ZPath.h"
#include "plugin/parameters/ZFileParameter.h"
#include "tests/widgets/files/ZFileWidgetsFixture.h"
#include "tests/widgets/lists/ZListFixture.h"
#include "widgets/controls/ZCheckBox.h"
#include "widgets/files/ZDirectoryTree.h"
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
    parameter.OnEdit.AddListener(&edits, &ZPostCounter::On<ZParameterEvent>);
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
