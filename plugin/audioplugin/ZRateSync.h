#pragma once
// One modulator rate and phase shared by the modulators of a sync group within a block: the
// first modulator whose rate differs claims the group, the others adopt its rate and phase.
// [audio thread] Nothing here allocates or locks.

#include <cstdint>

struct ZRateSyncRecord {
  bool claimed = false;
  int32_t counter = 0;
  int32_t mark = 0;
  double phase = 0.0;
  double endPhase = 0.0;
  double rate = 0.0;
};

inline constexpr int32_t kRateSyncGroupCount = 4;

namespace detail {

// Rates closer than this count as equal.
inline constexpr double kRateSyncTolerance = 1e-10;

// Claims the record for the caller's rate and phase (true), or adopts the record's rate and,
// once the record has been claimed in this block, its phase (false). difference receives the
// distance between the caller's rate and the record's as found.
bool ClaimOrAdoptRate(ZRateSyncRecord& record, double& phase, double& rate, int32_t length,
                      double& difference) noexcept;

}  // namespace detail
