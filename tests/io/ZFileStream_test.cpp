#include "core/ZFileStream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/ZException.h"
#include "io/ZFileMapping.h"
#include "tests/core/ZCaught.h"
#include "tests/core/ZInjectedFileError.h"

namespace {

using ::testing::HasSubstr;

class ZFileStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("lowdrift_file_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  ZString Path(const std::string& name) const { return ZString::FromUtf8((dir_ / name).string()); }
  void Put(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string Get(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path dir_;
};

TEST_F(ZFileStreamTest, MissingFileCannotBeOpened) {
  const ZString path = Path("missing.bin");
  const ZException e = Caught([&] { ZFileStream stream(path, ZFileStream::kRead); });
  EXPECT_EQ(e.GetCode(), 257);
  EXPECT_THAT(e.GetMessage().ToUtf8(), HasSubstr("File \"" + path.ToUtf8() +
                                                 "\" could not be opened. Make sure that it "
                                                 "exists.\nError: \"No such file or directory\"."));
}

TEST_F(ZFileStreamTest, CreateReplacesAReadOnlyFile) {
  Put("locked.bin", "old contents");
  ::chmod((dir_ / "locked.bin").c_str(), 0444);
  ZFileStream stream(Path("locked.bin"), ZFileStream::kReadWrite | ZFileStream::kCreate);
  EXPECT_EQ(stream.GetSize(), 0);
  stream.WriteString("new");
  EXPECT_TRUE(stream.IsEnd());  // the size at open was 0
  stream.Close();
  EXPECT_EQ(Get("locked.bin"), "new");
}

TEST_F(ZFileStreamTest, WritesReadsSeeksAndTruncates) {
  {
    ZFileStream stream(Path("data.bin"), ZFileStream::kReadWrite | ZFileStream::kCreate);
    std::string bytes(100, 0);
    for (int i = 0; i < 100; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>(i);
    stream.Write(bytes.data(), 100);
    EXPECT_EQ(stream.GetPosition(), 100);
    EXPECT_EQ(stream.GetSize(), 100);
  }
  ZFileStream stream(Path("data.bin"), ZFileStream::kReadWrite);
  EXPECT_FALSE(stream.IsEnd());
  stream.Seek(-5, 2);
  char tail[10];
  EXPECT_EQ(stream.Read(tail, 10), 5);
  EXPECT_EQ(tail[0], 95);
  EXPECT_TRUE(stream.IsEnd());
  stream.Seek(10, 0);
  stream.Truncate();
  stream.Close();
  EXPECT_EQ(Get("data.bin").size(), 10u);
}

TEST_F(ZFileStreamTest, EmptyPathReopensTheName) {
  Put("again.bin", "xyz");
  ZFileStream stream(Path("again.bin"), ZFileStream::kRead);
  stream.Close();
  EXPECT_FALSE(stream.IsOpen());
  const ZException closed = Caught([&] { stream.GetPosition(); });
  EXPECT_EQ(closed.GetMessage(), ZString("File stream is not initialized."));
  EXPECT_EQ(closed.GetCode(), 258);
  EXPECT_EQ(stream.Open(ZString(), ZFileStream::kRead), 3);
  EXPECT_EQ(stream.ReadAllText(false), ZString("xyz"));
}

TEST_F(ZFileStreamTest, EmptyPathOnANewStreamIsAnInternalError) {
  const ZException e = Caught([] { ZFileStream stream(ZString(), ZFileStream::kRead); });
  EXPECT_EQ(e.GetMessage(),
            ZString("Empty filename cannot be created. This is an internal error."));
  EXPECT_EQ(e.GetCode(), 0);
}

TEST_F(ZFileStreamTest, WriteOnAReadOnlyHandleFails) {
  Put("ro.bin", "abc");
  ZFileStream stream(Path("ro.bin"), ZFileStream::kRead);
  const ZException e = Caught([&] { stream.Write("x", 1); });
  EXPECT_EQ(e.GetCode(), 256);
  EXPECT_THAT(e.GetMessage().ToUtf8(), HasSubstr("Error writing to file \""));
}

TEST_F(ZFileStreamTest, Utf8PathsWork) {
  const ZString path = Path("\xC3\xA9t\xC3\xA9.bin");
  { ZFileStream(path, ZFileStream::kReadWrite | ZFileStream::kCreate).WriteString("ok"); }
  EXPECT_EQ(Get("\xC3\xA9t\xC3\xA9.bin"), "ok");
}

TEST_F(ZFileStreamTest, MappingReadsAndClampsSeeks) {
  std::string bytes(100, 0);
  for (int i = 0; i < 100; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>(i * 3);
  Put("mapped.bin", bytes);
  ZFileMapping mapping;
  mapping.Open(Path("mapped.bin"));
  EXPECT_TRUE(mapping.IsOpen());
  EXPECT_EQ(mapping.GetSize(), 100);
  char buffer[200];
  EXPECT_FALSE(mapping.IsEnd());
  EXPECT_EQ(mapping.Read(buffer, 200), 100);
  EXPECT_EQ(std::string(buffer, 100), bytes);
  EXPECT_TRUE(mapping.IsEnd());  // the position reached the size
  mapping.Seek(1000, 0);
  EXPECT_EQ(mapping.GetPosition(), 100);
  EXPECT_EQ(mapping.Read(buffer, 1), 0);
  mapping.Seek(-5, 0);
  EXPECT_EQ(mapping.GetPosition(), 0);
  EXPECT_THROW(mapping.Read(buffer, -1), ZException);
  EXPECT_THROW(mapping.Seek(0, 3), ZException);
  EXPECT_THROW(mapping.Write("x", 1), ZException);
}

TEST_F(ZFileStreamTest, MappingFailuresNameTheStep) {
  Put("empty.bin", "");
  const std::pair<std::string, std::string> cases[] = {
      {"empty.bin", "Could not create file mapping for "},
      {"missing.bin", "Could not open file "},
  };
  for (const auto& [file, start] : cases) {
    const ZString name = Path(file);
    ZFileMapping mapping;
    const ZException e = Caught([&] { mapping.Open(name); });
    EXPECT_EQ(e.GetMessage().ToUtf8().rfind(start + name.ToUtf8(), 0), 0u)
        << e.GetMessage().ToUtf8();
    EXPECT_EQ(e.GetCode(), 0);
  }
}

TEST_F(ZFileStreamTest, AWriteBackTheDiskRefusesIsAWriteError) {
  // A file smaller than the buffer reaches the system only at the flush or the close.
  for (const platform::FileStep step : {platform::FileStep::kFlush, platform::FileStep::kClose}) {
    ZFileStream stream(Path("full.bin"), ZFileStream::kReadWrite | ZFileStream::kCreate);
    stream.Write("abc", 3);
    const ZInjectedFileError full(step, ENOSPC);
    const ZException e = Caught([&] {
      if (step == platform::FileStep::kFlush) stream.Flush();
      stream.Close();
    });
    EXPECT_EQ(e.GetCode(), 256);
    EXPECT_THAT(e.GetMessage().ToUtf8(),
                HasSubstr("Error writing to file \"" + Path("full.bin").ToUtf8() +
                          "\", error \"No space left on device\"."));
    if (step == platform::FileStep::kClose) {
      EXPECT_FALSE(stream.IsOpen());  // closed all the same
    }
  }
}

TEST_F(ZFileStreamTest, OnlyRegularFilesOpenAndNothingWaits) {
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir_ / "zero.preset");
  std::filesystem::create_directory(dir_ / "folder");
  for (const std::string& name :
       {std::string("fifo"), std::string("zero.preset"), std::string("folder")})
    for (const int32_t flags : {ZFileStream::kRead, ZFileStream::kReadWrite}) {
      const ZException e = Caught([&] { ZFileStream stream(Path(name), flags); });
      EXPECT_EQ(e.GetCode(), 257) << name;
      // A folder opened for writing is the system's own refusal.
      if (name != "folder" || flags == ZFileStream::kRead) {
        EXPECT_THAT(e.GetMessage().ToUtf8(), HasSubstr("Error: \"Not a regular file\"")) << name;
      }
    }
  const ZException device = Caught([] { ZFileStream stream("/dev/null", ZFileStream::kRead); });
  EXPECT_EQ(device.GetCode(), 257);
  ZFileMapping mapping;
  EXPECT_THROW(mapping.Open(Path("fifo")), ZException);
}

}  // namespace
