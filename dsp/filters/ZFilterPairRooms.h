#pragma once
// The rooms that sections pair in: one for every two neighbouring sections, since a cascade
// pairs a section only with the one after it. Owners lend them to their sections once, so that
// pairing on the audio thread never allocates.

#include <cstdint>
#include <vector>

#include "dsp/filters/ZFilter.h"

// Lends sections[i] the room rooms[i / 2]; rooms holds (count + 1) / 2 pairs.
void ZLendPairRooms(ZFilter* sections, int32_t count, ZFilterPair* rooms) noexcept;

// The rooms of a run of sections that grows, such as a vector's.
class ZFilterPairRooms {
 public:
  // [set-up] Room for the rooms of count sections, so that Lend up to count allocates nothing.
  void Reserve(int32_t count);
  // Every one of the count sections its room; call again after the sections moved or grew.
  void Lend(ZFilter* sections, int32_t count);
  void Clear() noexcept { rooms_ = {}; }

 private:
  std::vector<ZFilterPair> rooms_;
};

// A fixed run of sections with their rooms. Copies take the designs and keep their own rooms.
template <int32_t N>
struct ZPairedSections {
  ZPairedSections() noexcept { ZLendPairRooms(sections, N, rooms); }
  ZPairedSections(const ZPairedSections& other) : ZPairedSections() { *this = other; }
  ZPairedSections& operator=(const ZPairedSections& other) {
    for (int32_t i = 0; i < N; ++i) sections[i] = other.sections[i];
    return *this;
  }
  operator ZFilter*() noexcept { return sections; }
  operator const ZFilter*() const noexcept { return sections; }

  ZFilter sections[N];
  ZFilterPair rooms[(N + 1) / 2];
};
