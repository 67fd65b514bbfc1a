#include "io/ZXMLKey.h"

#include <gtest/gtest.h>

namespace {

TEST(ZXMLKey, HashesFoldAsciiCaseOnly) {
  EXPECT_EQ(ZXMLKey("abc").GetHash(), 0xED131F5Bu);
  EXPECT_EQ(ZXMLKey(ZString(u"ABC")).GetHash(), 0xED131F5Bu);
  EXPECT_EQ(ZXMLKey("id").GetHash(), 0x1B60404Du);
  EXPECT_EQ(ZXMLKey("").GetHash(), 0u);
  // Latin-1 bytes hash as the UTF-16 units of the same value.
  EXPECT_EQ(ZXMLKey("\xE9t\xE9").GetHash(), ZXMLKey(ZString(u"\u00E9t\u00E9")).GetHash());
  EXPECT_NE(ZXMLKey(ZString(u"\u00C9")).GetHash(), ZXMLKey(ZString(u"\u00E9")).GetHash());
}

TEST(ZXMLKey, EqualityIsHashThenFoldedName) {
  EXPECT_EQ(ZXMLKey("Name"), ZXMLKey(ZString(u"name")));
  EXPECT_EQ(ZXMLKey::Compare(ZXMLKey("NAME"), ZXMLKey("name")), 0);
  EXPECT_FALSE(ZXMLKey(ZString(u"\u00E9")) == ZXMLKey("e"));
  EXPECT_NE(ZXMLKey::Compare(ZXMLKey("a"), ZXMLKey("b")), 0);

  ZXMLKey key;
  key.Assign(ZString(u"Volume"));
  EXPECT_EQ(key.GetHash(), ZXMLKey::Hash("volume"));
  EXPECT_EQ(key.GetName().ToString(), ZString(u"Volume"));
}

TEST(ZXMLKey, LiteralKeysPointAtTheLiteral) {
  static const char kName[] = "gain";
  const ZXMLKey key(kName);
  EXPECT_EQ(key.GetName().Kind(), 0);
  EXPECT_EQ(key.GetName().ToString().Bytes(), kName);
}

}  // namespace
