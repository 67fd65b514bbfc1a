#pragma once
// Audio-thread code walks long blocks in pieces of this many samples, so that its scratch on the
// stack stays bounded whatever block length the host chooses.

#include <cstdint>

namespace detail {

inline constexpr int32_t kScratchPiece = 256;

}  // namespace detail
