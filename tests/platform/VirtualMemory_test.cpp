#include "platform/VirtualMemory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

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

}  // namespace
