#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZSystemUtilities.h"
#include "gui/ZClipboard.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "gui/fake/ZFakeWindowServices.h"
#include "io/ZXMLItem.h"
#include "platform/SystemError.h"

namespace {

using Step = ZFakeWindowServices::ClipboardStep;

std::vector<uint8_t> Utf16Block(const std::u16string& text, bool terminated = true) {
  std::vector<uint8_t> block;
  for (char16_t unit : text) {
    block.push_back(uint8_t(unit & 0xFF));
    block.push_back(uint8_t(unit >> 8));
  }
  if (terminated) block.insert(block.end(), {0, 0});
  return block;
}

std::string SystemText(int code) {
  platform::SetLastErrorCode(code);
  return GetOsErrorText().ToUtf8();
}

std::string MessageOf(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const ZException& e) {
    return e.GetMessage().ToUtf8();
  }
  return "(no exception)";
}

class ZClipboardTest : public ::testing::Test {
 protected:
  std::map<uint32_t, std::vector<uint8_t>>& Store() { return fake.ClipboardStore(); }

  // A settings document with texts outside ASCII and a nested item.
  static void Fill(ZXMLItem& doc) {
    doc.SetName(ZString("Settings"));
    doc.SetAttribute(ZXMLKey("Name"), ZVariant(ZString(u"Grüße \u2713 \u6F22")));
    doc.SetAttribute(ZXMLKey("Gain"), ZVariant(int32_t(-12)));
    ZXMLItem* band = doc.AddSubItem(ZString("Band"));
    band->SetAttribute(ZXMLKey("Label"), ZVariant(ZString(u"Höhen\ttab")));
  }

  ZFakeWindowServices fake;
  ZWindowSystem system{fake};
  ZWindows gui{system};
};

TEST_F(ZClipboardTest, AnEmptyBlockLeavesTheClipboardUntouched) {
  Store()[7] = {1, 2, 3};
  ZClipboard::CopyData(7, ZByteBuffer());
  EXPECT_EQ(Store().size(), 1u);
  EXPECT_EQ(Store()[7], (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(ZClipboardTest, BlocksGoUnderTheirFormatAndReplaceWhatWasThere) {
  Store()[ZClipboard::kUnicodeText] = Utf16Block(u"old");
  ZByteBuffer bytes;
  bytes.Resize(3);
  bytes.data[0] = 9;
  bytes.data[1] = 0;
  bytes.data[2] = 255;
  ZClipboard::CopyData(42, bytes);
  EXPECT_EQ(Store().size(), 1u);
  ZByteBuffer out;
  ZClipboard::PasteData(42, out);
  ASSERT_EQ(out.size, 3);
  EXPECT_EQ(out.data[2], 255);
  EXPECT_FALSE(fake.ClipboardOpen());
}

TEST_F(ZClipboardTest, AnEmptyTextRoundTripsAndPastingItClearsTheDocument) {
  ZClipboard::CopyText(ZString());
  EXPECT_EQ(Store()[ZClipboard::kUnicodeText], (std::vector<uint8_t>{0, 0}));
  EXPECT_TRUE(ZClipboard::PasteText().IsEmpty());
  ZXMLItem doc;
  Fill(doc);
  ZClipboard::PasteXml(doc);
  EXPECT_EQ(doc.SubItemCount(), 0);
  EXPECT_EQ(doc.Attributes().Count(), 0);
}

struct PasteCase {
  const char* name;
  std::u16string put;
  std::u16string pasted;
};

class ZClipboardPaste : public ZClipboardTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(ZClipboardPaste, NormalisesLineEndsAndControlCharacters) {
  Store()[ZClipboard::kUnicodeText] = Utf16Block(GetParam().put);
  EXPECT_EQ(ZClipboard::PasteText(), ZString(GetParam().pasted.c_str()));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ZClipboardPaste,
    ::testing::Values(PasteCase{"CrLfIsOneLineFeed", u"a\r\nb", u"a\nb"},
                      PasteCase{"LoneCrIsOneLineFeed", u"a\rb", u"a\nb"},
                      PasteCase{"CrCrLf", u"a\r\r\nb", u"a\n\nb"},
                      PasteCase{"TabStays", u"a\tb", u"a\tb"},
                      PasteCase{"FormFeedAndEscapeGo", u"a\fb\x1b" u"c", u"abc"},
                      PasteCase{"EndsAtTheFirstZero", std::u16string(u"ab\0cd", 5), u"ab"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZClipboardTest, UnterminatedUnicodeTextIsReadToTheEndOfTheBlock) {
  Store()[ZClipboard::kUnicodeText] = Utf16Block(u"xyz", false);
  EXPECT_EQ(ZClipboard::PasteText(), ZString("xyz"));
}

TEST_F(ZClipboardTest, EightBitTextIsTheFallbackReadAsLatin1) {
  Store()[ZClipboard::kText] = {'c', 'a', 'f', 0xE9, 0, 'x'};
  EXPECT_EQ(ZClipboard::PasteText(), ZString(u"caf\u00e9"));
}

TEST_F(ZClipboardTest, WithNoTextOfEitherKindPastingSaysSoWithTheSystemText) {
  EXPECT_EQ(MessageOf([] { ZClipboard::PasteText(); }),
            "No data present in clipboard. " + SystemText(ENODATA));
  EXPECT_FALSE(fake.ClipboardOpen());
}

struct FailureCase {
  const char* name;
  Step step;
  bool paste;
  const char* message;
};

class ZClipboardFailure : public ZClipboardTest,
                          public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ZClipboardFailure, RaisesItsTextWithTheSystemTextAndClosesTheClipboard) {
  const FailureCase& c = GetParam();
  Store()[ZClipboard::kUnicodeText] = Utf16Block(u"kept");
  fake.FailClipboard(c.step, EIO);
  const std::string message = MessageOf([&c] {
    if (c.paste) {
      ZClipboard::PasteText();
    } else {
      ZClipboard::CopyText(ZString("new"));
    }
  });
  EXPECT_EQ(message, std::string(c.message) + SystemText(EIO));
  EXPECT_FALSE(fake.ClipboardOpen());
  // Only a failed set loses what was there, as the empty step ran.
  EXPECT_EQ(Store().empty(), c.step == Step::Set);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ZClipboardFailure,
    ::testing::Values(FailureCase{"CopyOpen", Step::Open, false, "Error opening system clipboard. "},
                      FailureCase{"CopyEmpty", Step::Empty, false, "Error accessing system clipboard. "},
                      FailureCase{"CopySet", Step::Set, false, "Error accessing system clipboard. "},
                      FailureCase{"PasteOpen", Step::Open, true, "Error accessing system clipboard. "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZClipboardTest, ABlockAbove64MiBIsRefusedAndNotRead) {
  Store()[5] = std::vector<uint8_t>(size_t(ZClipboard::kMaxBlockBytes) + 1, 0x41);
  ZByteBuffer out;
  out.Resize(2);
  EXPECT_EQ(MessageOf([&out] { ZClipboard::PasteData(5, out); }),
            "Clipboard data larger than 64 MiB is refused. ");
  EXPECT_EQ(out.size, 2);
  EXPECT_FALSE(fake.ClipboardOpen());
  Store()[5].pop_back();
  ZClipboard::PasteData(5, out);
  EXPECT_EQ(out.size, ZClipboard::kMaxBlockBytes);
}

TEST_F(ZClipboardTest, ADocumentRoundTripsInBinaryFormAndAsXmlText) {
  for (const bool binary : {true, false}) {
    SCOPED_TRACE(binary ? "binary" : "xml");
    ZXMLItem doc;
    Fill(doc);
    ZClipboard::CopyXml(doc, binary);
    const std::string text = ZClipboard::PasteText().ToUtf8();
    if (binary) {
      EXPECT_EQ(text.front(), '$');
    } else {
      EXPECT_NE(text.find("<?xml"), std::string::npos);
      EXPECT_NE(text.find("Grüße ✓ 漢"), std::string::npos);
      EXPECT_EQ(text.find('\r'), std::string::npos);
    }
    ZXMLItem pasted;
    ZClipboard::PasteXml(pasted);
    EXPECT_EQ(pasted.Compare(doc), 0);
    EXPECT_EQ(pasted.GetAttributeText(ZXMLKey("Name"), ZString()), ZString(u"Grüße \u2713 \u6F22"));
  }
}

TEST_F(ZClipboardTest, AnUnreadableTextRaisesTheLoadersErrorAndKeepsTheDocument) {
  ZXMLItem doc;
  Fill(doc);
  ZClipboard::CopyText(ZString("no document here"));
  EXPECT_THROW(ZClipboard::PasteXml(doc), ZException);
  EXPECT_EQ(doc.SubItemCount(), 1);
  EXPECT_EQ(doc.GetAttributeText(ZXMLKey("Gain"), ZString()), ZString("-12"));
}

}  // namespace
