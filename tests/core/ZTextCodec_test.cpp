#include "core/ZTextCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ZCodePageCodec.h"
#include "core/ZMemoryStream.h"
#include "core/ZUnicodeCodecs.h"
#include "tests/core/ZCaught.h"
#include "tests/core/ZTestStreams.h"

namespace {

ZByteBuffer Bytes(const std::string& bytes) {
  ZByteBuffer buffer;
  buffer.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
  return buffer;
}

std::string AsString(const ZByteBuffer& bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data), static_cast<size_t>(bytes.size));
}

std::u16string CodeUnits(const ZString& text) {
  std::u16string units;
  for (int32_t i = 0; i < text.Length(); ++i) units += text[i];
  return units;
}

TEST(ZTextCodec, FindByNameAcceptsTheUnicodeNamesAndEveryCodePageAlias) {
  EXPECT_EQ(&ZTextCodec::FindByName(ZString()), &ZTextCodec::Ascii());
  for (const char16_t* name : {u"utf8", u"UTF-8", u"Utf-8"})
    EXPECT_EQ(&ZTextCodec::FindByName(ZString(name)), &ZTextCodec::Utf8());
  for (const char16_t* name : {u"utf16", u"UTF-16"})
    EXPECT_EQ(&ZTextCodec::FindByName(ZString(name)), &ZTextCodec::Utf16());
  const std::pair<const char16_t*, const char*> aliases[] = {
      {u"ISO-8859-1", "windows-1252"},    {u"iso-8859-1", "windows-1252"},
      {u"CP1250", "windows-1250"},        {u"latin2", "ISO-8859-2"},
      {u"hebrew", "ISO-8859-8"},          {u"hp-roman8", "roman8"},
      {u"apple roman", "Apple Roman"},    {u"koi8-ru", "KOI8-U"},
      {u"\u00CCSO-8859-5", "ISO-8859-5"},
  };
  for (const auto& [alias, canonical] : aliases)
    EXPECT_EQ(ZTextCodec::FindByName(ZString(alias)).GetName(), ZString::FromCString(canonical))
        << ZString(alias).ToUtf8();
  EXPECT_EQ(ZCodePageCodec::All().size(), 28u);
  for (const ZCodePageCodec& codec : ZCodePageCodec::All())
    for (const char* name : codec.GetPage().names) {
      if (name != nullptr) {
        EXPECT_EQ(&ZTextCodec::FindByName(ZString::FromCString(name)), &codec) << name;
      }
    }
}

TEST(ZTextCodec, UnknownNamesThrow) {
  for (const char* name : {"ascii", "latin1", "utf-32"}) {
    const ZException e = Caught([&] { ZTextCodec::FindByName(ZString::FromCString(name)); });
    EXPECT_EQ(
        e.GetMessage(),
        ZString::FromCString((std::string("No codec found for encoding ") + name + ".").c_str()));
    EXPECT_EQ(e.GetCode(), 0);
  }
}

TEST(ZTextCodec, NamesOfTheBuiltInCodecs) {
  EXPECT_EQ(ZTextCodec::Ascii().GetName(), ZString("ascii"));
  EXPECT_EQ(ZTextCodec::Utf8().GetName(), ZString("utf8"));
  EXPECT_EQ(ZTextCodec::Utf16().GetName(), ZString("utf16"));
}

TEST(ZUtf8Codec, DecodesWithTheFrameworkRules) {
  const std::pair<std::string, std::u16string> cases[] = {
      {"\xE2\x82\xAC", u"\u20AC"},
      {"\xE2\x41", u"\u0001"},  // the A is consumed with the broken character
      {"\xEF\xBB\xBF"
       "A",
       u"A"},  // the byte-order mark is dropped
      {"a\xEF\xBB\xBF"
       "b",
       u"ab"},  // wherever it stands
      {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
      {std::string("A\0B", 3), u"A"},
      {std::string("\xC3\0B", 3), u"\u0001B"},  // a zero byte inside a sequence breaks it
      {"\x80\xBF\xF8\xFF"
       "x",
       u"x"},                 // stray continuation bytes and F8..FF dropped
      {"ab\xE2\x82", u"ab"},  // incomplete at the end: dropped
      {"\xC3\xA9", u"\u00E9"},
  };
  for (const auto& [bytes, units] : cases)
    EXPECT_EQ(CodeUnits(ZTextCodec::Utf8().Decode(Bytes(bytes))), units);
}

TEST(ZUtf8Codec, EncodesSurrogatesAndRawBytes) {
  const std::pair<std::u16string, std::string> cases[] = {
      {u"\xD83D\xDE00"
       u"A",
       "\xF0\x9F\x98\x80"
       "A"},
      // Unpaired surrogates keep their own three-byte form.
      {u"\xDC00"
       u"A",
       "\xED\xB0\x80"
       "A"},
      {u"\xD83D"
       u"A",
       "\xED\xA0\xBD"
       "A"},
      {u"\xD83D", "\xED\xA0\xBD"},
      {u"\xD83D\xD83D\xDE00", "\xED\xA0\xBD\xF0\x9F\x98\x80"},
      {u"\u00E9\u20AC", "\xC3\xA9\xE2\x82\xAC"},
      {u"\xDBFF\xDE01", "\x01"},  // U+10FE01: a raw byte carried through text
      {u"\xDBFF\xDEFF", "\xFF"},
      {u"\xDBFF\xDE00", "\xF4\x8F\xB8\x80"},  // U+10FE00 is an ordinary code point
  };
  for (const auto& [units, bytes] : cases) {
    const ZString text(units.c_str(), static_cast<int32_t>(units.size()));
    EXPECT_EQ(AsString(ZTextCodec::Utf8().Encode(text, false)), bytes);
    EXPECT_EQ(AsString(ZTextCodec::Utf8().Encode(text, true)), bytes + std::string(1, '\0'));
  }
  // 8-bit text is read as the units of the same value.
  EXPECT_EQ(AsString(ZTextCodec::Utf8().Encode("\xE9", false)), "\xC3\xA9");
  EXPECT_EQ(AsString(ZTextCodec::Utf8().Encode("ab\xE9" "c", false)), "ab\xC3\xA9" "c");
}

TEST(ZUtf8Codec, RoundTripsEveryBmpUnitPairsAndLoneSurrogates) {
  std::u16string units;
  for (char32_t u = 1; u < 0x10000; ++u)
    if ((u < 0xD800 || u > 0xDFFF) && u != 0xFEFF) units += static_cast<char16_t>(u);
  units += u"\xD800\xDC00\xDBFF\xDFFD";
  // Lone surrogates as a damaged file delivers them.
  units += u"x\xDE09\xDC92y\xD83Dz\xDBFF";
  const ZString text(units.c_str(), static_cast<int32_t>(units.size()));
  EXPECT_EQ(CodeUnits(ZTextCodec::Utf8().Decode(ZTextCodec::Utf8().Encode(text, false))), units);
}

TEST(ZAsciiCodec, FoldsOrCutsUnitsAbove255) {
  EXPECT_EQ(AsString(ZTextCodec::Ascii().Encode(ZString(u"\u0100\u00E9\u0141"), false)),
            "A\xE9"
            "A");
  EXPECT_EQ(AsString(ZTextCodec::Ascii().Encode(ZString(u"x"), true)), std::string("x\0", 2));
  EXPECT_EQ(CodeUnits(ZTextCodec::Ascii().Decode(Bytes(std::string("\xFC"
                                                               "a\0b",
                                                               4)))),
            u"\u00FC"
            "a");
}

TEST(ZUtf16Codec, EncodesLittleEndianAndChecksTheHeader) {
  EXPECT_EQ(AsString(ZTextCodec::Utf16().Encode(ZString(u"A\u20AC"), true)),
            std::string("A\0\xAC\x20\0\0", 6));
  EXPECT_EQ(CodeUnits(ZTextCodec::Utf16().Decode(Bytes(std::string("A\0B\0\0\0C\0", 8)))), u"AB");
  EXPECT_EQ(CodeUnits(ZTextCodec::Utf16().Decode(Bytes(std::string("A\0B", 3)))),
            u"A");  // odd byte ignored

  ZTestSink sink;
  ZTextCodec::Utf16().WriteHeader(sink);
  EXPECT_EQ(sink.bytes, "\xFF\xFE");
  ZTestSource good("\xFF\xFE");
  ZTextCodec::Utf16().ReadHeader(good);
  ZTestSource swapped("\xFE\xFF");
  const ZException bad = Caught([&] { ZTextCodec::Utf16().ReadHeader(swapped); });
  EXPECT_EQ(bad.GetMessage(), ZString("Invalid UTF8 header."));
  EXPECT_EQ(bad.GetCode(), 0);
  ZTestSource shortStream("\xFF");
  EXPECT_EQ(Caught([&] { ZTextCodec::Utf16().ReadHeader(shortStream); }).GetCode(), 256);
}

TEST(ZCodePageCodec, EncodesWhatThePageHasAndDropsTheRest) {
  const ZTextCodec& cp1252 = ZTextCodec::FindByName("windows-1252");
  EXPECT_EQ(AsString(cp1252.Encode(ZString(u"\u20AC"), false)), "\x80");
  EXPECT_EQ(AsString(cp1252.Encode(ZString(u"a\u0100b"), false)), "ab");
  EXPECT_EQ(AsString(cp1252.Encode(ZString(u"\uFFFD"), false)), "");
  EXPECT_EQ(CodeUnits(cp1252.Decode(Bytes("\x80\x81\xE9"))), u"\u20AC\uFFFD\u00E9");
  // Every defined byte of every page maps back to itself.
  for (const ZCodePageCodec& codec : ZCodePageCodec::All()) {
    for (int b = 1; b < 256; ++b) {
      const std::string byte(1, static_cast<char>(b));
      const ZString unit = codec.Decode(Bytes(byte));
      if (unit[0] == 0xFFFD) continue;
      EXPECT_EQ(AsString(codec.Encode(unit, false)), byte) << codec.GetName().ToUtf8() << " " << b;
    }
  }
}

TEST(ZCodePageCodec, LatinOneIsReadAsWindows1252AndTheHebrewAliasHasABlank) {
  EXPECT_EQ(CodeUnits(ZTextCodec::FindByName("ISO-8859-1").Decode(Bytes("\x80\xE9"))), u"\u20AC\u00E9");
  EXPECT_EQ(ZTextCodec::FindByName("ISO 8859-8-I").GetName(), ZString("ISO-8859-8"));
  EXPECT_EQ(ZTextCodec::FindByName("ISO-8859-6-I").GetName(), ZString("ISO-8859-6"));
  EXPECT_THROW(ZTextCodec::FindByName("ISO-8859-8-I"), ZException);
  EXPECT_EQ(AsString(ZTextCodec::FindByName("ISO-8859-7").Encode(ZString(u"a\u20ACb"), false)),
            "ab");
}

TEST(ZCodePageCodec, KeepsTheDeliberateDifferences) {
  const ZTextCodec& greek = ZTextCodec::FindByName("greek");
  EXPECT_EQ(CodeUnits(greek.Decode(Bytes("\xA4\xA5\xAA\xC1"))), u"\uFFFD\uFFFD\uFFFD\u0391");
  const ZTextCodec& hebrew = ZTextCodec::FindByName("hebrew");
  EXPECT_EQ(CodeUnits(hebrew.Decode(Bytes("\xAF\xFD\xFE\xE0"))), u"\u203E\uFFFD\uFFFD\u05D0");
  const ZTextCodec& roman8 = ZTextCodec::FindByName("roman8");
  EXPECT_EQ(CodeUnits(roman8.Decode(Bytes("\x80\x9F\xA1"))), u"\uFFFD\uFFFD\u00C0");
  EXPECT_EQ(CodeUnits(ZTextCodec::FindByName("KOI8-R").Decode(Bytes("\xC1"))), u"\u0430");
}

struct LineCodec {
  const ZTextCodec* codec;
  std::string (*encode)(const std::string&);
};

std::string AsUtf16(const std::string& ascii) {
  std::string out;
  for (char c : ascii) out += std::string{c, '\0'};
  return out;
}
std::string Same(const std::string& ascii) { return ascii; }

TEST(ZTextCodec, ReadLineOnEveryCodec) {
  const LineCodec codecs[] = {{&ZTextCodec::Ascii(), Same},
                              {&ZTextCodec::Utf8(), Same},
                              {&ZTextCodec::Utf16(), AsUtf16},
                              {&ZTextCodec::FindByName("CP1252"), Same}};
  const std::string longLine(150, 'q');
  for (const LineCodec& c : codecs) {
    for (int32_t bufferSize : {2, 3, 1024}) {
      ZTestSource source(c.encode("one\r\ntwo\n\n" + longLine + "\nend"), 5);
      ZTextReader reader(&source, bufferSize);
      std::vector<std::pair<bool, std::string>> lines;
      ZString line;
      for (int i = 0; i < 6; ++i) {
        const bool result = c.codec->ReadLine(reader, line);
        lines.emplace_back(result, line.ToUtf8());
      }
      const std::vector<std::pair<bool, std::string>> expected = {
          {true, "one"}, {true, "two"}, {true, ""}, {true, longLine}, {true, "end"}, {false, ""}};
      EXPECT_EQ(lines, expected) << c.codec->GetName().ToUtf8() << " " << bufferSize;
    }
  }
}

TEST(ZTextCodec, ReadLinePassesOnAFailureOfTheSource) {
  // A source that breaks after its first bytes, as an inflater past its limit does.
  class BreakingSource : public ZTestSource {
   public:
    BreakingSource() : ZTestSource("one\ntw") {}
    int64_t Read(void* buffer, int64_t size) override {
      const int64_t n = ZTestSource::Read(buffer, size);
      if (n == 0) throw ZException(ZString(), ZString("broken"), ZException::kInvalidStreamContent);
      return n;
    }
  };
  for (const ZTextCodec* codec : {&ZTextCodec::Ascii(), &ZTextCodec::Utf8(), &ZTextCodec::Utf16()}) {
    BreakingSource source;
    ZTextReader reader(&source, 4);
    ZString line;
    if (codec != &ZTextCodec::Utf16()) {
      EXPECT_TRUE(codec->ReadLine(reader, line));
      EXPECT_EQ(line.ToUtf8(), "one");
    }
    EXPECT_EQ(Caught([&] { codec->ReadLine(reader, line); }).GetMessage(), ZString("broken"))
        << codec->GetName().ToUtf8();
  }
}

TEST(ZTextCodec, ReadLineDecodesUtf8AcrossRefills) {
  ZTestSource source("\xE2\x82\xAC\xF0\x9F\x98\x80\n", 1);
  ZTextReader reader(&source, 1);
  ZString line;
  EXPECT_TRUE(ZTextCodec::Utf8().ReadLine(reader, line));
  EXPECT_EQ(CodeUnits(line), u"\u20AC\xD83D\xDE00");
}

TEST(ZTextCodec, WritersBufferAndEndLinesWithLf) {
  const std::string longText(3000, 'w');
  ZTestSink sink;
  {
    ZTextWriter writer(&sink, &ZTextCodec::Utf8(), 1024);
    ZTextCodec::Utf8().WriteLine(writer, ZString(u"\u00E9t\u00E9"));
    ZTextCodec::Utf8().WriteText(writer, ZString::FromCString(longText.c_str()));
    for (int64_t size : sink.sizes) EXPECT_LT(size, 1024);
    writer.Close();
  }
  EXPECT_EQ(sink.bytes, "\xC3\xA9t\xC3\xA9\n" + longText);
  ZTestSink utf16;
  ZTextWriter writer(&utf16, &ZTextCodec::Utf16(), 16);
  ZTextCodec::Utf16().WriteLine(writer, "ab");
  writer.Close();
  EXPECT_EQ(utf16.bytes, std::string("a\0b\0\n\0", 6));
  EXPECT_EQ(writer.GetTarget(), nullptr);
}

TEST(ZTextCodec, WriterLeftByAnExceptionDoesNotThrow) {
  ZStream readOnly;  // offers no write
  {
    ZTextWriter writer(&readOnly, &ZTextCodec::Ascii(), 64);
    ZTextCodec::Ascii().WriteText(writer, "pending");
  }
  ZTextWriter writer(&readOnly, &ZTextCodec::Ascii(), 64);
  ZTextCodec::Ascii().WriteText(writer, "pending");
  EXPECT_EQ(Caught([&] { writer.Close(); }).GetCode(), 1);
}

}  // namespace
