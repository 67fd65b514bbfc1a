#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "core/ZCaught.h"
#include "core/ZMemoryStream.h"
#include "core/ZTestStreams.h"
#include "core/ZZlibStream.h"
#include "io/ZDocumentTeardown.h"
#include "io/ZXMLDocumentLoad.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLTestTrees.h"

namespace {

using namespace std::string_literals;

const std::string kMagic = "\0ZBX"s;

// The tree of the byte fixture below.
void FillFixtureTree(ZXMLItem& root) {
  root.SetName(ZString("doc"));
  root.SetAttribute(ZXMLKey("id"), ZVariant(int32_t{300}));
  root.SetAttribute(ZXMLKey("n"), ZVariant(ZString("x")));
  root.AddSubItem(ZString("a"))->Value() = ZVariant(ZString(u"\u00E9"));
  root.AddSubItem(ZString("b"))->SetAttribute(ZXMLKey("m"), ZVariant(int64_t{-1}));
}

const std::string kFixture = kMagic + "Xdoc\0"s + "Aid\0" "2\x2C\x01"s + "An\0sx\0"s + "Xa\0V" "s\xE9\0/"s +
                             "Xb\0Am\0" "1\xFF/"s + "~";

TEST(ZXMLBinary, KnownTreeSavesToTheFixtureBytesAndLoadsBack) {
  ZXMLItem tree;
  FillFixtureTree(tree);
  ZMemoryStream out;
  tree.SaveZBX(out, false);
  EXPECT_EQ(Bytes(out), kFixture);

  ZMemoryStream in;
  Fill(in, kFixture);
  ZXMLItem loaded;
  loaded.LoadZBX(in);
  EXPECT_EQ(loaded.Compare(tree), 0);
  ASSERT_TRUE(loaded.HasAttribute(ZXMLKey("id")));
  EXPECT_EQ(loaded.GetAttribute().GetInt(), 300);
}

// The little-endian bytes of a number, as a tagged value holds them.
template <typename T>
std::string ZbxLittleEndian(T value) {
  const auto bits = std::bit_cast<std::conditional_t<sizeof(T) == 8, uint64_t, uint16_t>>(value);
  std::string bytes;
  for (size_t i = 0; i < sizeof(T); ++i) bytes += static_cast<char>((bits >> (8 * i)) & 0xFF);
  return bytes;
}

TEST(ZXMLBinary, ALargeItemSavesTheBytesOfItsSubItemsInOrder) {
  // Enough sub-items, one of them large itself, to be written in runs.
  ZXMLItem tree(ZString("Rack"));
  std::string expected = kMagic + "XRack\0"s;
  for (int32_t i = 0; i < 5000; ++i) {
    ZXMLItem* setting = tree.AddSubItem(ZString("Setting"));
    setting->SetAttribute(ZXMLKey("Id"), ZVariant(ZString::FromInteger(i, 10, 0, u' ')));
    setting->AddSubItem(ZString("Value"))->SetAttribute(ZXMLKey("Value"), ZVariant(i * 0.25));
    expected += "XSetting\0" "AId\0" "s"s + std::to_string(i) + "\0"s + "XValue\0" "AValue\0" "d"s +
                ZbxLittleEndian(i * 0.25) + "/";
    if (i == 700) {
      for (int32_t k = 0; k < 1500; ++k) {
        setting->AddSubItem(ZString("Point"))->Value() = ZVariant(k);
        expected += "XPoint\0V"s +
                    (k <= 127 ? "1"s + static_cast<char>(k) : "2"s + ZbxLittleEndian(static_cast<int16_t>(k))) +
                    "/";
      }
    }
    expected += "/";
  }
  expected += "~";
  ZMemoryStream out;
  tree.SaveZBX(out, false);
  EXPECT_EQ(Bytes(out), expected);
}

TEST(ZXMLBinary, EmptyRootIsEightBytes) {
  ZXMLItem a(ZString("a"));
  ZMemoryStream out;
  a.SaveZBX(out, false);
  EXPECT_EQ(Bytes(out), "\0ZBXXa\0~"s);
}

TEST(ZXMLBinary, EveryValueKindAndNameRoundTrips) {
  ZXMLItem tree;
  FillSampleTree(tree);
  // Element names beyond ASCII read back as written.
  tree.AddSubItem(ZString(u"\u03A9m\u00E9ga"));
  for (bool compress : {false, true}) {
    ZMemoryStream out;
    tree.SaveZBX(out, compress);
    out.Seek(0, 0);
    ZXMLItem loaded;
    loaded.LoadZBXAutoZlib(out);
    EXPECT_EQ(loaded.Compare(tree), 0) << compress;
    EXPECT_EQ(loaded.LastSubItem()->GetName(), ZString(u"\u03A9m\u00E9ga"));
  }
}

// Read in place into an item that held another document, the same tree as a load into a new
// one; 8-bit texts on both sides of the inline room of a value and of a string.
TEST(ZXMLBinary, ReadingInPlaceGivesWhatALoadGives) {
  ZXMLItem tree;
  FillSampleTree(tree);
  for (const size_t length : {1, 23, 24, 59, 60, 300}) {
    const ZString text = ZString::FromCString(std::string(length, '\xE9').c_str());
    tree.AddSubItem(ZString("Text"))->SetAttribute(ZXMLKey("t"), ZVariant(text));
  }
  ZMemoryStream out;
  tree.SaveZBX(out, false);
  std::vector<uint8_t> bytes(out.GetData(), out.GetData() + out.GetSize());
  ZXMLItem scratch;
  FillFixtureTree(scratch);
  scratch.SetFlags(ZXMLItem::kFlagPreset);
  scratch.LoadZBXInPlace(bytes.data(), static_cast<int64_t>(bytes.size()));
  // Nothing read may point into the bytes it came from.
  std::fill(bytes.begin(), bytes.end(), uint8_t{0});
  out.Seek(0, 0);
  ZXMLItem loaded;
  loaded.LoadZBX(out);
  EXPECT_EQ(scratch.Compare(loaded), 0);
  EXPECT_EQ(scratch.Compare(tree), 0);
  EXPECT_EQ(scratch.GetName(), tree.GetName());
  EXPECT_EQ(scratch.GetFlags(), 0);
}

// Unpaired surrogates in either form; in ZBX also U+FEFF, which a decoder of outside text drops
// as a byte-order mark.
TEST(ZXMLBinary, OddUnitsSurviveEverySaveExactly) {
  for (bool binary : {true, false}) {
    const ZString damaged = binary ? ZString(u"x\xDE09\xDC92y\xFEFF\xD83D", 6)
                                   : ZString(u"x\xDE09\xDC92y\xD83D", 5);
    ZXMLItem tree(damaged);
    tree.SetAttribute(ZXMLKey("t"), ZVariant(damaged));
    tree.AddSubItem(damaged)->Value() = ZVariant(damaged);
    ZMemoryStream out;
    if (binary) {
      tree.SaveZBX(out, false);
    } else {
      tree.SaveText(out, false);
    }
    out.Seek(0, 0);
    ZXMLItem loaded;
    loaded.LoadFromStream(out);
    EXPECT_EQ(loaded.GetName(), damaged) << binary;
    EXPECT_EQ(loaded.GetAttributeText(ZXMLKey("t"), ZString()), damaged) << binary;
    ASSERT_NE(loaded.FirstSubItem(), nullptr);
    EXPECT_EQ(loaded.FirstSubItem()->GetName(), damaged) << binary;
    EXPECT_EQ(loaded.FirstSubItem()->GetValue().ToString(), damaged) << binary;
  }
}

// U+10FE01..U+10FEFF are raw bytes to the UTF-8 encoder; in a name or a text they must not come
// back as the byte's own character.
TEST(ZXMLBinary, RawByteCodePointsInNamesAndTextsKeepTheirUnits) {
  const ZString names[] = {ZString(u"\xDBFF\xDE7D", 2), ZString(u"}\xDBFF\xDE7Dx\xDBFF\xDE01", 6),
                           ZString(u"\xD83D\xDBFF\xDEFF\xDC00", 4)};
  for (const ZString& name : names) {
    ZXMLItem tree(name);
    tree.SetAttribute(ZXMLKey("t"), ZVariant(name));
    tree.AddSubItem(ZString("}"))->Value() = ZVariant(name);
    ZMemoryStream first;
    tree.SaveZBX(first, false);
    first.Seek(0, 0);
    ZXMLItem loaded;
    loaded.LoadZBX(first);
    EXPECT_EQ(loaded.GetName(), name);
    ASSERT_NE(loaded.FirstSubItem(), nullptr);
    EXPECT_EQ(loaded.FirstSubItem()->GetName(), ZString("}"));
    EXPECT_EQ(loaded.GetAttributeText(ZXMLKey("t"), ZString()), name);
    EXPECT_EQ(loaded.FirstSubItem()->GetValue().ToString(), name);
    ZMemoryStream second;
    loaded.SaveZBX(second, false);
    EXPECT_EQ(Bytes(second), Bytes(first));
  }
  ZMemoryStream out;
  ZXMLItem(ZString(u"\xDBFF\xDE7D", 2)).SaveZBX(out, false);
  EXPECT_EQ(Bytes(out), kMagic + "X\xED\xAF\xBF\xED\xB9\xBD\0~"s);
}

TEST(ZXMLBinary, AnEmptyBinaryValueIsKeptAsAValue) {
  const std::string bytes = kMagic + "Xa\0Vb\0\0\0\0~"s;
  ZMemoryStream in;
  Fill(in, bytes);
  ZXMLItem loaded;
  loaded.LoadZBX(in);
  EXPECT_EQ(loaded.GetValue().GetType(), ZVariant::kBuffer);
  ZMemoryStream out;
  loaded.SaveZBX(out, false);
  EXPECT_EQ(Bytes(out), bytes);
}

TEST(ZXMLBinary, AttributeNamesNarrowOnceAndThenStay) {
  const struct {
    const char16_t* name;
    const char* narrowed;
  } cases[] = {
      // U+2020 cuts to a space, which the reader would drop with the blanks around it.
      {u"\u2020x\u0014", "x"},
      // U+9000 cuts to 0, which would end the name and leave its rest to be read as the value.
      {u"b\u9000c", "bc"},
      // Without a space, a control byte stays; a Latin-1 name keeps its bytes, short or long.
      {u"a\u0001b", "a\x01" "b"},
      {u"\u00E9t\u00E9", "\xC3\xA9t\xC3\xA9"},
      {u"a-name-longer-than-most-attribute-names-that-a-document-ever-holds-\u00E9",
       "a-name-longer-than-most-attribute-names-that-a-document-ever-holds-\xC3\xA9"},
  };
  for (const auto& c : cases) {
    ZXMLItem tree(ZString("r"));
    tree.SetAttribute(ZXMLKey(ZString(c.name)), ZVariant(int32_t{1}));
    tree.SetAttribute(ZXMLKey("d"), ZVariant(int32_t{2}));
    ZMemoryStream first;
    tree.SaveZBX(first, false);
    first.Seek(0, 0);
    ZXMLItem loaded;
    loaded.LoadZBX(first);
    EXPECT_EQ(loaded.GetAttributeText(ZXMLKey(ZString::FromUtf8(c.narrowed)), ZString()), ZString("1")) << c.narrowed;
    EXPECT_EQ(loaded.GetAttributeText(ZXMLKey("d"), ZString()), ZString("2")) << c.narrowed;
    ZMemoryStream second;
    loaded.SaveZBX(second, false);
    EXPECT_EQ(Bytes(second), Bytes(first)) << c.narrowed;
  }
}

TEST(ZXMLBinary, ReadsLegacyLatin1ElementNamesAndJoinsBlankedAttributeNames) {
  ZMemoryStream in;
  Fill(in, kMagic + "X\xE9t\xE9\0" "Aa b\0" "1\x05~"s);
  ZXMLItem loaded;
  loaded.LoadZBX(in);
  EXPECT_EQ(loaded.GetName(), ZString(u"\u00E9t\u00E9"));
  EXPECT_EQ(loaded.GetAttributeText(ZXMLKey("ab"), ZString()), ZString(u"5"));
}

// A long document meets the same names again and again: each item still reads the names of its
// own bytes, exactly (case, length, legacy bytes, blanks), as the item alone would. Among them
// are names that end at or just past a word of eight bytes, and more names than are kept.
TEST(ZXMLBinary, NamesThatRepeatInALongDocumentReadAsTheirOwnBytes) {
  const std::string elements[] = {"Setting", "setting", "Settin", "\xE9t\xE9", "\xCE\xA9m\xC3\xA9ga",
                                  std::string(23, 'e'), std::string(24, 'e'), "V", "Value", "value",
                                  std::string(8, 'e'), std::string(15, 'e'), std::string(16, 'e')};
  std::vector<std::string> attributes = {
      "Id", "id", "Key", "a b", "ab", "abc", std::string(23, 'k'), std::string(24, 'k'), "Value",
      "K", "Ke", std::string(8, 'k'), std::string(9, 'k'), std::string(16, 'k'),
      std::string(17, 'k')};
  // 104 names in all, so that the items' strides below meet every one.
  for (int i = 0; i < 89; ++i) attributes.push_back("#Setting" + std::to_string(i));
  std::string bytes = kMagic + "Xroot\0"s;
  std::vector<std::string> items;
  for (size_t i = 0; i < 300; ++i) {
    std::string item = "X" + elements[(i * 7) % std::size(elements)] + "\0"s;
    for (size_t k = 0; k < 2; ++k)
      item += "A" + attributes[(i * 5 + k * 3) % std::size(attributes)] + "\0" "1"s + static_cast<char>(k + 1);
    items.push_back(item + "/");
    bytes += items.back();
  }
  ZMemoryStream in;
  Fill(in, bytes + "~");
  ZXMLItem loaded;
  loaded.LoadZBX(in);
  ASSERT_EQ(loaded.SubItemCount(), 300);
  const ZXMLItem* item = loaded.FirstSubItem();
  for (size_t i = 0; i < items.size(); ++i, item = item->NextSibling()) {
    // The item alone, as the first record of a document of its own.
    ZMemoryStream single;
    Fill(single, kMagic + items[i].substr(0, items[i].size() - 1) + "~");
    ZXMLItem alone;
    alone.LoadZBX(single);
    EXPECT_EQ(item->GetName(), alone.GetName()) << i;
    ASSERT_EQ(item->Attributes().Count(), alone.Attributes().Count()) << i;
    for (const ZXMLAttributeNode *a = item->Attributes().First(), *b = alone.Attributes().First();
         a != nullptr; a = a->next, b = b->next) {
      EXPECT_EQ(ZString(a->key.GetName().Ref()), ZString(b->key.GetName().Ref())) << i;
      EXPECT_EQ(a->key.GetHash(), b->key.GetHash()) << i;
      EXPECT_EQ(a->value.GetInt(), b->value.GetInt()) << i;
    }
  }
}

// Items of one long name share its text: an item taken out keeps its name after the document
// goes, and renaming one item leaves the others as they were.
TEST(ZXMLBinary, ItemsThatShareANameKeepItApart) {
  std::string bytes = kMagic + "Xroot\0"s;
  for (int i = 0; i < 100; ++i) bytes += "XParameters\0/"s;
  ZMemoryStream in;
  Fill(in, bytes + "~");
  ZXMLItem kept;
  {
    ZXMLItem loaded;
    loaded.LoadZBX(in);
    ZXMLItem* last = loaded.LastSubItem();
    loaded.RemoveSubItem(last, true);
    kept.AppendSubItem(last);
    loaded.FirstSubItem()->SetName(ZString(u"Renamed"));
    EXPECT_EQ(loaded.FirstSubItem()->NextSibling()->GetName(), ZString(u"Parameters"));
  }
  EXPECT_EQ(kept.FirstSubItem()->GetName(), ZString(u"Parameters"));
}

// A long document's long texts: what is kept of them, moved to another tree or written to, stays
// as read after the document goes.
TEST(ZXMLBinary, LongTextsOfALargeDocumentOutliveIt) {
  const auto textOf = [](int i) { return std::string(static_cast<size_t>(24 + i % 90), static_cast<char>('a' + i % 26)); };
  std::string bytes = kMagic + "Xroot\0"s;
  for (int i = 0; i < 300; ++i) bytes += "XSetting\0AId\0s"s + textOf(i) + "\0Vs"s + textOf(i + 1) + "\0/"s;
  ZMemoryStream in;
  Fill(in, bytes + "~");
  std::vector<ZString> kept;
  ZXMLItem moved;
  {
    ZXMLItem loaded;
    loaded.LoadZBX(in);
    for (ZXMLItem* item = loaded.FirstSubItem(); item != nullptr; item = item->NextSibling())
      kept.push_back(item->GetValue().GetText().ToString());
    ZXMLItem* last = loaded.LastSubItem();
    loaded.RemoveSubItem(last, true);
    moved.AppendSubItem(last);
  }
  ASSERT_EQ(kept.size(), 300u);
  for (int i = 0; i < 300; ++i) {
    ZString& text = kept[static_cast<size_t>(i)];
    ASSERT_EQ(text, ZString::FromCString(textOf(i + 1).c_str())) << i;
    if (i % 2 == 0) text.Append(ZString(u"!"));
  }
  EXPECT_EQ(kept[298], ZString::FromCString((textOf(299) + "!").c_str()));
  EXPECT_EQ(kept[299], ZString::FromCString(textOf(300).c_str()));
  ASSERT_TRUE(moved.FirstSubItem()->HasAttribute(ZXMLKey("Id")));
  EXPECT_EQ(moved.FirstSubItem()->GetAttribute().ToString(), ZString::FromCString(textOf(299).c_str()));
}

// Two large documents parsed at once while the documents parsed before go on the teardown
// task: each parse takes its pool slots in batches while other threads take and free theirs.
TEST(ZXMLBinaryThreads, ParsesAtOnceBesideATeardownReadWhatTheyRead) {
  std::string records = kMagic + "Xroot\0"s;
  for (int i = 0; i < 400; ++i)
    records += "XSetting\0AId\0s"s + std::string(static_cast<size_t>(20 + i % 40), static_cast<char>('a' + i % 26)) +
               "\0AKey\0sk\0APos\0" "1"s + static_cast<char>(i % 100) + "Xv\0AN\0" "1\x01/Vs!\0/"s;
  records += "~";
  ZMemoryStream in;
  Fill(in, records);
  ZXMLItem reference;
  reference.LoadZBX(in);
  ZMemoryStream saved;
  reference.SaveZBX(saved, false);
  const std::string bytes(reinterpret_cast<const char*>(saved.GetData()), static_cast<size_t>(saved.GetSize()));
  ASSERT_EQ(reference.CountSubItemsRecursive(ZString("Setting")), 400);

  std::vector<std::thread> parsers;
  int mismatches[2] = {};
  for (int t = 0; t < 2; ++t)
    parsers.emplace_back([&, t] {
      for (int round = 0; round < 12; ++round) {
        ZDocumentTeardown::Document document(new ZXMLItem);
        document->LoadZBXInPlace(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int64_t>(bytes.size()));
        ZMemoryStream again;
        document->SaveZBX(again, false);
        if (std::string(reinterpret_cast<const char*>(again.GetData()), static_cast<size_t>(again.GetSize())) != bytes)
          ++mismatches[t];
      }
    });
  for (auto& parser : parsers) parser.join();
  ZDocumentTeardown::Drain();
  EXPECT_EQ(mismatches[0], 0);
  EXPECT_EQ(mismatches[1], 0);
}

TEST(ZXMLBinary, RepeatedAttributesAndLateRecordsAreKeptAsWritten) {
  ZMemoryStream in;
  Fill(in, kMagic + "Xr\0" "Ak\0" "11" "Ak\0" "12" "Xs\0/" "Vs\x41\0" "~"s);
  ZXMLItem loaded;
  loaded.LoadZBX(in);
  EXPECT_EQ(loaded.Attributes().Count(), 2);
  EXPECT_EQ(loaded.GetAttributeText(ZXMLKey("k"), ZString()), ZString(u"49"));
  EXPECT_EQ(loaded.GetValue().ToString(), ZString(u"A"));
}

TEST(ZXMLBinary, MalformedDataFailsAndLeavesTheDocumentAlone) {
  std::string deep = kMagic;
  for (int i = 0; i <= ZXMLItem::kMaxLoadDepth + 1; ++i) deep += "Xa\0"s;
  const struct {
    std::string bytes;
    const char16_t* message;
  } cases[] = {
      {"", u"Not an ZBX file."},
      {"\0ZB"s, u"Not an ZBX file."},
      {"\0ZBYXa\0~"s, u"Not an ZBX file."},
      {kMagic + "Xa\0/"s, u"Incorrect ZBX ending."},
      {kMagic + "Xa\0Xb\0~"s, u"Unexpected ZBX end."},
      {kMagic + "Xa\0Q"s, u"Incorrect ZBX command identifier."},
      {kMagic + "Xa\0Ak\0!~"s, u"Unknown variant type."},
      {kMagic + "Xa\0Ak\0u\x05\0\0\0ab~"s, u"Data range not available."},
      {kMagic + "Xa\0Ak\0b\xFF\xFF\xFF\xFF~"s, u"Data range not available."},
      {kMagic + "Xa\0Ak\0Z\0\0\0\0\0\0\0\x80"s, u"Data range not available."},
      {kMagic + "Xa\0Ak\0" "4\x01"s, u"Data range not available."},
      {kMagic + "Xa\0Ak\0sabc"s, u"Not a terminated string for GetStringLength."},
      {kMagic + "Xa"s, u"Not a terminated string for GetStringLength."},
      {kMagic + "Xa\0A"s + std::string(16, 'k'), u"Not a terminated string for GetStringLength."},
      {kMagic + "X"s + std::string(40, 'e'), u"Not a terminated string for GetStringLength."},
      {kMagic + "Xa\0"s, u"Data range not available."},
      {kMagic + "Xa\0A"s, u"Invalid buffer GetStringLength call."},
      {kMagic + "Ak\0" "11Xa\0~"s, u"ZBX record outside of any element."},
      {kMagic + "/"s, u"ZBX record outside of any element."},
      {deep, u"ZBX elements are nested too deeply."},
  };
  for (const auto& c : cases) {
    ZXMLItem document;
    FillFixtureTree(document);
    ZMemoryStream in;
    Fill(in, c.bytes);
    const ZException e = Caught([&] { document.LoadZBX(in); });
    EXPECT_EQ(e.GetMessage(), ZString(c.message)) << c.bytes.size();
    EXPECT_EQ(e.GetCode(), ZException::kInvalidStreamContent);
    ZXMLItem expected;
    FillFixtureTree(expected);
    EXPECT_EQ(document.Compare(expected), 0) << "the document was changed";
    const ZException inPlace = Caught([&] {
      document.LoadZBXInPlace(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                              static_cast<int64_t>(c.bytes.size()));
    });
    EXPECT_EQ(inPlace.GetMessage(), ZString(c.message)) << c.bytes.size();
    EXPECT_EQ(inPlace.GetCode(), ZException::kInvalidStreamContent);
  }
}

TEST(ZXMLBinary, AZlibBombIsRefusedBeforeItFillsTheMemory) {
  // The ZBX start, then blank lines up to one byte more than a document may inflate to, packed
  // at zlib's fastest level (11).
  ZMemoryStream in;
  {
    ZZlibStream deflater;
    deflater.Init(&in, true, 11);
    deflater.Write(kMagic.data(), 4);
    const std::string lines(1 << 20, '\n');
    for (int64_t left = detail::kMaxInflatedDocument - 3; left > 0; left -= 1 << 20)
      deflater.Write(lines.data(), std::min<int64_t>(left, 1 << 20));
    deflater.Finish();
    deflater.End();
  }
  ASSERT_LT(in.GetSize(), 1 << 20);
  in.Seek(0, 0);
  ZXMLItem document;
  FillFixtureTree(document);
  const ZException e = Caught([&] { document.LoadZBXAutoZlib(in); });
  EXPECT_EQ(e.GetMessage(), ZString("The inflated data is larger than 67108864 bytes."));
  EXPECT_EQ(e.GetCode(), ZException::kInvalidStreamContent);
  ZXMLItem expected;
  FillFixtureTree(expected);
  EXPECT_EQ(document.Compare(expected), 0) << "the document was changed";
}

TEST(ZXMLBinary, ReadsFromStreamsThatHandOutSmallPieces) {
  ZXMLItem tree;
  FillSampleTree(tree);
  ZMemoryStream out;
  tree.SaveZBX(out, true);
  ZTestSource source(Bytes(out), 3);
  ZXMLItem loaded;
  loaded.LoadZBXAutoZlib(source);
  EXPECT_EQ(loaded.Compare(tree), 0);
}

}  // namespace
