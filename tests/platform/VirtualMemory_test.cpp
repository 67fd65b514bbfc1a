#include "platform/VirtualMemory.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

TEST(VirtualMemory, CommittedPagesReadAsZeroAndDecommittedPagesComeBackEmpty) {
  const size_t page = platform::PageSize();
  ASSERT_GT(page, 0u);
  EXPECT_EQ(platform::ReserveAddressSpace(0), nullptr);
  auto* base = static_cast<unsigned char*>(platform::ReserveAddressSpace(4 * page));
  ASSERT_NE(base, nullptr);
  ASSERT_TRUE(platform::CommitPages(base, 0, 2 * page));
  EXPECT_EQ(base[2 * page - 1], 0);
  std::memset(base, 7, 2 * page);
  ASSERT_TRUE(platform::DecommitPages(base, page, page));
  ASSERT_TRUE(platform::CommitPages(base, page, page));
  EXPECT_FALSE(platform::CommitPages(base, 3 * page, 2 * page));
  EXPECT_EQ(errno, EFAULT);
  EXPECT_EQ(base[0], 7);
  EXPECT_EQ(base[page], 0);
  platform::ReleaseAddressSpace(base);
  platform::ReleaseAddressSpace(nullptr);
}

// Heap storage that held other values reads as zero wherever it is zeroed, its bytes around
// stay, and the whole pages inside it leave memory until touched again.
TEST(VirtualMemory, ZeroedStorageReadsAsZeroAndItsWholePagesLeaveMemory) {
  const size_t page = platform::PageSize();
  struct Case {
    size_t offset;
    size_t size;
  };
  const Case cases[] = {{0, 0},        {3, 10},       {page - 5, 10}, {0, page},
                        {0, 4 * page}, {7, 3 * page}, {page, 2 * page + 9}};
  for (const Case& c : cases) {
    const size_t total = 6 * page;
    std::unique_ptr<unsigned char, decltype(&std::free)> block(
        static_cast<unsigned char*>(std::aligned_alloc(page, total)), &std::free);
    ASSERT_NE(block, nullptr);
    unsigned char* base = block.get();
    std::memset(base, 0x5A, total);
    platform::ZeroStorage(base + c.offset, c.size);
    // Looked at before anything reads them, as a read maps the system's zero page.
    for (size_t p = (c.offset + page - 1) / page; p < (c.offset + c.size) / page; ++p) {
      unsigned char resident = 1;
      ASSERT_EQ(::mincore(base + p * page, page, &resident), 0);
      EXPECT_EQ(resident & 1, 0) << c.offset << "+" << c.size << " page " << p;
    }
    for (size_t i = 0; i < total; ++i) {
      const bool inside = i >= c.offset && i < c.offset + c.size;
      ASSERT_EQ(base[i], inside ? 0 : 0x5A) << c.offset << "+" << c.size << " at " << i;
    }
  }
}

}  // namespace
