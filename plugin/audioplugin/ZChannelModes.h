#pragma once
// The channel modes of a plug-in instance: which channels of the host's stereo pair (or which
// surround and ambisonic channels) the processing works on, how the inputs are converted before
// it and the outputs after it. The "ChannelMode" setting stores a mode by its name.

#include <cstdint>

#include "core/ZString.h"

namespace detail {

struct ChannelModeInfo {
  const char* name;
  // Channels the processing works on; 0 for "Ambisonics", where the order decides.
  int32_t processChannels;
  // The most channels taken from the host.
  int32_t hostChannels;
  // Modules treat their two channels as mid and side.
  uint8_t midSide;
};

constexpr int32_t kChannelModeCount = 13;
constexpr int32_t kChannelModeSurround = 11;
constexpr int32_t kChannelModeAmbisonics = 12;
// Ambisonics order indexes 0 ... 6 are the orders 1 ... 7; this one takes the custom count.
constexpr int32_t kAmbisonicsCustomOrder = 7;
constexpr int32_t kDefaultAmbisonicsCustomChannels = 10;

// mode must be 0 ... 12.
const ChannelModeInfo& GetChannelMode(int32_t mode) noexcept;
// The mode of a stored name, or -1 when no mode has it.
int32_t FindChannelMode(const ZString& name) noexcept;
ZString ChannelModeName(int32_t mode);

// (index + 2)^2 channels for order index 0 ... 6, the custom count for index 7; the index must
// be 0 ... 7.
int32_t AmbisonicsChannelCount(int32_t order, int32_t customChannels) noexcept;

// The input side of a stereo mode (1 ... 10) on one bus's two channels: swaps, mid/side split,
// polarity and zeroing. left and right are private copies the conversion may change.
void ConvertStereoInput(int32_t mode, float*& left, float*& right, int32_t count) noexcept;

// Stereo modes whose processing writes its channel 0 into the buffer of channel 1.
constexpr bool SwapsStereoChannels(int32_t mode) noexcept {
  return mode == 2 || mode == 4 || mode == 8 || mode == 10;
}
// Stereo modes whose input conversion changes samples (so it needs private copies).
constexpr bool ChangesStereoSamples(int32_t mode) noexcept {
  return (mode >= 3 && mode <= 10);
}
// Stereo modes whose unprocessed channel 1 passes through after processing.
constexpr bool PassesChannelThrough(int32_t mode) noexcept {
  return (mode >= 1 && mode <= 4) || mode == 7 || mode == 8;
}
// Stereo modes that zero the unprocessed channel after processing.
constexpr bool ZeroesUnprocessedChannel(int32_t mode) noexcept { return mode == 9 || mode == 10; }

}  // namespace detail
