#pragma once
// The names under which the settings document keeps a plug-in's channel mode, by mode index.

#include <cstdint>

namespace detail {

inline constexpr int32_t kChannelModeCount = 13;
inline constexpr int32_t kSurroundChannelMode = 11;

inline constexpr const char* kChannelModeNames[kChannelModeCount] = {
    "Left + Right",       "Left",          "Right",
    "Mono",               "Stereo",        "Mono + Stereo",
    "Left + Right (neg)", "Left & zero Right", "Right & zero Left",
    "Mono & zero Stereo", "Stereo & zero Mono", "Surround",
    "Ambisonics"};

}  // namespace detail
