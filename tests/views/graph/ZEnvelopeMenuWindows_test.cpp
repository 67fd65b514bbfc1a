#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dsp/curves/ZEnvelope.h"
#include "tests/widgets/files/ZFileWidgetsFixture.h"
#include "views/graph/ZEnvelopeGraph.h"
#include "views/graph/ZEnvelopeGraphMenu.h"
#include "views/graph/ZExpressionDialog.h"
#include "views/graph/ZGraphEditor.h"
#include "views/graph/ZSampleLevelAnalyzer.h"
#include "views/shapes/ZStepSequence.h"
#include "widgets/controls/ZCheckBox.h"
#include "widgets/controls/ZPanel.h"
#include "widgets/dialogs/ZFileDialog.h"
#include "widgets/files/ZFileSelector.h"

namespace {

// The menu's entries with no window set installed, answered on the real modal loops.
class ZEnvelopeMenuWindowsTest : public ZFileWidgetsTest {
 protected:
  void SetUp() override {
    ZFileWidgetsTest::SetUp();
    editor = new ZGraphEditor(main, ZString("Graph"));
    editor->AddLayer(graph, true);
    SetPoints({{0.0, 0.2}, {1.0, 0.4}});
    menu = std::make_unique<ZEnvelopeGraphMenu>(*editor, graph, ZPoint{10, 10},
                                                std::vector<int32_t>{0, 1}, true);
  }
  void TearDown() override {
    menu.reset();
    ZFileWidgetsTest::TearDown();
  }
  ZEnvelope& Env() { return *graph.Envelope; }
  void SetPoints(std::initializer_list<std::pair<double, double>> points) {
    Env().RemoveAllPoints();
    for (const auto& [x, y] : points) Env().AppendPoint(std::make_unique<ZControlPoint>(x, y, 0.0));
    Env().Update();
  }
  // A file window opened on the temporary folder.
  ZFileDialog& InFolder(ZControl& window) {
    auto& dialog = dynamic_cast<ZFileDialog&>(window);
    dialog.selector->SetRootPath(folder.Path(), false);
    return dialog;
  }

  ZEnvelopeGraph graph;
  ZGraphEditor* editor = nullptr;
  std::unique_ptr<ZEnvelopeGraphMenu> menu;
};

TEST_F(ZEnvelopeMenuWindowsTest, CsvExportAndImportRunTheFileWindow) {
  std::string title;
  Script({[&](ZControl& window) {
    ZFileDialog& dialog = InFolder(window);
    title = dialog.titleText.ToUtf8();
    dialog.nameField->SetText(ZString("curve"));
    dialog.OnOk(nullptr);
  }});
  menu->OnExportCSV(nullptr);
  EXPECT_EQ(title, "Export a CSV file");
  ASSERT_EQ(folder.Get("curve.csv"), "0.000000;0.200000\r\n1.000000;0.400000\r\n");

  // Import with "Replace existing points" switched off in the window's extra area.
  int8_t shownReplace = -1;
  Script({[&](ZControl& window) {
    ZFileDialog& dialog = InFolder(window);
    ASSERT_FALSE(dialog.customPanel->children.empty());
    auto* replace = dynamic_cast<ZCheckBox*>(dialog.customPanel->children.front());
    ASSERT_NE(replace, nullptr);
    shownReplace = replace->GetState();
    replace->SetState(ZCheckStateRef::Of(0));
    ZFileListBox& list = *dialog.selector->fileList;
    for (int32_t i = 0; i < list.GetCount(); ++i)
      if (list.GetEntry(i)->name.ToUtf8() == "curve.csv") list.SetSelection(i, false);
    dialog.OnFileSelected(nullptr);
    dialog.OnOk(nullptr);
  }});
  menu->OnImportCSV(nullptr);
  EXPECT_EQ(shownReplace, 1);
  EXPECT_EQ(Env().GetPointCount(), 4);

  // Cancel changes nothing.
  Script({[](ZControl& window) { dynamic_cast<ZFileDialog&>(window).cancelButton->Click({}); }});
  menu->OnImportCSV(nullptr);
  EXPECT_EQ(Env().GetPointCount(), 4);
  EXPECT_EQ(stepsRun, 3u);
}

TEST_F(ZEnvelopeMenuWindowsTest, ExpressionAndAnalysisOpenTheirWindowsOverTheLayer) {
  ZEnvelopeGraph* shownLayer = nullptr;
  Script({[&](ZControl& window) {
    auto& dialog = dynamic_cast<ZExpressionDialog&>(window);
    shownLayer = &dialog.Layer;
    dialog.SetText(ZString("x"));
    dialog.okButton->Click({});
  }});
  menu->OnExpressionEvaluator(nullptr);
  EXPECT_EQ(shownLayer, &graph);
  EXPECT_EQ(Env().GetPointCount(), 16);

  shownLayer = nullptr;
  Script({[&](ZControl& window) {
    auto& analyzer = dynamic_cast<ZSampleLevelAnalyzer&>(window);
    shownLayer = &analyzer.Layer;
    analyzer.EndModal(1);
  }});
  menu->OnAnalyseAudio(nullptr);
  EXPECT_EQ(shownLayer, &graph);
  EXPECT_EQ(stepsRun, 2u);
}

TEST_F(ZEnvelopeMenuWindowsTest, TheStepSequencerEditsOverTheEnvelopesRange) {
  Env().MinY = -2.0;
  Env().MaxY = 3.0;
  Env().StepDefault = 0.5;
  double shownMin = 0.0, shownMax = 0.0, shownDefault = 0.0;
  Script({[&](ZControl& window) {
    auto& editor = dynamic_cast<ZStepSequence&>(window);
    shownMin = editor.GetLayer().Minimum;
    shownMax = editor.GetLayer().Maximum;
    shownDefault = editor.GetLayer().DefaultValue;
    editor.EndModal(1);
  }});
  menu->OnStepSequencer(nullptr);
  EXPECT_EQ(shownMin, -2.0);
  EXPECT_EQ(shownMax, 3.0);
  EXPECT_EQ(shownDefault, 0.5);
  ASSERT_EQ(Env().GetPointCount(), 9);
  EXPECT_EQ(Env().GetPoint(8).y, 0.5);
  EXPECT_EQ(menu->modalResult, 1);
}

}  // namespace
