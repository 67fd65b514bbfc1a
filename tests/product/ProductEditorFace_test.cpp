// The product's editor builds its own face from the configuration's layouts: both variants,
// every public control bound to its multiparameter, each section with its switch and presets.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/ZModule.h"
#include "core/ZVariant.h"
#include "draw/ZBitmap.h"
#include "draw/ZImageCache.h"
#include "editor/ZEditorControlLink.h"
#include "editor/ZPluginEditorWindow.h"
#include "core/ZEvent.h"
#include "gui/ZEmbeddedEditor.h"
#include "gui/ZGuiPlatform.h"
#include "gui/fake/ZFakeWindowServices.h"
#include "io/ZXMLItem.h"
#include "modulation/ZLFO.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/multiparameters/ZMultiParameter.h"
#include "product/CustomPlugin.h"
#include "product/ZProductLayouts.h"
#include "tests/ZTestPaths.h"
#include "tests/core/ZTempFolder.h"
#include "tests/product/ZHostTick.h"
#include "tests/product/ZProductTestDocuments.h"
#include "widgets/skin/ZSkinSelector.h"
#include "widgets/skin/ZSkinText.h"

namespace {

constexpr int32_t kFacePublicControls = 101;

class ProductEditorFace : public ::testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override {
    // The library's module holds the built-in style the editor paints with.
    ZModuleAddRef("Lowdrift");
    module = ZModuleRegistry::FindAndAddRef("Lowdrift");
    ZAudioPlugin::ZLFO::Install();
    product = CreatePlugin(producttest::Context());
    product->Initialize();
    ZXMLItem global;
    product->LoadGlobalConfiguration(global, false);
    global.SetAttribute(ZXMLKey("GUI"), ZVariant(GetParam()));
    product->SaveGlobalConfiguration(global);
    ASSERT_TRUE(product->CreateEditor());
    auto* editor = dynamic_cast<ZEmbeddedEditor*>(product->GetPluginWindow());
    ASSERT_NE(editor, nullptr);
    window = dynamic_cast<ZPluginEditorWindow*>(&editor->Window());
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    if (product != nullptr) product->Uninitialize();
    product.reset();
    ZModuleDecRef(module);
  }
  ZMultiParameter& Multi(int32_t number) const {
    return producttest::Multi(*product, number);
  }
  // The editor opened in a host's window on the scripted window system; null when it did not.
  ZEmbeddedEditor* OpenInHostWindow() {
    auto* editor = dynamic_cast<ZEmbeddedEditor*>(product->GetPluginWindow());
    const std::shared_ptr<ZGuiPlatform> shared = platform;
    editor->SetPlatformSource([shared] { return shared; });
    return editor->Open(fake->AddForeignWindow({0, 0, 3999, 2999}, 0)) ? editor : nullptr;
  }

  std::shared_ptr<ZFakeWindowServices> fake = std::make_shared<ZFakeWindowServices>();
  std::shared_ptr<ZGuiPlatform> platform = std::make_shared<ZGuiPlatform>(fake);
  ZModule* module = nullptr;
  std::unique_ptr<ZAudioPlugin> product;
  ZPluginEditorWindow* window = nullptr;
};

TEST_P(ProductEditorFace, EveryPublicMultiParameterHasAControlThatShowsItsHelp) {
  EXPECT_EQ(window->guiIndex, GetParam());
  ASSERT_GE(product->MultiParameterList.size(), size_t(kFacePublicControls));
  std::set<const ZControl*> bound;
  for (int32_t n = 1; n <= kFacePublicControls; ++n) {
    ZMultiParameter& mp = Multi(n);
    ASSERT_EQ(mp.EditorControls.size(), 1u) << "multiparameter " << n;
    auto* link = dynamic_cast<ZEditorControlLink*>(mp.EditorControls.front());
    ASSERT_NE(link, nullptr) << n;
    const ZControl& control = link->Control();
    EXPECT_EQ(control.id.ToUtf8(), std::to_string(n));
    EXPECT_EQ(control.helpText.ToUtf8(), mp.GetHelpText().ToUtf8()) << n;
    EXPECT_TRUE(bound.insert(&control).second) << n;
  }
  // Every control lies inside the face's picture, in design units.
  ASSERT_EQ(window->mainImage.Count(), 1);
  const ZPoint design{window->mainImage.Get(0)->Width(), window->mainImage.Get(0)->Height()};
  for (const auto& placement : window->placements) {
    EXPECT_GE(placement.rect.x1, 0) << placement.control->id.ToUtf8();
    EXPECT_GE(placement.rect.y1, 0) << placement.control->id.ToUtf8();
    EXPECT_LT(placement.rect.x2, design.x) << placement.control->id.ToUtf8();
    EXPECT_LT(placement.rect.y2, design.y) << placement.control->id.ToUtf8();
  }
}

// No control of the face hides part of another. Labels are left out: a caption may lie on its
// button, and pointer presses pass through labels.
TEST_P(ProductEditorFace, TheControlsLieApart) {
  std::vector<const ZPluginEditorWindow::Placement*> controls;
  for (const auto& placement : window->placements)
    if (dynamic_cast<ZSkinText*>(placement.control) == nullptr) controls.push_back(&placement);
  const auto name = [](const ZPluginEditorWindow::Placement& p) {
    return p.control->id.ToUtf8() + " at " + std::to_string(p.rect.x1) + "," +
           std::to_string(p.rect.y1);
  };
  for (size_t i = 0; i < controls.size(); ++i) {
    for (size_t j = i + 1; j < controls.size(); ++j) {
      const ZEditorPlacement& a = controls[i]->rect;
      const ZEditorPlacement& b = controls[j]->rect;
      EXPECT_FALSE(a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2)
          << name(*controls[i]) << " and " << name(*controls[j]);
    }
  }
}

// The panels the face's background draws, as its recipe row lists them ("panels=x,y,w,h/...").
std::vector<ZEditorPlacement> BoardPanels(const std::string& background) {
  std::ifstream recipes(std::string(kSkinFolder) + "/Recipes.txt");
  std::vector<ZEditorPlacement> panels;
  for (std::string line; std::getline(recipes, line);) {
    std::istringstream row(line);
    std::string kind, name, word;
    if (!(row >> kind >> name) || kind != "product" || name != background) continue;
    while (row >> word) {
      if (word.rfind("panels=", 0) != 0) continue;
      std::replace(word.begin(), word.end(), ',', ' ');
      std::replace(word.begin(), word.end(), '/', ' ');
      std::istringstream numbers(word.substr(7));
      for (int32_t x, y, w, h; numbers >> x >> y >> w >> h;)
        panels.push_back({x, y, x + w - 1, y + h - 1});
    }
  }
  return panels;
}

// The background frames the layout: every panel it draws holds a control wholly, so none
// stands empty (a label alone does not count).
TEST_P(ProductEditorFace, EveryPanelOfTheBackgroundHoldsAControl) {
  const std::vector<ZEditorPlacement> panels =
      BoardPanels(GetParam() == 0 ? "3D_plugin" : "2D_plugin");
  ASSERT_GT(panels.size(), 8u);
  const auto& placed = window->placements;
  for (const ZEditorPlacement& panel : panels) {
    const bool held = std::any_of(placed.begin(), placed.end(), [&](const auto& p) {
      return dynamic_cast<ZSkinText*>(p.control) == nullptr && p.rect.x1 >= panel.x1 &&
             p.rect.y1 >= panel.y1 && p.rect.x2 <= panel.x2 && p.rect.y2 <= panel.y2;
    });
    EXPECT_TRUE(held) << "the panel at " << panel.x1 << "," << panel.y1;
  }
}

// A label wider than its field is cut short (a word that does not fit is dropped from the
// line), so every label fits at the scales a window is drawn at.
TEST_P(ProductEditorFace, EveryLabelFitsItsFieldAtEveryScale) {
  int32_t labels = 0;
  for (const auto& placement : window->placements) {
    auto* label = dynamic_cast<ZSkinText*>(placement.control);
    if (label == nullptr) continue;
    ++labels;
    const int32_t field = placement.rect.x2 - placement.rect.x1 + 1;
    for (const double scale : {1.0, 1.5, 2.0, 3.0}) {
      label->TextStyle().ApplyScale(scale, scale);
      EXPECT_LE(label->TextStyle().Font().GetTextWidth(label->GetText()), scale * field)
          << label->GetText().ToUtf8() << " at " << placement.rect.x1 << ","
          << placement.rect.y1 << ", scale " << scale;
    }
  }
  EXPECT_GT(labels, 70);
}

// Every switch of the face draws its picture in its own proportions at 1x and 2x: the frame that
// the paint picks for the switch's width, stretched to that width, is the switch's height to
// the pixel. An image made for another aspect would be squeezed, its label smeared.
TEST_P(ProductEditorFace, EverySwitchKeepsThePicturesProportions) {
  int32_t switches = 0;
  for (const ZPluginEditorWindow::Placement& placement : window->placements) {
    auto* selector = dynamic_cast<ZSkinSelector*>(placement.control);
    if (selector == nullptr) continue;
    ZSkinKnob::Look& look = selector->MutableLook();
    ZImageVariants& frames = look.slots[ZSkinKnob::kFrames];
    if (frames.Count() == 0) continue;
    ++switches;
    const int32_t width = placement.rect.x2 - placement.rect.x1 + 1;
    const int32_t height = placement.rect.y2 - placement.rect.y1 + 1;
    for (const int32_t scale : {1, 2}) {
      const ZBitmap* picture = ZImageCache::SelectSizeVariant(frames, width * scale, true);
      ASSERT_NE(picture, nullptr);
      const double frameHeight = double(picture->Height()) / std::max(look.frameCount, 1);
      EXPECT_NEAR(frameHeight * width * scale / picture->Width(), height * scale, 1.0)
          << selector->id.ToUtf8() << " at " << placement.rect.x1 << "," << placement.rect.y1
          << ", " << scale << "x: " << picture->Width() << " x " << frameHeight << " for "
          << width * scale << " x " << height * scale;
    }
  }
  EXPECT_GT(switches, 10);
}

TEST_P(ProductEditorFace, EachPresetScopeHasItsArrowsAndPresetButtonAndTheTopBarIsWhole) {
  std::multiset<std::string> words;
  for (const ZControl* child : window->children) words.insert(child->id.ToUtf8());
  for (const char* word : {"presetprev", "presetnext"}) EXPECT_EQ(words.count(word), 9u) << word;
  // One preset button per scope and the top bar's own.
  EXPECT_EQ(words.count("presets"), 10u);
  for (const char* word : {"a", "b", "copyab", "undo", "redo", "bypass", "gui", "help", "menu", "rack", "random"}) {
    EXPECT_EQ(words.count(word), 1u) << word;
  }
}

// The face drawn off screen is the reviewed picture, pixel for pixel, at 1x and 2x. After an
// intended change: scripts/render --screenshot FILE [--scale 2] with "GUI" 0 or 1, looked at, and
// copied over the picture.
// The screenshot of variant (-1: the user's) at 1x and 2x against the reviewed pictures of
// variant shown.
void ExpectReviewedPictures(ZEmbeddedEditor& editor, int32_t variant, int32_t shown) {
  const ZTempFolder folder;
  for (const int scale : {1, 2}) {
    const std::string name = "editor-gui" + std::to_string(shown) + "-" + std::to_string(scale) + "x.png";
    ASSERT_TRUE(editor.WriteScreenshot(folder.Native(name).c_str(), scale, variant));
    ZBitmap drawn;
    ZBitmap reviewed;
    drawn.LoadPNG(ZString::FromUtf8(folder.Native(name)));
    reviewed.LoadPNG(ZString::FromUtf8(std::string(kTestData) + "/editor/" + name));
    ASSERT_EQ(drawn.Width(), reviewed.Width()) << name;
    ASSERT_EQ(drawn.Height(), reviewed.Height()) << name;
    const size_t count = size_t(drawn.Width()) * size_t(drawn.Height());
    EXPECT_TRUE(std::equal(drawn.Pixels(), drawn.Pixels() + count, reviewed.Pixels())) << name;
  }
}

TEST_P(ProductEditorFace, TheFaceMatchesItsReviewedPictures) {
  auto* editor = dynamic_cast<ZEmbeddedEditor*>(product->GetPluginWindow());
  ExpectReviewedPictures(*editor, -1, GetParam());
}

// A screenshot of the other variant draws it at its own design size and leaves the user's
// choice, the window's size and its controls as they were.
TEST_P(ProductEditorFace, AScreenshotOfTheOtherVariantLeavesTheUsersFace) {
  auto* editor = dynamic_cast<ZEmbeddedEditor*>(product->GetPluginWindow());
  const ZPoint size = window->size;
  const size_t controls = window->placements.size();
  const int32_t other = 1 - GetParam();
  ExpectReviewedPictures(*editor, other, other);
  EXPECT_EQ(window->size, size);
  EXPECT_EQ(window->guiIndex, GetParam());
  EXPECT_EQ(window->placements.size(), controls);
  ZXMLItem global;
  product->LoadGlobalConfiguration(global, false);
  EXPECT_EQ(global.GetAttributeText(ZXMLKey("GUI"), ZString()), ZString::FromCString(std::to_string(GetParam()).c_str()));
  const ZTempFolder folder;
  EXPECT_FALSE(editor->WriteScreenshot(folder.Native("none.png").c_str(), 1.0, 2));
  EXPECT_FALSE(std::filesystem::exists(folder.Native("none.png")));
  EXPECT_EQ(window->guiIndex, GetParam());
}

// The face opened in a host's window on a scripted window system follows the host's size at
// every scale and a GUI switch: each time the frame is the window's size and every control lies
// inside it.
TEST_P(ProductEditorFace, TheFaceFollowsEveryScaleAndEveryResizePath) {
  ZEmbeddedEditor* editor = OpenInHostWindow();
  ASSERT_NE(editor, nullptr);
  const ZCachedImage* face = window->mainImage.Get(window->mainImage.Count() - 1);
  const ZPoint design{face->Width(), face->Height()};
  const auto expectPlaced = [&](const std::string& path) {
    editor->Tick();
    ASSERT_FALSE(fake->Frames().empty()) << path;
    EXPECT_EQ(fake->Frames().back().width, window->size.x) << path;
    EXPECT_EQ(fake->Frames().back().height, window->size.y) << path;
    for (const ZControl* child : window->children) {
      if (child->size.x <= 0 || child->size.y <= 0) continue;
      EXPECT_GE(child->position.x, 0) << path << " " << child->id.ToUtf8();
      EXPECT_GE(child->position.y, 0) << path << " " << child->id.ToUtf8();
      EXPECT_LE(child->position.x + child->size.x, window->size.x) << path << " " << child->id.ToUtf8();
      EXPECT_LE(child->position.y + child->size.y, window->size.y) << path << " " << child->id.ToUtf8();
    }
  };
  for (const double scale : {0.5, 0.75, 1.0, 1.5, 2.0}) {
    const std::string path = "host size x" + std::to_string(scale);
    editor->Resize(int32_t(std::lround(design.x * scale)), int32_t(std::lround(design.y * scale)));
    EXPECT_NEAR(window->ChildScale(), scale, 0.01) << path;
    expectPlaced(path);
  }
  editor->Resize(design.x, design.y);
  for (const int32_t variant : {1 - GetParam(), GetParam()}) {
    window->PostGUISwitch();
    ZEventQueue::Global().ExecutePendingEvents();
    EXPECT_EQ(window->guiIndex, variant);
    expectPlaced("GUI switch to " + std::to_string(variant));
  }
  editor->Close();
}

// A change of the scale the window is shown at, read again on the host's content scale, gives
// the window that many times its size, and the scale back restores the size exactly, going up
// past the screen's size or down alike.
TEST_P(ProductEditorFace, AContentScaleAndBackRestoresTheSize) {
  ZEmbeddedEditor* editor = OpenInHostWindow();
  ASSERT_NE(editor, nullptr);
  const auto sizeOf = [&] {
    ZPoint size;
    editor->GetSize(size.x, size.y);
    return size;
  };
  std::optional<uint32_t>& dpi = fake->Get(platform->System().GetNativeHandle(*window)).dpi;
  const auto showAt = [&](double scale) {
    dpi = uint32_t(std::lround(96 * scale));
    editor->RefreshContentScale();
  };
  for (const double scale : {2.0, 0.5, 1.5, 0.75}) {
    SCOPED_TRACE(scale);
    showAt(1.0);
    editor->Resize(1000, 600);
    showAt(scale);
    const ZPoint scaled{int32_t(std::lround(1000 * scale)), int32_t(std::lround(600 * scale))};
    EXPECT_EQ(sizeOf(), scaled);
    editor->Tick();
    EXPECT_EQ(fake->Frames().back().width, window->size.x);
    showAt(1.0);
    const ZPoint unscaled{1000, 600};
    EXPECT_EQ(sizeOf(), unscaled);
  }
  // A GUI switch after them keeps the size too.
  window->PostGUISwitch();
  ZEventQueue::Global().ExecutePendingEvents();
  const ZPoint unscaled{1000, 600};
  EXPECT_EQ(sizeOf(), unscaled);
  EXPECT_EQ(window->size, unscaled);
  editor->Close();
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, ProductEditorFace, ::testing::Values(0, 1));

TEST(ProductLayouts, FrameCountsComeFromTheArtworkUnlessStated) {
  EXPECT_EQ(ProductImageFrameCount(ZString("3D_Knob01bar")), 41);
  EXPECT_EQ(ProductImageFrameCount(ZString("2d_selcab")), 4);
  EXPECT_EQ(ProductImageFrameCount(ZString("nothing")), 0);
  ZXMLItem root(ZString("plugin"));
  root.SetAttribute(ZXMLKey("GUICount"), ZVariant(2));
  ZXMLItem& gui = *root.AddSubItem(ZString("GUI1"));
  const auto add = [&](const char* image, const char* count) {
    ZXMLItem& control = *gui.AddSubItem(ZString("control"));
    control.SetAttribute(ZXMLKey("image"), ZVariant(ZString::FromCString(image)));
    if (count != nullptr) control.SetAttribute(ZXMLKey("count"), ZVariant(ZString::FromCString(count)));
    return &control;
  };
  ZXMLItem* strip = add("2D_K1ARCRed", nullptr);
  ZXMLItem* stated = add("2D_K1ARCRed", "7");
  ZXMLItem* single = add("2D_plugin", nullptr);
  ZXMLItem* foreign = add("other", nullptr);
  CompleteLayoutFrameCounts(root);
  EXPECT_EQ(strip->GetAttributeText(ZXMLKey("count"), ZString()).ToUtf8(), "41");
  EXPECT_EQ(stated->GetAttributeText(ZXMLKey("count"), ZString()).ToUtf8(), "7");
  EXPECT_FALSE(single->HasAttribute(ZXMLKey("count")));
  EXPECT_FALSE(foreign->HasAttribute(ZXMLKey("count")));
}

}  // namespace
