// The product's skin as the GUI meets it: the built-in "Neon" style from the resource block,
// the standard icons and cursors, at the zooms of the editor.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "core/ZMemoryStream.h"
#include "core/ZModule.h"
#include "draw/ZFont.h"
#include "io/ZBuiltInResourceLibrary.h"
#include "platform/FloatingPointMode.h"
#include "product/ZProductArtwork.h"
#include "widgets/styles/ZTexturedStyle.h"

namespace {

// The item names of a tree, depth first, one line each.
void SkinOutline(const ZXMLItem& item, const std::string& indent, std::string& out) {
  for (const ZXMLItem* sub = item.FirstSubItem(); sub != nullptr; sub = sub->NextSibling()) {
    out += indent + sub->GetName().ToUtf8() + "\n";
    SkinOutline(*sub, indent + " ", out);
  }
}

void SkinImageIds(const ZXMLItem& item, std::set<std::string>& ids) {
  for (const ZXMLItem* sub = item.FirstSubItem(); sub != nullptr; sub = sub->NextSibling()) {
    const ZString id = sub->GetAttributeText(ZXMLKey("id"), ZString());
    if (sub->GetName() == ZString("image") && !id.IsEmpty()) ids.insert(id.ToUtf8());
    SkinImageIds(*sub, ids);
  }
}

class ZProductSkin : public testing::Test {
 protected:
  void SetUp() override {
    control_ = platform::GetFloatingPointControl();
    ZModuleAddRef("Lowdrift");
    module_ = ZModuleRegistry::FindAndAddRef("Lowdrift");
    ZFont::AddLibraryRef();
  }
  void TearDown() override {
    ZFont::ReleaseLibraryRef();
    ZModuleDecRef(module_);
    platform::SetFloatingPointControl(control_);
  }

  // The built-in style library, read from the block as the GUI reads it.
  static std::unique_ptr<ZResourceLibrary> BuiltInStyle() {
    ZResourceLibrary& block = ZBuiltInResourceLibrary::Get().GetLibrary();
    auto library = std::make_unique<ZResourceLibrary>();
    library->Load(*block.GetResourceStream(block.Find(ZString("zstyle"))));
    return library;
  }

  static std::unique_ptr<ZTexturedStyle> Neon(double zoom) {
    auto style = std::make_unique<ZTexturedStyle>();
    style->SetResources(BuiltInStyle());
    ZXMLItem settings(ZString("StyleConfiguration"));
    settings.SetAttribute(ZXMLKey("Resize"), ZVariant(zoom));
    style->ZStyle::ApplySettings(settings);
    style->Initialize(nullptr);
    return style;
  }

  uint32_t control_ = 0;
  ZModule* module_ = nullptr;
};

TEST_F(ZProductSkin, NeonInitialisesAtEveryEditorZoomWithEverySectionAlreadyWritten) {
  std::string written;
  SkinOutline(*BuiltInStyle(), "", written);
  for (const double zoom : {1.0, 1.5, 2.0}) {
    std::unique_ptr<ZTexturedStyle> style;
    ASSERT_NO_THROW(style = Neon(zoom)) << zoom;
    EXPECT_DOUBLE_EQ(style->GetZoom(), zoom);
    std::string read;
    SkinOutline(style->GetResources(), "", read);
    EXPECT_EQ(read, written) << "the reader added sections at zoom " << zoom;
    EXPECT_EQ(style->GetResources().GetAttributeText(ZXMLKey("name"), ZString()), ZString("Neon"));

    // The knob strip's alpha came from its delta stream: each frame's corner is clear and its
    // face opaque, the last frame as the first.
    const ZBitmap& strip = style->Description().knobs[0].image.states[0].images[0]->bitmap;
    const int32_t side = strip.Width();
    ASSERT_GT(side, 0);
    ASSERT_EQ(strip.Height() % side, 0);
    for (const int32_t frame : {0, strip.Height() / side - 1}) {
      const uint32_t* top = strip.Pixels() + int64_t{frame} * side * side;
      EXPECT_EQ(top[0] >> 24, 0u) << "frame " << frame << " at zoom " << zoom;
      EXPECT_EQ(top[side / 2 + int64_t{side / 2} * side] >> 24, 255u) << "frame " << frame;
    }
  }
}

TEST_F(ZProductSkin, EveryImageTheDescriptionNamesIsInTheLibrary) {
  const std::unique_ptr<ZResourceLibrary> library = BuiltInStyle();
  std::set<std::string> ids;
  SkinImageIds(*library, ids);
  const ZXMLItem* check = library->FindSubItem(ZString("controlcheckbox"));
  ASSERT_NE(check, nullptr);
  for (const char* key : {"iconon", "iconoff", "icongrayed"})
    ids.insert(check->GetAttributeText(ZXMLKey(key), ZString()).ToUtf8());
  for (const char* name : {"yes", "no", "notice", "question", "exclamation"})
    ids.insert(std::string("bitmap") + name);
  ids.insert("knobalpha");
  EXPECT_GT(ids.size(), 25u);
  for (const std::string& id : ids) EXPECT_TRUE(library->Has(ZString::FromUtf8(id))) << id;
}

TEST_F(ZProductSkin, EveryIconHasBothSizesAndEveryCursorDecodes) {
  ASSERT_EQ(ZStyle::StdImageData(), &kProductStdImages);
  // ScaleY(13): 13 takes the small set, 26 the large one.
  for (const double zoom : {1.0, 2.0}) {
    const std::unique_ptr<ZTexturedStyle> style = Neon(zoom);
    const int32_t side = style->ScaleY(13);
    for (int32_t i = 0; i < ZStyle::kStdAlphaMaskCount; ++i) {
      const ZAlphaMask* mask = style->GetStdAlphaMask(i, nullptr, 0);
      ASSERT_EQ(mask->Width(), side) << "icon " << i << " at zoom " << zoom;
      int32_t covered = 0;
      for (int64_t p = 0; p < int64_t{side} * side; ++p)
        covered += mask->Coverage()[p] > 128 ? 1 : 0;
      EXPECT_GT(covered, side / 2) << "icon " << i << " is blank at zoom " << zoom;
    }
  }
  const std::unique_ptr<ZTexturedStyle> style = Neon(1.0);
  for (int32_t i = 0; i < ZStyle::kCursorCount; ++i) {
    const ZCursorImage* cursor = style->GetStdCursor(i);
    EXPECT_EQ(cursor->width, 16) << "cursor " << i;
    EXPECT_EQ(cursor->height, 16) << "cursor " << i;
    EXPECT_EQ(cursor->alphaThreshold, 50) << "cursor " << i;
  }
}

}  // namespace
