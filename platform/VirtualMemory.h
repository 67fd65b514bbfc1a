#pragma once

// Reserved address ranges whose pages are committed and decommitted in place.

#include <cstddef>
#include <cstdint>

namespace platform {

// The system page size in bytes.
size_t PageSize();

// Reserves size bytes (whole pages) of address space without committing any; null on failure.
void* ReserveAddressSpace(size_t size);

// Commits the pages [base + offset, base + offset + size) of a reservation: they become readable
// and writable and read as zero. False on failure, with errno set (EFAULT for a range outside
// the reservation).
bool CommitPages(void* base, size_t offset, size_t size);

// Decommits the pages [base + offset, base + offset + size) of a reservation: the memory goes
// back to the system and the pages become inaccessible. False on failure, with errno set.
bool DecommitPages(void* base, size_t offset, size_t size);

// [off the audio thread: a system call] Zeroes the size bytes at block, heap storage that holds
// nothing yet: its whole pages go back to the system, which maps zero pages on their first
// touch, and only the parts of pages at its ends are written. Storage sized for the most it may
// hold thus takes memory only as it is used.
void ZeroStorage(void* block, size_t size) noexcept;

// Releases a whole reservation made by ReserveAddressSpace; the size is remembered here.
// Does nothing for null or an address that is not the base of a reservation.
void ReleaseAddressSpace(void* base);

}  // namespace platform
