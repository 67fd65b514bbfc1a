#pragma once

// Speaker arrangements: one bit per speaker, so a bus's channel count is its number of set bits.

#include <bit>

#include "platform/vst3/Vst3Base.h"

namespace platform::vst3 {

using SpeakerArrangement = uint64;
using Speaker = uint64;

inline constexpr Speaker kSpeakerL = 1ull << 0;
inline constexpr Speaker kSpeakerR = 1ull << 1;
inline constexpr Speaker kSpeakerC = 1ull << 2;
inline constexpr Speaker kSpeakerLfe = 1ull << 3;
inline constexpr Speaker kSpeakerLs = 1ull << 4;
inline constexpr Speaker kSpeakerRs = 1ull << 5;
inline constexpr Speaker kSpeakerM = 1ull << 19;

inline constexpr SpeakerArrangement kEmpty = 0;
inline constexpr SpeakerArrangement kMono = kSpeakerM;
inline constexpr SpeakerArrangement kStereo = kSpeakerL | kSpeakerR;
inline constexpr SpeakerArrangement k51 =
    kSpeakerL | kSpeakerR | kSpeakerC | kSpeakerLfe | kSpeakerLs | kSpeakerRs;

constexpr int32 GetChannelCount(SpeakerArrangement arrangement) {
  return std::popcount(arrangement);
}

}  // namespace platform::vst3
