#include "platform/ImagePages_linux.h"

#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace platform {

namespace {

// /proc/self/pagemap: one 64-bit entry per page of the address space.
constexpr uint64_t kPresent = uint64_t{1} << 63;
// The page is the file's own (a private page made by a write, such as a breakpoint, is not).
constexpr uint64_t kFilePage = uint64_t{1} << 61;

struct ImageSearch {
  uintptr_t inside = 0;  // an address of this image's code
  int pageMap = -1;
  uintptr_t pageSize = 0;
};

// Gives back the file pages that are present in [begin, end), run by run; a page map that can't
// be read ends it at the last page it told about.
void ReleaseRange(const ImageSearch& search, uintptr_t begin, uintptr_t end) {
  std::array<uint64_t, 512> entries{};
  uintptr_t runStart = 0;
  bool inRun = false;
  const auto endRun = [&](uintptr_t at) {
    if (inRun) ::madvise(reinterpret_cast<void*>(runStart), at - runStart, MADV_DONTNEED);
    inRun = false;
  };
  uintptr_t page = begin;
  while (page < end) {
    const uintptr_t count = std::min<uintptr_t>(entries.size(), (end - page) / search.pageSize);
    const off_t offset = static_cast<off_t>(page / search.pageSize * sizeof(uint64_t));
    const ssize_t bytes = ::pread(search.pageMap, entries.data(), count * sizeof(uint64_t), offset);
    if (bytes <= 0) break;
    const uintptr_t read = static_cast<uintptr_t>(bytes) / sizeof(uint64_t);
    for (uintptr_t i = 0; i < read; ++i, page += search.pageSize) {
      const bool release = (entries[i] & (kPresent | kFilePage)) == (kPresent | kFilePage);
      if (release && !inRun) {
        runStart = page;
        inRun = true;
      } else if (!release) {
        endRun(page);
      }
    }
  }
  endRun(page);
}

int ReleaseImage(dl_phdr_info* info, size_t, void* data) {
  const auto& search = *static_cast<const ImageSearch*>(data);
  bool ours = false;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    const uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
    if (segment.p_type == PT_LOAD && search.inside >= begin &&
        search.inside < begin + segment.p_memsz)
      ours = true;
  }
  if (!ours) return 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    // A writable segment holds the relocated data: its pages are the process's own.
    if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W) != 0) continue;
    const uintptr_t mask = search.pageSize - 1;
    const uintptr_t begin = (info->dlpi_addr + segment.p_vaddr) & ~mask;
    const uintptr_t end = (info->dlpi_addr + segment.p_vaddr + segment.p_memsz + mask) & ~mask;
    ReleaseRange(search, begin, end);
  }
  return 1;
}

}  // namespace

void ReleaseImagePages() noexcept {
  ImageSearch search;
  search.pageMap = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
  if (search.pageMap < 0) return;
  search.inside = reinterpret_cast<uintptr_t>(&ReleaseImagePages);
  search.pageSize = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  ::dl_iterate_phdr(&ReleaseImage, &search);
  ::close(search.pageMap);
}

}  // namespace platform
