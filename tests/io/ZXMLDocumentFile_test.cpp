#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/ZCaught.h"
#include "core/ZMemoryStream.h"
#include "core/ZZlibStream.h"
#include "io/ZDocumentSettings.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLDocumentLoad.h"
#include "io/ZXMLTestTrees.h"
#include "tests/core/ZAllocationCounter.h"

namespace {

using namespace std::string_literals;

class ZXMLDocumentFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zxmldocXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    ZDocumentSettings::SetZBXDisabled(false);
    std::filesystem::remove_all(folder_);
  }
  ZString Path(const char* name) const { return ZString::FromUtf8((folder_ / name).string()); }
  std::string Read(const char* name) const {
    std::ifstream in(folder_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path folder_;
};

// Every saved form of a tree, as bytes.
std::string DocumentForm(const ZXMLItem& tree, int form) {
  ZMemoryStream out;
  switch (form) {
    case 0: tree.SaveZBX(out, false); break;
    case 1: tree.SaveZBX(out, true); break;
    case 2: tree.SaveText(out, false); break;
    case 3: tree.SaveText(out, true); break;
    default: {
      const std::string line = tree.SaveToText().ToUtf8();
      return line + "\n";
    }
  }
  return Bytes(out);
}

TEST_F(ZXMLDocumentFile, EveryFormLoadsToTheSameTree) {
  ZXMLItem tree;
  FillSampleTree(tree);
  ZXMLItem asText;
  {
    ZMemoryStream text;
    tree.SaveText(text, false);
    text.Seek(0, 0);
    asText.LoadText(text);
  }
  for (int form = 0; form <= 4; ++form) {
    ZMemoryStream in;
    Fill(in, DocumentForm(tree, form));
    ZXMLItem loaded;
    loaded.LoadFromStream(in);
    // Text forms carry values as text.
    ZXMLItem& expected = form == 2 || form == 3 ? asText : tree;
    EXPECT_EQ(loaded.Compare(expected), 0) << form;
  }
  // A "$" line may hold another "$" line.
  ZMemoryStream inner;
  inner.WriteString(tree.SaveToText());
  const std::string twice = inner.ReadAllAsBase64(true, true).ToUtf8();
  ZMemoryStream in;
  Fill(in, twice);
  ZXMLItem loaded;
  loaded.LoadFromStream(in);
  EXPECT_EQ(loaded.Compare(tree), 0);
  EXPECT_EQ(tree.SaveToText()[0], u'$');
}

TEST_F(ZXMLDocumentFile, BytesThatHoldNoDocumentFailWithoutTouchingIt) {
  for (const std::string& bytes : {"garbage bytes"s, "\0\1\2\3"s, "$@@@@"s, ""s}) {
    ZXMLItem document;
    FillSampleTree(document);
    ZMemoryStream in;
    Fill(in, bytes);
    const ZException e = Caught([&] { document.LoadFromStream(in); });
    EXPECT_EQ(e.GetCode(), ZException::kInvalidStreamContent) << bytes;
    ZXMLItem expected;
    FillSampleTree(expected);
    EXPECT_EQ(document.Compare(expected), 0) << bytes;
  }
}

// A memory stream that counts the bytes read from it.
class CountingSource : public ZStream {
 public:
  explicit CountingSource(ZMemoryStream& bytes) : bytes_(bytes) {}
  int64_t Read(void* buffer, int64_t size) override {
    const int64_t n = bytes_.Read(buffer, size);
    read += n;
    return n;
  }
  void Seek(int64_t offset, int32_t origin) override { bytes_.Seek(offset, origin); }
  int64_t GetPosition() override { return bytes_.GetPosition(); }
  int64_t GetSize() override { return bytes_.GetSize(); }
  int64_t read = 0;

 private:
  ZMemoryStream& bytes_;
};

TEST_F(ZXMLDocumentFile, ACompressedTextBombEndsTheLoadAtTheFirstInflation) {
  if (!ZPeakAllocation::Available()) GTEST_SKIP() << "measuring needs a sanitizer runtime";
  // A text document's start, then blanks up to past what a document may inflate to.
  ZMemoryStream packed;
  {
    ZZlibStream deflater;
    deflater.Init(&packed, true, 100);
    deflater.WriteString(ZString("<?xml version=\"1.0\"?><a>"));
    const std::string blanks(1 << 20, ' ');
    for (int64_t left = detail::kMaxInflatedDocument; left >= 0; left -= 1 << 20)
      deflater.Write(blanks.data(), static_cast<int64_t>(blanks.size()));
    deflater.Finish();
    deflater.End();
  }
  ASSERT_LT(packed.GetSize(), 100000);
  packed.Seek(0, 0);
  CountingSource in(packed);
  ZXMLItem document;
  FillSampleTree(document);
  ZException e(ZString(), ZString(), 0);
  int64_t peak = 0;
  {
    const ZPeakAllocation measure;
    e = Caught([&] { document.LoadFromStream(in); });
    peak = measure.Peak();
  }
  EXPECT_EQ(e.GetMessage(), ZString("The inflated data is larger than 67108864 bytes."));
  // Inflated once: the compressed bytes were read once, and the memory held stays within twice
  // the largest document that may be read.
  EXPECT_LE(in.read, packed.GetSize());
  EXPECT_LT(peak, 2 * detail::kMaxInflatedDocument);
  ZXMLItem expected;
  FillSampleTree(expected);
  EXPECT_EQ(document.Compare(expected), 0);
}

TEST_F(ZXMLDocumentFile, FilesSaveAsZBXOrAsTextWhileZBXIsDisabled) {
  ZXMLItem tree;
  FillSampleTree(tree);
  tree.SaveZBXToFile(Path("state.zbx"), false);
  EXPECT_EQ(Read("state.zbx").substr(0, 4), "\0ZBX"s);
  ZXMLItem loaded;
  loaded.LoadFromFile(Path("state.zbx"));
  EXPECT_EQ(loaded.Compare(tree), 0);

  ZDocumentSettings::SetZBXDisabled(true);
  tree.SaveZBXToFile(Path("state.xml"), false);
  EXPECT_EQ(Read("state.xml").substr(0, 5), "<?xml");
  ZXMLItem fromText;
  fromText.LoadFromFile(Path("state.xml"));
  EXPECT_EQ(fromText.GetName(), tree.GetName());
  EXPECT_EQ(fromText.SubItemCount(), tree.SubItemCount());

  tree.SaveZBXToFile(Path("packed.xml"), true);
  ZXMLItem fromPacked;
  fromPacked.LoadFromFile(Path("packed.xml"));
  EXPECT_EQ(fromPacked.Compare(fromText), 0);
}

TEST_F(ZXMLDocumentFile, AFailedSaveKeepsTheOldFile) {
  ZXMLItem tree;
  FillSampleTree(tree);
  tree.SaveTextToFile(Path("preset.xml"), false);
  const std::string before = Read("preset.xml");

  ZXMLItem broken;
  FillSampleTree(broken);
  broken.AddSubItem(ZString());  // the compact form inside zlib refuses nameless elements
  EXPECT_THROW(broken.SaveTextToFile(Path("preset.xml"), true), ZException);
  EXPECT_EQ(Read("preset.xml"), before);
  // Nothing but the old file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 1);

  EXPECT_THROW(tree.SaveZBXToFile(Path("missing/x.zbx"), false), ZException);
  EXPECT_THROW(tree.LoadFromFile(Path("none.zbx")), ZException);
}

TEST_F(ZXMLDocumentFile, APlainDocumentPastTheInflationBoundIsRefusedUnread) {
  // Sparse: the file claims its size without the disk holding it.
  {
    std::ofstream out(folder_ / "huge.xml", std::ios::binary);
    out << "<a>";
  }
  std::filesystem::resize_file(folder_ / "huge.xml", uintmax_t(detail::kMaxInflatedDocument) + 1);
  ZXMLItem tree;
  const ZException e = Caught([&] { tree.LoadFromFile(Path("huge.xml")); });
  EXPECT_EQ(e.GetMessage().ToUtf8(), "Invalid file contents. The document is larger than 64 MiB.");
}

}  // namespace
