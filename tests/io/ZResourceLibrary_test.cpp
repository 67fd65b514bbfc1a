#include "io/ZResourceLibrary.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/ZByteOrder.h"
#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "core/ZZlibStream.h"
#include "tests/core/ZCaught.h"
#include "tests/core/ZTestStreams.h"

namespace {

constexpr int32_t kMissing = INT32_MIN;  // the attribute is left out

struct Entry {
  const char* id;
  int32_t offset;
  int32_t size;
  int32_t compressed;
};

std::string Zlib(const std::string& plain) {
  ZMemoryStream out;
  ZZlibStream deflater;
  deflater.Init(&out, true, 100);
  deflater.Write(plain.data(), static_cast<int64_t>(plain.size()));
  deflater.Finish();
  deflater.End();
  return std::string(reinterpret_cast<const char*>(out.GetData()),
                     static_cast<size_t>(out.GetSize()));
}

// A library file built by hand: the header, the definition as zlib-wrapped ZBX, the data.
std::string LibraryFile(const std::vector<Entry>& entries, const std::string& data,
                        bool withResources = true, int32_t announcedData = -1) {
  ZXMLItem definition("library");
  if (withResources) {
    ZXMLItem* list = definition.GetOrAddSubItem("resources");
    list->AddSubItem("note");  // other names are ignored
    for (const Entry& e : entries) {
      ZXMLItem* item = list->AddSubItem("resource");
      item->SetAttribute(ZXMLKey("id"), ZVariant(ZString::FromCString(e.id)));
      item->SetAttribute(ZXMLKey("offset"), ZVariant(e.offset));
      if (e.size != kMissing) item->SetAttribute(ZXMLKey("size"), ZVariant(e.size));
      if (e.compressed != kMissing)
        item->SetAttribute(ZXMLKey("compressed"), ZVariant(e.compressed));
    }
  }
  ZMemoryStream saved;
  definition.SaveZBX(saved, true);
  uint8_t header[12];
  ZStoreLE32(header, 0xDEADBEEF);  // reserved: not examined
  ZStoreLE32(header + 4, static_cast<uint32_t>(saved.GetSize()));
  ZStoreLE32(header + 8,
             static_cast<uint32_t>(announcedData >= 0 ? announcedData
                                                      : static_cast<int32_t>(data.size())));
  return std::string(reinterpret_cast<const char*>(header), 12) + Contents(saved) + data;
}

void LoadLibraryFrom(ZResourceLibrary& library, const std::string& file) {
  ZMemoryStream source;
  source.Write(file.data(), static_cast<int64_t>(file.size()));
  source.Seek(0, 0);
  library.Load(source);
}

std::string ReadAll(ZStream* stream) {
  std::string out;
  char buffer[100];
  for (int64_t n; (n = stream->Read(buffer, sizeof buffer)) > 0;)
    out.append(buffer, static_cast<size_t>(n));
  return out;
}

const std::string kStyleDocument = "<style colour=\"dark\"/>";

class ZResourceLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string packed = Zlib(kStyleDocument);
    data_ = "PLAINlogo" + packed;
    file_ = LibraryFile({{"plain", 0, 5, kMissing},
                         {"logo", 5, 4, 0},
                         {"zstyle", 9, static_cast<int32_t>(packed.size()), 1},
                         {"LOGO", 0, 5, 0}},
                        data_);
  }
  std::string data_;
  std::string file_;
};

TEST_F(ZResourceLibraryTest, FindsByFoldedNameAndReadsPlainAndCompressed) {
  ZResourceLibrary library;
  LoadLibraryFrom(library, file_);
  ASSERT_EQ(library.GetResourceCount(), 4);
  // The first of two names that fold alike wins.
  EXPECT_EQ(ReadAll(library.GetResourceStream(library.Find("Logo"))), "logo");
  EXPECT_EQ(ReadAll(library.GetResourceStream(library.Find("PLAIN"))), "PLAIN");
  ZResourceLibrary::Resource* style = library.Find("zStyle");
  EXPECT_EQ(ReadAll(library.GetResourceStream(style)), kStyleDocument);
  char first[3] = {};
  library.GetResourceStream(style)->Read(first, 2);
  EXPECT_STREQ(first, "<s");
  // Restarts from the first byte.
  EXPECT_EQ(ReadAll(library.GetResourceStream(style)), kStyleDocument);

  EXPECT_EQ(library.GetMemoryStream(library.Find("plain"))->GetData(), library.GetData().data);
  EXPECT_EQ(Caught([&] { library.GetMemoryStream(style); }).GetMessage(),
            ZString("Attempt to attach compressed resource using memory-stream."));
  EXPECT_FALSE(library.Has("missing"));
  EXPECT_EQ(Caught([&] { library.Find("missing"); }).GetMessage(),
            ZString("Cannot find requested resource (missing)."));
}

TEST_F(ZResourceLibraryTest, SaveAndLoadGiveTheSameLibrary) {
  ZResourceLibrary library;
  LoadLibraryFrom(library, file_);
  ZMemoryStream saved;
  library.Save(saved);
  EXPECT_EQ(ZLoadLE32(saved.GetData()), 0u);

  ZResourceLibrary again;
  LoadLibraryFrom(again, Contents(saved));
  EXPECT_EQ(again.Compare(library), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(again.GetData().data),
                        static_cast<size_t>(again.GetData().size)),
            data_);
  ASSERT_EQ(again.GetResourceCount(), library.GetResourceCount());
  for (int32_t i = 0; i < again.GetResourceCount(); ++i) {
    EXPECT_EQ(again.GetResource(i)->GetName(), library.GetResource(i)->GetName());
    EXPECT_EQ(ReadAll(again.GetResourceStream(again.GetResource(i))),
              ReadAll(library.GetResourceStream(library.GetResource(i))));
  }
}

TEST_F(ZResourceLibraryTest, LoadsInPlaceWithoutCopying) {
  ZMemoryStream block;
  block.Write(file_.data(), static_cast<int64_t>(file_.size()));
  block.Seek(0, 0);
  ZResourceLibrary library;
  library.LoadInPlace(block);
  EXPECT_TRUE(library.GetData().external);
  EXPECT_EQ(library.GetData().data, block.GetData() + file_.size() - data_.size());
  EXPECT_EQ(ReadAll(library.GetResourceStream(library.Find("zstyle"))), kStyleDocument);

  // A block shorter than its header announces is refused before anything is read from it.
  ZMemoryStream cut;
  cut.Write(file_.data(), static_cast<int64_t>(file_.size() - 1));
  cut.Seek(0, 0);
  EXPECT_EQ(Caught([&] { library.LoadInPlace(cut); }).GetCode(), ZException::kInvalidStreamContent);
  EXPECT_EQ(library.GetResourceCount(), 0);
}

TEST(ZResourceLibrary, WithoutResourcesItIsEmpty) {
  ZResourceLibrary library;
  LoadLibraryFrom(library, LibraryFile({}, "data", false));
  EXPECT_EQ(library.GetResourceCount(), 0);
  EXPECT_FALSE(library.Has("data"));
  EXPECT_NE(library.FindSubItem("resources"), nullptr);
}

// Hostile files: every one fails with a ZException, never reads outside the data block, and
// never allocates what the file does not hold.
TEST(ZResourceLibrary, RefusesEntriesOutsideTheDataAndShortFiles) {
  const std::string data = "0123456789";
  struct Case {
    const char* name;
    std::string file;
    const char* message;
    int32_t entriesKept;
  };
  const std::string definitionOnly = LibraryFile({{"a", 0, 1, 0}}, data);
  const Case cases[] = {
      {"past the end", LibraryFile({{"a", 0, 4, 0}, {"b", 8, 3, 0}}, data),
       "Invalid resource library format (resource b lies outside the data block).", 1},
      {"negative offset", LibraryFile({{"a", -1, 2, 0}}, data),
       "Invalid resource library format (resource a lies outside the data block).", 0},
      {"negative size", LibraryFile({{"a", 2, -2, 0}}, data),
       "Invalid resource library format (resource a lies outside the data block).", 0},
      {"overflowing end", LibraryFile({{"a", 0x7FFFFFF0, 0x7FFFFFF0, 0}}, data),
       "Invalid resource library format (resource a lies outside the data block).", 0},
      {"missing size", LibraryFile({{"a", 0, 1, 0}, {"b", 0, kMissing, 0}}, data),
       "Could not find required attribute (size).", 1},
      {"short header", std::string("\0\0\0\0\5\0", 6),
       "Could not read the required data from stream.", 0},
      {"huge data block", LibraryFile({{"a", 0, 1, 0}}, data, true, 0x7FFFFFFF),
       "Could not read the required data from stream.", 0},
      {"short definition", definitionOnly.substr(0, 20),
       "Could not read the required data from stream.", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZResourceLibrary library;
    const ZException e = Caught([&] { LoadLibraryFrom(library, c.file); });
    EXPECT_EQ(e.GetMessage(), ZString::FromCString(c.message));
    EXPECT_EQ(library.GetResourceCount(), c.entriesKept);
  }
  // A header with a negative length.
  std::string negative(12, '\0');
  negative[7] = '\x80';
  ZResourceLibrary library;
  EXPECT_EQ(Caught([&] { LoadLibraryFrom(library, negative); }).GetCode(),
            ZException::kInvalidStreamContent);
}

}  // namespace
