#pragma once
// The product as a host starts it, with its editor made by the product and opened in a host's
// window on the scripted window system, as a host's view opens it.

#include <gtest/gtest.h>

#include <memory>

#include "core/ZModule.h"
#include "editor/ZPluginEditorWindow.h"
#include "gui/ZEmbeddedEditor.h"
#include "gui/ZGuiPlatform.h"
#include "gui/fake/ZFakeWindowServices.h"
#include "modulation/ZLFO.h"
#include "product/CustomPlugin.h"
#include "tests/product/ZProductTestDocuments.h"

class ZHostedProductEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    // The library's module holds the built-in style the editor paints with.
    ZModuleAddRef("Lowdrift");
    module_ = ZModuleRegistry::FindAndAddRef("Lowdrift");
    product_ = producttest::StartProduct();
    ASSERT_NE(product_, nullptr);
    ASSERT_TRUE(product_->CreateEditor());
    editor_ = dynamic_cast<ZEmbeddedEditor*>(product_->GetPluginWindow());
    ASSERT_NE(editor_, nullptr);
    const std::shared_ptr<ZGuiPlatform> shared = platform_;
    editor_->SetPlatformSource([shared] { return shared; });
    ASSERT_TRUE(editor_->Open(fake_->AddForeignWindow({0, 0, 1999, 1499}, 0)));
    root_ = dynamic_cast<ZPluginEditorWindow*>(&editor_->Window());
    ASSERT_NE(root_, nullptr);
  }
  void TearDown() override {
    if (editor_ != nullptr) editor_->Close();
    if (product_ != nullptr) product_->Uninitialize();
    product_.reset();
    ZModuleDecRef(module_);
  }

  std::shared_ptr<ZFakeWindowServices> fake_ = std::make_shared<ZFakeWindowServices>();
  std::shared_ptr<ZGuiPlatform> platform_ = std::make_shared<ZGuiPlatform>(fake_);
  ZModule* module_ = nullptr;
  std::unique_ptr<CustomPlugin> product_;
  ZEmbeddedEditor* editor_ = nullptr;
  ZPluginEditorWindow* root_ = nullptr;
};
