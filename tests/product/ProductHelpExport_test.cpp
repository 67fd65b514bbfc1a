// The product's editor writes its HTML help off screen, as the render tool asks it to.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <string>

#include "core/ZModule.h"
#include "editor/ZPluginEditorWindow.h"
#include "editor/presets/ZPluginPresetButton.h"
#include "gui/ZControl.h"
#include "gui/ZEmbeddedEditor.h"
#include "gui/ZHelpExportContext.h"
#include "modulation/ZLFO.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "product/CustomPlugin.h"
#include "tests/core/ZTempFolder.h"
#include "tests/core/ZTempHome.h"
#include "tests/gui/ZHelpExportRecorder.h"
#include "tests/product/ZProductTestDocuments.h"

namespace {

// Every file below root by its relative path, with its bytes.
std::map<std::string, std::string> Files(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[std::filesystem::relative(entry.path(), root).string()] =
        std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

// Where html holds a "<" or ">" that is no part of a well-formed tag, or npos.
size_t StrayAngleBracket(const std::string& html) {
  static const std::regex kTag(
      R"(^<(!DOCTYPE html|/?[A-Za-z][A-Za-z0-9]*(\s+[A-Za-z-]+(="[^"<>]*")?)*\s*/?)>)");
  for (size_t i = 0; i < html.size(); ++i) {
    if (html[i] == '>') return i;
    if (html[i] != '<') continue;
    std::smatch match;
    const std::string rest = html.substr(i, 400);
    if (!std::regex_search(rest, match, kTag)) return i;
    i += static_cast<size_t>(match.length(0)) - 1;
  }
  return std::string::npos;
}

// The product with its editor made, not open.
class ProductHelpExport : public ::testing::Test {
 protected:
  void SetUp() override {
    // The library's module holds the built-in style the editor's controls paint with.
    ZModuleAddRef("Lowdrift");
    module_ = ZModuleRegistry::FindAndAddRef("Lowdrift");
    ZAudioPlugin::ZLFO::Install();
    product_ = CreatePlugin(producttest::Context());
    product_->Initialize();
    ASSERT_TRUE(product_->CreateEditor());
    editor = dynamic_cast<ZEmbeddedEditor*>(product_->GetPluginWindow());
    ASSERT_NE(editor, nullptr);
  }
  void TearDown() override {
    if (product_ != nullptr) product_->Uninitialize();
    product_.reset();
    ZModuleDecRef(module_);
  }

  ZEmbeddedEditor* editor = nullptr;

 private:
  ZModule* module_ = nullptr;
  std::unique_ptr<ZAudioPlugin> product_;
};

TEST_F(ProductHelpExport, TwoRunsWriteTheSamePageAndPicturesWithANamedSectionPerHelpText) {
  const ZTempFolder folder;
  ASSERT_TRUE(editor->WriteHelp(folder.Native("first").c_str(), 1.0));
  ASSERT_TRUE(editor->WriteHelp(folder.Native("second").c_str(), 1.0));
  const auto first = Files(folder.Native("first"));
  EXPECT_EQ(first, Files(folder.Native("second")));

  const std::string page = first.at("index.html");
  EXPECT_NE(page.find("<link rel=\"stylesheet\" href=\"help.css\">"), std::string::npos);
  EXPECT_TRUE(first.count("help.css"));
  EXPECT_EQ(StrayAngleBracket(page), std::string::npos) << page.substr(StrayAngleBracket(page), 80);
  // The editor window is documented with its picture at least.
  EXPECT_NE(page.find("class=\"mainscreenshot\""), std::string::npos) << page;
  for (const auto& [name, bytes] : first) {
    if (name.rfind("images/", 0) == 0) {
      EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << name;
    }
  }
  // Every control that shows help text has a section that names it.
  const std::function<void(ZControl&)> check = [&](ZControl& control) {
    if (!control.helpText.IsEmpty() && control.IsShowing()) {
      const std::string id = control.id.ToUtf8();
      EXPECT_NE(page.find(id), std::string::npos) << id;
    }
    for (ZControl* child : control.children) check(*child);
  };
  check(editor->Window());
  // Each heading, the face's and the rack's, is a name a user knows: no bare number, no
  // "Param N"; the face's small sections keep their pictures.
  static const std::regex kHeading(R"(<h([1-6])>((?:.|\n)*?)</h\1>)");
  static const std::regex kMadeUp(R"(^(Param )?[0-9]+$)");
  int32_t headings = 0;
  for (auto it = std::sregex_iterator(page.begin(), page.end(), kHeading); it != std::sregex_iterator();
       ++it, ++headings) {
    const std::string inner = (*it)[2].str();
    const std::string name = std::regex_replace(std::regex_replace(inner, std::regex("<[^>]*>"), ""),
                                                std::regex(R"(^\s+|\s+$)"), "");
    EXPECT_FALSE(name.empty()) << inner;
    EXPECT_FALSE(std::regex_match(name, kMadeUp)) << inner;
    if ((*it)[1].str() == "6") EXPECT_NE(inner.find("<img"), std::string::npos) << inner;
  }
  EXPECT_GT(headings, 2 * 101);
  // The windows the editor's controls open are documented on the editor's own window system:
  // the presets windows in the page, the top bar's rack window after it with its pictures.
  EXPECT_NE(page.find("<div class=\"subwindow\">"), std::string::npos);
  EXPECT_NE(page.find("<h1>Rack</h1>"), std::string::npos);
  EXPECT_TRUE(first.count("images/Rack.png"));
  // Made for the export alone, none outlives it.
  auto* window = dynamic_cast<ZPluginEditorWindow*>(&editor->Window());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetRackWindow(), nullptr);
  EXPECT_TRUE(window->ownedWindows.empty());
  EXPECT_FALSE(editor->IsOpen());
}

// A closed editor has no window system for the windows its controls open: its sub-windows are
// left out and the export goes on.
TEST_F(ProductHelpExport, WithoutAWindowSystemTheSubWindowsAreLeftOut) {
  ZHelpExportRecorder recorder;
  ZHelpExportContext context;
  int32_t presetButtons = 0;
  const std::function<void(ZControl&)> exportAll = [&](ZControl& control) {
    presetButtons += dynamic_cast<ZPluginPresetButton*>(&control) != nullptr ? 1 : 0;
    EXPECT_NO_THROW(control.ExportHelp(context)) << control.id.ToUtf8();
    for (ZControl* child : control.children) exportAll(*child);
  };
  exportAll(editor->Window());
  EXPECT_GT(presetButtons, 0);
  EXPECT_TRUE(recorder.windows.empty());
}

}  // namespace
