#include <gtest/gtest.h>

#include "core/ZModule.h"
#include "io/ZBuiltInResourceLibrary.h"
#include "platform/FloatingPointMode.h"
#include "product/ZProductDocuments.h"

namespace {

TEST(ZProductResources, TheBuiltInLibraryHoldsTheNeonStyleAsALibraryOfItsOwn) {
  const uint32_t control = platform::GetFloatingPointControl();
  ZModuleAddRef("Lowdrift");
  ZModule* module = ZModuleRegistry::FindAndAddRef("Lowdrift");
  ZResourceLibrary& library = ZBuiltInResourceLibrary::Get().GetLibrary();
  ASSERT_FALSE(ZBuiltInResourceLibrary::Get().IsEmpty());
  ZResourceLibrary::Resource* style = library.Find("zstyle");
  EXPECT_FALSE(style->IsCompressed());
  // Read in place from the block the product carries.
  const uint8_t* stored = library.GetMemoryStream(style)->GetData();
  EXPECT_GE(stored, kProductResourceBlock.data());
  EXPECT_LT(stored, kProductResourceBlock.data() + kProductResourceBlock.size());

  ZResourceLibrary inner;
  inner.Load(*library.GetResourceStream(style));
  EXPECT_EQ(inner.GetName(), ZString("style"));
  EXPECT_EQ(inner.GetAttributeText(ZXMLKey("name"), ZString()), ZString("Neon"));
  EXPECT_TRUE(inner.Has(ZString("knob")));
  ZModuleDecRef(module);
  EXPECT_TRUE(ZBuiltInResourceLibrary::Get().IsEmpty());
  platform::SetFloatingPointControl(control);
}

}  // namespace
