// The product's editor paints with a style in the configuration's main colours; without the
// style's resources there is no editor, and a warning box says why.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "draw/ZColor.h"
#include "editor/ZPluginEditorWindow.h"
#include "gui/ZEmbeddedEditor.h"
#include "gui/ZStyle.h"
#include "platform/WarningBox.h"
#include "product/CustomPlugin.h"
#include "tests/product/ZProductTestDocuments.h"

namespace {

constexpr const char* kStyleConfiguration =
    R"(<plugin multi="1" Background="3D_plugin" color1="102030FF" color3="FF9600FF"/>)";

class EditorStyle : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = platform::SetWarningBoxPresenter([this](const std::string& text) { shown = text; });
    ZAudioPlugin::ZLFO::Install();
  }
  void TearDown() override { platform::SetWarningBoxPresenter(previous); }

  platform::WarningBoxPresenter previous;
  std::string shown;
};

// The main colours of the editor's style, made by the product for a configuration with the
// library's module held for the product's life alone.
std::array<uint32_t, 5> EditorColours(const char* configuration, std::string& shown) {
  producttest::HeldLibraryModule library;
  producttest::Documented<> product{configuration};
  product->Initialize();
  std::array<uint32_t, 5> colours{};
  EXPECT_TRUE(product->CreateEditor()) << shown;
  auto* view = dynamic_cast<ZEmbeddedEditor*>(product->GetPluginWindow());
  const ZStyle* style = view != nullptr ? view->Window().GetStyle() : nullptr;
  EXPECT_NE(style, nullptr);
  if (style != nullptr) colours = style->StoredMainColors();
  product->Uninitialize();
  return colours;
}

TEST_F(EditorStyle, TheConfigurationsColoursReplaceOnlyTheStylesColoursItNames) {
  const std::array<uint32_t, 5> own = EditorColours(R"(<plugin multi="1" Background="3D_plugin"/>)", shown);
  const std::array<uint32_t, 5> configured = EditorColours(kStyleConfiguration, shown);
  EXPECT_EQ(configured[0], own[0]);
  EXPECT_EQ(configured[1], ZColor::FromHexString(ZString("102030FF")));
  EXPECT_EQ(configured[2], own[2]);
  EXPECT_EQ(configured[3], ZColor::FromHexString(ZString("FF9600FF")));
  EXPECT_NE(configured[1], own[1]);
  EXPECT_TRUE(shown.empty());
}

TEST_F(EditorStyle, WithoutTheStylesResourcesThereIsNoEditorAndAWarningSaysSo) {
  producttest::Documented<> product{kStyleConfiguration};
  product->Initialize();
  EXPECT_FALSE(product->CreateEditor());
  EXPECT_EQ(product->GetPluginWindow(), nullptr);
  EXPECT_EQ(shown.rfind("Could not load the required resources.", 0), 0u) << shown;
  product->Uninitialize();
}

}  // namespace
