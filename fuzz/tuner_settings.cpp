// Loads outside bytes as tuner settings, as a document and as a preset of the tuner settings
// window: whatever they hold, loading ends normally or with ZException, leaves the document as it
// was and gives a record inside its ranges, which the poly analysis and the mono detector take.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dsp/analysis/ZPitchDetectionSettings.h"
#include "dsp/analysis/ZSpectralPitchAnalyzer.h"
#include "dsp/analysis/ZTunerPitchDetector.h"
#include "fuzz/DocumentFuzz.h"
#include "io/ZXMLItem.h"
#include "plugin/presets/ZPresetManager.h"
#include "values/ZValue.h"

namespace {

void RequireRanges(const ZPitchDetectionSettings& s) {
  FuzzRequire(s.PitchDetectionMode >= 0 && s.PitchDetectionMode <= 2);
  for (const auto& note : s.Notes) FuzzRequire(note >= -1 && note <= 127);
  FuzzRequire(s.BaseFrequency > 0.0 && s.MinFrequency > 0.0 && s.MaxFrequency > 0.0);
  FuzzRequire(s.Stabilization >= 0.0 && s.LevelThreshold >= 0.0 && s.MinAverageLevel >= 0.0 &&
              s.MaxHarmonicDeviation >= 0.0);
  FuzzRequire(s.UsableHarmonicCount() >= 1 && s.UsableHarmonicCount() <= 12);
}

// A frame of harmonic spikes through the poly analysis with the loaded record.
void Analyse(ZPitchDetectionSettings& settings) {
  ZSpectralPitchAnalyzer analyzer;
  analyzer.SetSettings(&settings);
  analyzer.UpdateTargets();
  analyzer.SetSampleRate(8000.0);
  const int32_t bins = analyzer.GetSize() / 2;
  std::vector<float> m(static_cast<size_t>(bins), 0.0f);
  std::vector<double> f(static_cast<size_t>(bins), 0.0);
  for (int32_t k = 1, bin = 4; k <= 12 && bin < bins - 3; ++k, bin += 3) {
    m[static_cast<size_t>(bin)] = 50.0f;
    f[static_cast<size_t>(bin)] = 110.0 * k;
  }
  analyzer.AnalysePeaks(m.data(), f.data(), bins);

  ZTunerPitchDetector detector;
  detector.SetSettings(&settings);
  detector.SetSampleRate(8000.0);
  detector.ApplySettings();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZXMLItem document;
  if (!LoadFuzzDocument(data, size, document)) return 0;

  ZPitchDetectionSettings settings;
  if (LoadLeavesDocument(document, [&](ZXMLItem& item) { settings.Store({0, &item}); })) {
    RequireRanges(settings);
    Analyse(settings);
    ZXMLItem stored(ZString("TunerSettings"));
    settings.Store({ZStoreContext::kStoring, &stored});
  }

  ZPitchDetectionSettings preset;
  ZPresetManager presets;
  presets.SetFolder(&preset, ZString("TunerSettings"), nullptr, ZString());
  LoadLeavesDocument(document, [&](ZXMLItem& item) { presets.LoadPreset(item, nullptr); });
  RequireRanges(preset);
  return 0;
}
