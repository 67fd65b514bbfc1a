#include "io/ZLargeResourceLibrary.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/ZByteOrder.h"
#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "core/ZZlibStream.h"
#include "core/ZFileStream.h"
#include "tests/core/ZCaught.h"
#include "tests/core/ZTestStreams.h"

namespace {

using Library = ZLargeResourceLibrary;
const ZXMLKey kIndex("index");

// Content of entry i: sizes from 0 to past two copy pieces, compressible and random bytes.
std::string Content(int32_t i) {
  const size_t size = i % 7 == 0 ? 0 : static_cast<size_t>((i * 7919) % 140000);
  std::string s(size, 0);
  std::mt19937 random(static_cast<uint32_t>(i));
  for (size_t k = 0; k < size; ++k)
    s[k] = i % 2 ? static_cast<char>(random()) : static_cast<char>('a' + k % 13);
  return s;
}

// Items that carry "index" get Content(index); the rest store nothing.
class MemoryProvider : public ZLargeResourceProvider {
 public:
  std::unique_ptr<ZStream> OpenSource(const ZString&, ZXMLItem& item) override {
    if (!item.HasAttribute(kIndex)) return nullptr;
    const std::string content = Content(item.GetAttribute().GetInt());
    auto stream = std::make_unique<ZMemoryStream>();
    stream->Write(content.data(), static_cast<int64_t>(content.size()));
    stream->Seek(0, 0);
    return stream;
  }
};

std::string ReadWhole(ZStream& stream) {
  std::string out;
  std::string buffer(50000, 0);
  for (int64_t n; (n = stream.Read(buffer.data(), 50000)) > 0;)
    out.append(buffer.data(), static_cast<size_t>(n));
  return out;
}

// A tree of folders and files: entries 0..count-1, every fifth inside a "dir" of its own.
void FillTree(ZXMLItem& root, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    ZXMLItem* parent = i % 5 == 0 ? root.AddSubItem("dir") : &root;
    parent->AddSubItem("file")->SetAttribute(kIndex, ZVariant(i));
  }
}

std::string Build(uint32_t flags, int32_t count) {
  ZXMLItem root("backup");
  FillTree(root, count);
  ZMemoryStream archive;
  archive.Write("prefix", 6);  // offsets count from where the archive starts
  MemoryProvider provider;
  Library::Write(ZString(), root, archive, provider, flags);
  return Contents(archive).substr(6);
}

void ReadArchive(Library& library, ZMemoryStream& holder, const std::string& archive) {
  holder.Write(archive.data(), static_cast<int64_t>(archive.size()));
  holder.Seek(0, 0);
  library.Read(holder);
}

// Every entry reads back as its content; folders have no blob.
void CheckEntries(Library& library, int32_t count) {
  int32_t found = 0;
  ZXMLTreeWalker walker;
  walker.Begin(library);
  while (walker.Next()) {
    ZXMLItem& item = *walker.Current();
    if (!item.HasAttribute(kIndex)) {
      EXPECT_FALSE(item.HasAttribute(ZXMLKey("filestart")));
      continue;
    }
    const int32_t index = item.GetAttribute().GetInt();
    auto stream = library.OpenResource(item);
    ASSERT_EQ(ReadWhole(*stream), Content(index)) << "entry " << index;
    ++found;
  }
  EXPECT_EQ(found, count);
}

class ZLargeResourceLibraryThreads : public ::testing::TestWithParam<uint32_t> {};

TEST_P(ZLargeResourceLibraryThreads, RoundTripsEveryEntry) {
  const uint32_t flags = GetParam();
  const int32_t count = 140;  // more than two batches of a parallel build
  const std::string archive = Build(flags, count);
  Library library;
  ZMemoryStream holder;
  ReadArchive(library, holder, archive);
  EXPECT_EQ(library.GetArchiveFlags(), flags);
  CheckEntries(library, count);
}

INSTANTIATE_TEST_SUITE_P(
    BuildModes, ZLargeResourceLibraryThreads,
    ::testing::Values(0u, Library::kCompressed | Library::kSequential, Library::kCompressed,
                      Library::kCompressed | Library::kBzip2 | Library::kSequential,
                      Library::kCompressed | Library::kBzip2,
                      Library::kCompressed | Library::kScrambled,
                      Library::kCompressed | Library::kScrambled | Library::kDefinitionCompressed,
                      Library::kCompressed | Library::kBzip2 | Library::kDefinitionCompressed,
                      Library::kDefinitionCompressed));

TEST(ZLargeResourceLibraryThreads, AFailingEntryFailsTheParallelBuild) {
  class Failing : public ZStream {
   public:
    int64_t Read(void*, int64_t) override {
      throw ZException(ZString(), "source gone", ZException::kGeneral);
    }
  };
  // One failing entry, or every one: the writing thread runs some of the tasks itself, and a
  // failure is reported alike wherever it ran.
  class Provider : public MemoryProvider {
   public:
    explicit Provider(bool all) : all_(all) {}
    std::unique_ptr<ZStream> OpenSource(const ZString& c, ZXMLItem& item) override {
      if (item.HasAttribute(kIndex) && (all_ || item.GetAttribute().GetInt() == 3))
        return std::make_unique<Failing>();
      return MemoryProvider::OpenSource(c, item);
    }

   private:
    bool all_;
  };
  for (const bool all : {false, true}) {
    Provider provider(all);
    ZXMLItem root("backup");
    FillTree(root, 10);
    ZMemoryStream archive;
    EXPECT_EQ(Caught([&] {
                Library::Write(ZString(), root, archive, provider, Library::kCompressed);
              }).GetMessage(),
              ZString("source gone"))
        << all;
  }
}

TEST(ZLargeResourceLibrary, SequentialBlobsLieInTreeOrder) {
  const std::string archive = Build(Library::kCompressed | Library::kSequential, 12);
  Library library;
  ZMemoryStream holder;
  ReadArchive(library, holder, archive);
  int64_t last = -1;
  ZXMLTreeWalker walker;
  walker.Begin(library);
  while (walker.Next()) {
    if (!walker.Current()->HasAttribute(ZXMLKey("filestart"))) continue;
    const int64_t start = walker.Current()->GetAttribute().GetInt64();
    EXPECT_GT(start, last);
    last = start;
  }
  EXPECT_EQ(last >= 0, true);
}

TEST(ZLargeResourceLibrary, EmptyArchiveIsDefinitionAndTrailer) {
  ZXMLItem root("backup");
  root.AddSubItem("dir");
  ZMemoryStream archive;
  MemoryProvider provider;
  Library::Write(ZString(), root, archive, provider, Library::kCompressed);
  ZMemoryStream definition;
  root.SaveZBX(definition, true);
  EXPECT_EQ(archive.GetSize(), definition.GetSize() + Library::kTrailerSize);
  archive.Seek(0, 0);
  Library library;
  library.Read(archive);
  EXPECT_EQ(library.Compare(root), 0);
}

class ZLargeResourceLibraryFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        std::filesystem::temp_directory_path() / ("lowdrift_large_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "presets");
    std::ofstream(dir_ / "presets" / "a.preset", std::ios::binary) << "preset A";
    std::ofstream(dir_ / "presets" / "b.preset", std::ios::binary) << "preset B";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  ZString Path(const std::string& name) const { return ZString::FromUtf8((dir_ / name).string()); }

  std::filesystem::path dir_;
};

TEST_F(ZLargeResourceLibraryFiles, BacksUpFilesAndReadsThemMapped) {
  ZXMLItem root("backup");
  ZXMLItem* folder = Library::AddPath(Path("presets"), root);
  EXPECT_EQ(folder->GetName(), ZString("dir"));
  ZXMLItem* a = folder->AddSubItem("file");
  a->SetAttribute(ZXMLKey("path"), ZVariant(ZString("presets/a.preset")));
  ZXMLItem* b = folder->AddSubItem("FILE");
  b->SetAttribute(ZXMLKey("path"), ZVariant(ZString("presets/missing.preset")));
  b->SetAttribute(ZXMLKey("srcpath"), ZVariant(ZString("presets/b.preset")));  // wins over "path"
  {
    ZFileStream out(Path("backup.presetbackup"), ZFileStream::kReadWrite | ZFileStream::kCreate);
    ZLargeResourceFileProvider provider;
    Library::Write(ZString::FromUtf8(dir_.string()), root, out, provider,
                   Library::kCompressed | Library::kScrambled);
  }
  Library library;
  library.Open(Path("backup.presetbackup"));
  ZXMLItem* dir = library.FindSubItem("dir");
  ASSERT_NE(dir, nullptr);
  EXPECT_FALSE(dir->HasAttribute(ZXMLKey("filestart")));
  EXPECT_EQ(ReadWhole(*library.OpenResource(*dir->FirstSubItem())), "preset A");
  EXPECT_EQ(ReadWhole(*library.OpenResource(*dir->LastSubItem())), "preset B");
}

// Archives built and then damaged: each failure is a ZException, never a read outside the file.
TEST(ZLargeResourceLibrary, DetectsCorruptionAndHostileSizes) {
  const std::string archive = Build(Library::kCompressed | Library::kSequential, 6);
  const size_t trailer = archive.size() - Library::kTrailerSize;
  const uint64_t definitionSize =
      ZLoadLE64(reinterpret_cast<const uint8_t*>(archive.data()) + trailer + 16);
  auto read = [](const std::string& bytes) {
    Library library;
    ZMemoryStream holder;
    ReadArchive(library, holder, bytes);
  };
  auto withSize = [&](uint64_t size) {
    std::string bytes = archive;
    ZStoreLE64(reinterpret_cast<uint8_t*>(bytes.data()) + trailer + 16, size);
    return bytes;
  };

  std::string flipped = archive;
  flipped[trailer - 10] ^= 1;
  EXPECT_EQ(Caught([&] { read(flipped); }).GetMessage(),
            ZString("Resource library file is corrupt."));
  EXPECT_EQ(Caught([&] { read(withSize(definitionSize - 1)); }).GetMessage(),
            ZString("Resource library file is corrupt."));
  EXPECT_EQ(Caught([&] { read(withSize(2097153)); }).GetMessage(),
            ZString("Invalid large resource library format (incorrect definition size 2097153)."));
  EXPECT_EQ(Caught([&] { read(withSize(~uint64_t{0})); }).GetCode(),
            ZException::kInvalidStreamContent);
  EXPECT_EQ(Caught([&] { read(withSize(trailer + 1)); }).GetCode(),
            ZException::kInvalidStreamContent);
  EXPECT_EQ(Caught([&] { read(archive.substr(archive.size() - 27)); }).GetMessage(),
            ZString("Could not read the required data from stream."));

  // A definition that inflates without end is cut off long before it could fill memory.
  {
    ZMemoryStream bomb;
    ZZlibStream zlib;
    zlib.Init(&bomb, true, 100);
    const std::string zeros(1 << 20, '\0');
    for (int i = 0; i < 16; ++i) zlib.Write(zeros.data(), static_cast<int64_t>(zeros.size()));
    zlib.Finish();
    zlib.End();
    std::string bytes = Contents(bomb) + std::string(Library::kTrailerSize, '\0');
    uint8_t* trailerBytes = reinterpret_cast<uint8_t*>(bytes.data()) + bomb.GetSize();
    ZStoreLE64(trailerBytes + 16, static_cast<uint64_t>(bomb.GetSize()));
    ZStoreLE32(trailerBytes + 24, Library::kDefinitionCompressed);
    EXPECT_EQ(Caught([&] { read(bytes); }).GetCode(), ZException::kInvalidStreamContent);
  }

  // Exactly 2 MiB passes the size check and is then judged by its digest.
  std::string large(2097152, 'x');
  large += archive.substr(trailer);
  ZStoreLE64(reinterpret_cast<uint8_t*>(large.data()) + large.size() - 12, 2097152);
  EXPECT_EQ(Caught([&] { read(large); }).GetMessage(),
            ZString("Resource library file is corrupt."));
}

TEST(ZLargeResourceLibrary, RefusesEntriesOutsideTheFileAndTruncatedBlobs) {
  for (uint32_t flags :
       {0u, Library::kCompressed | Library::kSequential, Library::kCompressed | Library::kBzip2}) {
    SCOPED_TRACE(flags);
    const std::string archive = Build(flags | Library::kSequential, 3);
    Library library;
    ZMemoryStream holder;
    ReadArchive(library, holder, archive);
    ZXMLItem* item = library.FindSubItem("file");  // entry 1, the first outside a folder
    ASSERT_NE(item, nullptr);
    const int64_t start = item->GetRequiredAttribute(ZXMLKey("filestart")).GetInt64();
    const int64_t size = item->GetRequiredAttribute(ZXMLKey("filesize")).GetInt64();
    ASSERT_GT(size, 0);

    for (int64_t badStart : {int64_t{-1}, static_cast<int64_t>(archive.size()), INT64_MAX}) {
      item->SetAttribute(ZXMLKey("filestart"), ZVariant(badStart));
      EXPECT_EQ(Caught([&] { library.OpenResource(*item); }).GetCode(),
                ZException::kInvalidStreamContent);
    }
    item->SetAttribute(ZXMLKey("filestart"), ZVariant(start));
    item->SetAttribute(ZXMLKey("filesize"), ZVariant(int64_t{-5}));
    EXPECT_EQ(Caught([&] { library.OpenResource(*item); }).GetCode(),
              ZException::kInvalidStreamContent);

    // A size beyond the blob: plain entries are refused at once, compressed ones when the stored
    // bytes run out.
    item->SetAttribute(ZXMLKey("filesize"), ZVariant(size + static_cast<int64_t>(archive.size())));
    const ZException e = Caught([&] { ReadWhole(*library.OpenResource(*item)); });
    EXPECT_TRUE(e.GetCode() == ZException::kInvalidStreamContent ||
                e.GetCode() == ZException::kGeneral);
    item->RemoveAttribute(ZXMLKey("filesize"));
    EXPECT_EQ(Caught([&] { library.OpenResource(*item); }).GetMessage(),
              ZString("Could not find required attribute (filesize)."));
  }
}

}  // namespace
