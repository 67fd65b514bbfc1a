#include "dsp/filters/ZFilterPairRooms.h"

void ZLendPairRooms(ZFilter* sections, int32_t count, ZFilterPair* rooms) noexcept {
  for (int32_t i = 0; i < count; ++i) sections[i].pairRoom = &rooms[i / 2];
}

void ZFilterPairRooms::Reserve(int32_t count) {
  rooms_.reserve(static_cast<size_t>(count > 0 ? (count + 1) / 2 : 0));
}

void ZFilterPairRooms::Lend(ZFilter* sections, int32_t count) {
  const auto needed = static_cast<size_t>(count > 0 ? (count + 1) / 2 : 0);
  if (rooms_.size() < needed) rooms_.resize(needed);
  ZLendPairRooms(sections, count, rooms_.data());
}
