#include "platform/FileHandle_linux.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "tests/core/ZTempFolder.h"

namespace {

TEST(FileHandle, AFullDeviceFailsAtTheFlushNotAtTheWrite) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  // Opened directly: the framework's own open refuses devices.
  std::FILE* file = std::fopen("/dev/full", "wb");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(std::fwrite("abc", 1, 3, file), 3u);  // buffered: nothing has reached the device
  EXPECT_EQ(platform::FlushFile(file), ENOSPC);
  EXPECT_EQ(platform::CloseFile(file), 0);  // the buffer was given up by the failed flush
}

TEST(FileHandle, OpensRegularFilesOnlyWithoutWaiting) {
  ZTempFolder temp;
  temp.Put("file", "x");
  ASSERT_EQ(::mkfifo(temp.Native("fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", temp.Native("zero"));
  std::FILE* file = nullptr;
  for (const platform::FileMode mode :
       {platform::FileMode::kRead, platform::FileMode::kReadWrite, platform::FileMode::kCreate}) {
    for (const char* name : {"fifo", "zero"})
      EXPECT_EQ(platform::OpenFile(temp.Native(name), mode, file), platform::kNotRegularFile)
          << name;
    EXPECT_EQ(file, nullptr);
  }
  EXPECT_EQ(platform::OpenFile(temp.Native("missing"), platform::FileMode::kRead, file), ENOENT);
  ASSERT_EQ(platform::OpenFile(temp.Native("file"), platform::FileMode::kRead, file), 0);
  char c = 0;
  EXPECT_EQ(std::fread(&c, 1, 1, file), 1u);
  EXPECT_EQ(c, 'x');
  EXPECT_EQ(platform::CloseFile(file), 0);
}

}  // namespace
