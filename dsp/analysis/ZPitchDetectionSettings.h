#pragma once
// ZPitchDetectionSettings: the record that the tuner's mono detector and its poly analyser read
// and that the tuner settings window edits; saved as presets of that window.
//
// Fields are written whole by the GUI thread and read whole by the audio thread (each one a
// relaxed atomic); a reader sees each field before or after a change. Store writes a key only
// where the value differs from what an absent key loads (so "HighAccuracy" only when true), the
// mode always; loading reads into a copy and takes it over only when the whole item was read.

#include <array>
#include <cstdint>

#include "core/ZEvent.h"
#include "core/ZRelaxedAtomic.h"
#include "io/ZPresetTarget.h"

struct ZStoreContext;

// The copyable values of the record.
struct ZPitchDetectionFields {
  static constexpr int32_t kNoteCount = 8;
  static constexpr int32_t kMaxHarmonics = 12;
  static constexpr std::array<int32_t, kNoteCount> kDefaultNotes = {-1, 40, 45, 50, 55, 59, 64, -1};
  // Estimation methods of the mono detector, by name.
  static constexpr const char* kModeNames[] = {"Robust", "Spectrum", "Loudest frequency"};

  ZRelaxedAtomic<double> BaseFrequency{440.0};
  ZRelaxedAtomic<bool> HighAccuracy{true};
  ZRelaxedAtomic<double> MinFrequency{20.0};
  ZRelaxedAtomic<double> MaxFrequency{1000.0};
  ZRelaxedAtomic<double> Stabilization{0.1};
  ZRelaxedAtomic<int32_t> PitchDetectionMode{0};
  std::array<ZRelaxedAtomic<int32_t>, kNoteCount> Notes{-1, 40, 45, 50, 55, 59, 64, -1};
  ZRelaxedAtomic<double> LevelThreshold{0.0316227766016838};
  ZRelaxedAtomic<double> MinAverageLevel{0.01};
  ZRelaxedAtomic<int32_t> HarmonicCount{4};
  ZRelaxedAtomic<double> MaxHarmonicDeviation{0.05};
  ZRelaxedAtomic<bool> TunerEnabled{true};
  ZRelaxedAtomic<bool> PolyTunerEnabled{true};

  // The harmonic count that the analysis may use: 1 to 12.
  int32_t UsableHarmonicCount() const noexcept;
};

class ZPitchDetectionSettings : public ZEventLinks, public ZPresetTarget, public ZPitchDetectionFields {
 public:
  ZPitchDetectionSettings() = default;

  // Stores into the context's item when its store bit is set, else loads from it. Loading gives
  // every absent key its default and brings what it read into the record's ranges (notes -1 to
  // 127, mode 0 to 2, frequencies and times finite and positive); a ZException from the item
  // leaves the record as it was.
  void Store(const ZStoreContext& context);
  void Assign(const ZPitchDetectionFields& fields) noexcept {
    static_cast<ZPitchDetectionFields&>(*this) = fields;
  }

  // Preset target: a preset node holds the record's keys.
  bool Store(ZXMLItem& node) override;
  bool LoadState(ZXMLItem& node) override;
};
