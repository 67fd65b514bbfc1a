#pragma once
// ZCabinetProfileSet: the cabinet's sixteen convolution profile slots with the smoothing
// settings they share, and their stored form: a "P1" .. "P16" element per filled slot, the
// smallest smoothing and the smoothing envelope. ZCabinetProfile is one slot's profile: its four
// response tables and the raw data it was made from.
//
// Threads: stored and loaded on the thread that stores the cabinet's state; a load builds every
// slot aside and takes the set over only when the whole element was read.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "modulation/ZEnvelope.h"

struct ZStoreContext;

// What the cabinet's profiles share when they store themselves; the convolution side fills it.
struct ZCabinetProfileSettings {};

class ZCabinetProfile {
 public:
  static constexpr int32_t kTableSize = 8192;

  // Tables 0 and 2 at -20, tables 1 and 3 at 10, no raw data.
  ZCabinetProfile();

  // Stores the raw data as the element's value, or loads it from there.
  void Store(ZCabinetProfileSettings& settings, const ZStoreContext& context);

  std::array<std::vector<float>, 4> Tables;
  std::vector<uint8_t> RawData;
};

class ZCabinetProfileSet {
 public:
  static constexpr int32_t kSlots = 16;

  ZCabinetProfileSet() = default;
  ZCabinetProfileSet(const ZCabinetProfileSet&) = delete;
  ZCabinetProfileSet& operator=(const ZCabinetProfileSet&) = delete;

  void Store(const ZStoreContext& context);
  // Empties every slot.
  void Clear() noexcept;

  std::array<std::unique_ptr<ZCabinetProfile>, kSlots> Profiles;
  ZCabinetProfileSettings ProfileSettings;
  double MinSmoothness = 1.0;
  ZEnvelope SmoothnessEnvelope;
  // Set when a tone parameter of the cabinet changed: the cabinet rebuilds its response.
  bool ProfileChanged = false;
};
