#include "io/ZBuiltInResourceLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/ZByteOrder.h"
#include "core/ZModule.h"
#include "platform/FloatingPointMode.h"

namespace {

constexpr char kStyle[] = "default style bytes";

// A resource block as a product embeds it: header, definition (ZBX), data. Never destroyed, as
// program data outlives every static destructor.
const std::string& BuiltInBlock() {
  static const std::string& block = *new std::string([] {
    ZXMLItem definition("library");
    ZXMLItem* resource = definition.GetOrAddSubItem("resources")->AddSubItem("resource");
    resource->SetAttribute(ZXMLKey("id"), ZVariant(ZString("zstyle")));
    resource->SetAttribute(ZXMLKey("offset"), ZVariant(int32_t{0}));
    resource->SetAttribute(ZXMLKey("size"), ZVariant(int32_t{sizeof kStyle - 1}));
    ZMemoryStream saved;
    definition.SaveZBX(saved, true);
    uint8_t header[12];
    ZStoreLE32(header, 0);
    ZStoreLE32(header + 4, static_cast<uint32_t>(saved.GetSize()));
    ZStoreLE32(header + 8, sizeof kStyle - 1);
    return std::string(reinterpret_cast<const char*>(header), sizeof header) +
           std::string(reinterpret_cast<const char*>(saved.GetData()),
                       static_cast<size_t>(saved.GetSize())) +
           std::string(kStyle, sizeof kStyle - 1);
  }());
  return block;
}

void RegisterBlock() {
  const std::string& block = BuiltInBlock();
  ZLibraryContext::RegisterResourceBlock(block.data(), static_cast<uint32_t>(block.size()));
}

ZModule* Enter() {
  ZModuleAddRef("Lowdrift");
  return ZModuleRegistry::FindAndAddRef("Lowdrift");
}

TEST(ZBuiltInResourceLibrary, EveryStartLoadsTheRegisteredBlockInPlaceAndShutdownEmptiesIt) {
  const uint32_t control = platform::GetFloatingPointControl();
  const std::string& block = BuiltInBlock();
  RegisterBlock();
  ZBuiltInResourceLibrary& builtIn = ZBuiltInResourceLibrary::Get();
  EXPECT_EQ(ZLibraryContext::Get().GetResourceLibrary(), &builtIn);

  for (int start = 0; start < 2; ++start) {
    ZModule* module = Enter();
    ASSERT_FALSE(builtIn.IsEmpty());
    ZResourceLibrary& library = builtIn.GetLibrary();
    ZMemoryStream* style = library.GetMemoryStream(library.Find("zstyle"));
    ASSERT_EQ(style->GetSize(), static_cast<int64_t>(sizeof kStyle - 1));
    // Read from the block itself: nothing was copied.
    EXPECT_EQ(reinterpret_cast<const char*>(style->GetData()),
              block.data() + block.size() - (sizeof kStyle - 1));
    ZModuleDecRef(module);
    EXPECT_TRUE(builtIn.IsEmpty());
  }
  platform::SetFloatingPointControl(control);
}

// A process that ends with the module still registered (an entry whose creation failed, a tool
// that never released): the registry's unload empties the resources into their pools.
TEST(ZBuiltInResourceLibrary, ExitWithTheModuleStillRegisteredEndsCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        RegisterBlock();
        ZModuleAddRef("Lowdrift");
        if (ZBuiltInResourceLibrary::Get().IsEmpty()) std::_Exit(2);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
