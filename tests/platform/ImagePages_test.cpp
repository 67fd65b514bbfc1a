#include "platform/ImagePages_linux.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

constexpr size_t kPage = 4096;
// A read fault maps the pages around it too, 64 KB of them by default: the pages looked at lie in
// the middle of three such windows, so that nothing else read brings them back.
constexpr size_t kWindow = 65536;
constexpr size_t kPages = 3 * kWindow / kPage;

// Constant data of the image: the first byte of each page holds the page's number.
alignas(kWindow) constexpr std::array<std::array<uint8_t, kPage>, kPages> kImageData = [] {
  std::array<std::array<uint8_t, kPage>, kPages> data{};
  for (size_t i = 0; i < kPages; ++i) data[i][0] = static_cast<uint8_t>(i);
  return data;
}();

const volatile uint8_t* Page(size_t index) {
  return reinterpret_cast<const volatile uint8_t*>(kImageData[index].data());
}

// Whether the process has the page mapped now; -1 without the page map.
int Present(const volatile uint8_t* page) {
  const int map = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
  if (map < 0) return -1;
  uint64_t entry = 0;
  const off_t at = static_cast<off_t>(reinterpret_cast<uintptr_t>(page) / kPage * sizeof entry);
  const bool read = ::pread(map, &entry, sizeof entry, at) == sizeof entry;
  ::close(map);
  return read ? static_cast<int>(entry >> 63) : -1;
}

TEST(ImagePages, FilePagesGoAndComeBackWhilePagesChangedInPlaceStay) {
  ASSERT_EQ(static_cast<size_t>(::sysconf(_SC_PAGESIZE)), kPage);
  const size_t first = kWindow / kPage;
  const size_t changed = first + 5;
  for (size_t i = first; i < 2 * first; ++i) static_cast<void>(*Page(i));
  if (Present(Page(first)) != 1) GTEST_SKIP() << "no page map to read presence from";
  // One page changed in place, as a debugger's breakpoint changes code.
  void* page = const_cast<uint8_t*>(kImageData[changed].data());
  ASSERT_EQ(::mprotect(page, kPage, PROT_READ | PROT_WRITE), 0);
  *static_cast<volatile uint8_t*>(page) = 200;
  ASSERT_EQ(::mprotect(page, kPage, PROT_READ), 0);

  platform::ReleaseImagePages();

  // Presence first: reading a released page maps its neighbours again.
  int presentAfter[2] = {Present(Page(first)), Present(Page(changed - 1))};
  EXPECT_EQ(presentAfter[0], 0);
  EXPECT_EQ(presentAfter[1], 0);
  EXPECT_EQ(Present(Page(changed)), 1);
  EXPECT_EQ(*Page(changed), 200);
  // The released pages read as the file holds them.
  EXPECT_EQ(*Page(first), first);
  EXPECT_EQ(*Page(changed - 1), changed - 1);
}

}  // namespace
