#include "platform/VirtualMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>

namespace platform {

namespace {

// munmap needs the length that the system's release-by-base call does not: keep it per base.
struct Reservations {
  std::mutex mutex;
  std::map<void*, size_t> sizes;
};

Reservations& TheReservations() {
  static Reservations reservations;
  return reservations;
}

}  // namespace

size_t PageSize() {
  static const size_t size = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  return size;
}

void* ReserveAddressSpace(size_t size) {
  if (size == 0) return nullptr;
  void* base = ::mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (base == MAP_FAILED) return nullptr;
  Reservations& reservations = TheReservations();
  std::lock_guard lock(reservations.mutex);
  reservations.sizes[base] = size;
  return base;
}

// Whether [offset, offset + size) lies inside the reservation at base; errno is EFAULT if not.
static bool InsideReservation(void* base, size_t offset, size_t size) {
  Reservations& reservations = TheReservations();
  std::lock_guard lock(reservations.mutex);
  auto found = reservations.sizes.find(base);
  if (found != reservations.sizes.end() && offset <= found->second &&
      size <= found->second - offset)
    return true;
  errno = EFAULT;
  return false;
}

bool CommitPages(void* base, size_t offset, size_t size) {
  if (size == 0) return true;
  return InsideReservation(base, offset, size) &&
         ::mprotect(static_cast<char*>(base) + offset, size, PROT_READ | PROT_WRITE) == 0;
}

bool DecommitPages(void* base, size_t offset, size_t size) {
  if (size == 0) return true;
  if (!InsideReservation(base, offset, size)) return false;
  // Dropping the pages first makes a later commit read zeros, as freshly committed pages do.
  char* address = static_cast<char*>(base) + offset;
  return ::madvise(address, size, MADV_DONTNEED) == 0 && ::mprotect(address, size, PROT_NONE) == 0;
}

void ZeroStorage(void* block, size_t size) noexcept {
  if (size == 0) return;
  char* const begin = static_cast<char*>(block);
  char* const end = begin + size;
  const uintptr_t mask = PageSize() - 1;
  const auto at = [](uintptr_t address) { return reinterpret_cast<char*>(address); };
  char* const firstPage = at((reinterpret_cast<uintptr_t>(begin) + mask) & ~mask);
  char* const lastPage = at(reinterpret_cast<uintptr_t>(end) & ~mask);
  if (firstPage >= lastPage) {
    std::memset(begin, 0, size);
    return;
  }
  std::memset(begin, 0, static_cast<size_t>(firstPage - begin));
  // Private anonymous pages read as zero once given back.
  if (::madvise(firstPage, static_cast<size_t>(lastPage - firstPage), MADV_DONTNEED) != 0)
    std::memset(firstPage, 0, static_cast<size_t>(lastPage - firstPage));
  std::memset(lastPage, 0, static_cast<size_t>(end - lastPage));
}

void ReleaseAddressSpace(void* base) {
  if (base == nullptr) return;
  size_t size = 0;
  {
    Reservations& reservations = TheReservations();
    std::lock_guard lock(reservations.mutex);
    auto found = reservations.sizes.find(base);
    if (found == reservations.sizes.end()) return;
    size = found->second;
    reservations.sizes.erase(found);
  }
  ::munmap(base, size);
}

}  // namespace platform
