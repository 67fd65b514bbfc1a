#pragma once
// ZCabinetProfileSet: the cabinet's sixteen convolution profile slots with the smoothing
// settings they share, and their stored form: a "P1" .. "P16" element per filled slot, the
// smallest smoothing and the smoothing envelope. ZCabinetProfile is one slot's profile: on the
// cabinet's axis of 8192 points from 20 Hz to 20 kHz (point i at 20 * 1000^(i / 8191) Hz) its
// mean magnitude and its spread in dB as loaded (tables 0 and 1), the two after the profile
// shaping (tables 2 and 3), and the FLAC stream they were read from.
//
// Stored form of a profile: the element's value is the zlib-compressed FLAC stream of 2
// channels of 8192 samples at 48000 Hz, 24 bits: channel 0 is 10^(m / 20) with its peak scaled
// to 1, channel 1 is 10^(-d / 20); the attribute "log" = 1 says the points lie on the log axis.
// Without it the curves lie on the bins of a 16384-point FFT at 48000 Hz and are mapped on load.
//
// Threads: stored and loaded on the thread that stores the cabinet's state; a load builds every
// slot aside and takes the set over only when the whole element was read. A slot whose stream is
// refused keeps its profile, and the refusal is reported rather than loaded as a flat profile.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZString.h"
#include "dsp/blocks/ZLogSpectrumMap.h"
#include "dsp/curves/ZEnvelope.h"

class ZMemoryStream;
class ZXMLItem;
struct ZStoreContext;

// What the cabinet's profiles share when they store themselves: the map from the older form's
// linear bins (a 16384-point FFT at 48000 Hz) onto the 8192 points from 20 Hz to 20 kHz.
struct ZCabinetProfileSettings {
  ZCabinetProfileSettings();
  ZLogSpectrumMap SpectrumMap;
};

class ZCabinetProfile {
 public:
  static constexpr int32_t kTableSize = 8192;
  static constexpr float kDefaultMagnitude = -20.0f;
  static constexpr float kDefaultDeviation = 10.0f;

  // The default profile.
  ZCabinetProfile();

  // Tables 0 and 2 at -20 dB, tables 1 and 3 at 10 dB; the stream is not touched.
  void SetDefault();
  // Stores the stream as the element's value with "log" = 1, or loads the element: an empty
  // value gives the default profile; a stream shorter than 8192 samples extends each curve by its
  // last value. A stream that cannot be used (larger than any profile, not FLAC, fewer than 2
  // channels, longer than the axis) throws ZException and leaves the profile as it was.
  void Serialize(const ZCabinetProfileSettings& settings, const ZStoreContext& context);
  // Rewrites the stream from tables 0 and 1.
  void Encode();

  std::array<std::vector<float>, 4> Tables;
  // The FLAC stream (uncompressed); empty when the profile was never loaded or encoded.
  std::vector<uint8_t> RawData;

 private:
  void Decode(const ZCabinetProfileSettings& settings, bool logAxis, ZMemoryStream& stream);
};

class ZCabinetProfileSet {
 public:
  static constexpr int32_t kSlots = 16;

  // Every slot empty; the smoothing envelope is the straight line from 1 to 0.
  ZCabinetProfileSet();
  ZCabinetProfileSet(const ZCabinetProfileSet&) = delete;
  ZCabinetProfileSet& operator=(const ZCabinetProfileSet&) = delete;

  // The profiles of a stored element, read aside: what a later load takes over.
  struct SlotRead {
    std::array<std::unique_ptr<ZCabinetProfile>, kSlots> profiles;
    // Slots whose stream was refused: they keep the profile they hold.
    std::array<bool, kSlots> refused{};
    // One line per refused slot, naming it, for the load report.
    std::vector<ZString> problems;
  };
  // Reads every slot's profile of the element; touches nothing of the set but its settings.
  SlotRead ReadProfiles(ZXMLItem& item) const;
  // Stores the set, or loads it with what ReadProfiles read from the same element (reading it
  // here when read is null): the set changes only once the whole element was read.
  void Store(const ZStoreContext& context, SlotRead* read = nullptr);
  // Empties every slot.
  void Clear() noexcept;

  std::array<std::unique_ptr<ZCabinetProfile>, kSlots> Profiles;
  ZCabinetProfileSettings ProfileSettings;
  double MinSmoothness = 1.0;
  ZEnvelope SmoothnessEnvelope;
};
