#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/widgets/dialogs/ZModalScriptFixture.h"
#include "tests/widgets/styles/ZTexturedStyleFixture.h"
#include "widgets/styles/ZCaptionBar.h"

namespace {

using ZCaptionBarLayout = ZModalScriptTest<ZControl>;

TEST_F(ZCaptionBarLayout, AWindowNarrowerThanItsTitleOpensWithoutBouncingTheTitleArea) {
  ZTexturedStyle style;
  style.SetResources(StyleLibrary(std::string("<style>") + kTestStyleFonts + kTestCheckIcons + "</style>"));
  style.Initialize(module.get());
  auto window = std::make_unique<ZControl>(module->RootControl(), ZString("narrow"));
  window->InitAsWindow(nullptr, ZString("A title wider than the empty window"), false, {0, 0}, {0, 0}, false);
  window->SetOwnStyle(&style);
  bool titled = false;
  Script({[&](ZControl& shown) {
    titled = shown.FindDescendant(ZString("Dummy")) != nullptr;
    shown.EndModal(2);
  }});
  EXPECT_EQ(window->ShowModal(), 2);
  EXPECT_TRUE(titled);
}

}  // namespace
