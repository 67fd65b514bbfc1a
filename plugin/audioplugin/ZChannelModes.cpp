#include "plugin/audioplugin/ZChannelModes.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "dsp/kernels/ZVecKernelTable.h"

namespace {

constexpr detail::ChannelModeInfo kModes[detail::kChannelModeCount] = {
    {"Left + Right", 2, 2, 0},
    {"Left", 1, 2, 0},
    {"Right", 1, 2, 0},
    {"Mono", 1, 2, 1},
    {"Stereo", 1, 2, 1},
    {"Mono + Stereo", 2, 2, 1},
    {"Left + Right (neg)", 2, 2, 0},
    {"Left & zero Right", 1, 2, 0},
    {"Right & zero Left", 1, 2, 0},
    {"Mono & zero Stereo", 1, 2, 1},
    {"Stereo & zero Mono", 1, 2, 1},
    {"Surround", 8, 8, 0},
    {"Ambisonics", 0, 64, 0},
};

}  // namespace

const detail::ChannelModeInfo& detail::GetChannelMode(int32_t mode) noexcept {
  return kModes[mode];
}

int32_t detail::FindChannelMode(const ZString& name) noexcept {
  for (int32_t mode = 0; mode < kChannelModeCount; ++mode)
    if (name == detail::ChannelModeName(mode)) return mode;
  return -1;
}

ZString detail::ChannelModeName(int32_t mode) {
  const char* name = kModes[mode].name;
  return ZString::Constant(name, static_cast<int32_t>(std::strlen(name)));
}

int32_t detail::AmbisonicsChannelCount(int32_t order, int32_t customChannels) noexcept {
  if (order == kAmbisonicsCustomOrder) return customChannels;
  return (order + 2) * (order + 2);
}

void detail::ConvertStereoInput(int32_t mode, float*& left, float*& right,
                                int32_t count) noexcept {
  switch (mode) {
    case 2:
      std::swap(left, right);
      break;
    case 3:
    case 5:
    case 9:
      VecMidSideHalf(left, right, left, right, count);
      break;
    case 4:
    case 10:
      VecMidSideHalf(left, right, left, right, count);
      std::swap(left, right);
      break;
    case 6:
      VecToggleTopBit(right, count);
      break;
    case 7:
      std::fill_n(right, count, 0.0f);
      break;
    case 8:
      std::swap(left, right);
      std::fill_n(right, count, 0.0f);
      break;
    default:
      break;
  }
}
