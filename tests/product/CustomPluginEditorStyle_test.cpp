// The product's editor paints with a style in the configuration's main colours; without the
// style's resources there is no editor, and a warning box says why.

#include <gtest/gtest.h>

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

TEST_F(EditorStyle, TheConfigurationsColoursReplaceOnlyTheStylesColoursItNames) {
  producttest::HeldLibraryModule library;
  ZStyle plain;
  plain.Initialize(nullptr);
  producttest::Documented<> product{kStyleConfiguration};
  product->Initialize();
  ASSERT_TRUE(product->CreateEditor()) << shown;
  auto* view = dynamic_cast<ZEmbeddedEditor*>(product->GetPluginWindow());
  ASSERT_NE(view, nullptr);
  const ZStyle* style = view->Window().ownStyle;
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->StoredMainColors()[0], plain.StoredMainColors()[0]);
  EXPECT_EQ(style->StoredMainColors()[1], ZColor::FromHexString(ZString("102030FF")));
  EXPECT_EQ(style->StoredMainColors()[2], plain.StoredMainColors()[2]);
  EXPECT_EQ(style->StoredMainColors()[3], ZColor::FromHexString(ZString("FF9600FF")));
  EXPECT_NE(style->StoredMainColors()[1], plain.StoredMainColors()[1]);
  EXPECT_TRUE(shown.empty());
  product->Uninitialize();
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
