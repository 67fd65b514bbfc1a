#include <gtest/gtest.h>

#include <cstring>

#include "core/ZString.h"

namespace {

TEST(ZStringBytes, NarrowingFoldsUnitsBeyondLatin1) {
  const ZString text(u"\u0100\u00FC\u20AC\u0101");
  const ZByteBuffer bytes = text.ToBytes(true);
  ASSERT_EQ(bytes.size, 5);
  EXPECT_FALSE(bytes.external);
  EXPECT_EQ(bytes.data[0], 'A');
  EXPECT_EQ(bytes.data[1], 0xFC);
  EXPECT_EQ(bytes.data[2], 0xAC);
  EXPECT_EQ(bytes.data[3], 'a');
  EXPECT_EQ(bytes.data[4], 0);
}

TEST(ZStringBytes, AConstantIsAttachedWithoutACopyUnlessACopyIsAsked) {
  static const char kText[] = "name";
  const ZString text = ZString::Constant(kText, 4);
  const ZByteBuffer attached = text.ToBytes(true);
  EXPECT_TRUE(attached.external);
  EXPECT_EQ(attached.data, reinterpret_cast<const uint8_t*>(kText));
  EXPECT_EQ(attached.size, 5);
  const ZByteBuffer copy = text.ToBytesCopy(false);
  EXPECT_FALSE(copy.external);
  EXPECT_EQ(copy.size, 4);
  EXPECT_EQ(std::memcmp(copy.data, "name", 4), 0);
}

TEST(ZStringBytes, Utf16BytesAttachToOwnUnitsAndWidenConstants) {
  const ZString wide(u"ab");
  const ZByteBuffer attached = wide.ToUtf16Bytes(true);
  EXPECT_TRUE(attached.external);
  EXPECT_EQ(attached.size, 6);
  EXPECT_EQ(attached.data, reinterpret_cast<const uint8_t*>(wide.Units()));

  const ZString narrow("\xFC");
  const ZByteBuffer widened = narrow.ToUtf16Bytes(false);
  EXPECT_FALSE(widened.external);
  ASSERT_EQ(widened.size, 2);
  EXPECT_EQ(widened.data[0], 0xFC);
  EXPECT_EQ(widened.data[1], 0x00);
}

}  // namespace
