#include "dsp/analysis/ZPitchDetectionSettings.h"

#include <algorithm>
#include <cmath>

#include "core/ZKeywordMap.h"
#include "dsp/analysis/ZAnalyzerStoreFields.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "values/ZValue.h"

namespace {

using namespace analyzer_fields;
using Fields = ZPitchDetectionFields;

int32_t FindMode(const ZString& text) {
  static const ZNameTable<3> table(Fields::kModeNames);
  return table.Find(text);
}

// Runs a store helper on a plain copy of one field.
template <typename T, typename Helper>
void Through(ZRelaxedAtomic<T>& field, Helper helper) {
  T value = field;
  helper(value);
  field = value;
}

void StoreDoubleField(const ZStoreContext& context, const ZXMLKey& key,
                      ZRelaxedAtomic<double>& field, double missing) {
  Through(field, [&](double& v) { StoreDouble(context, key, v, missing); });
}

void StoreTruthField(const ZStoreContext& context, const ZXMLKey& key, ZRelaxedAtomic<bool>& field,
                     bool missing) {
  Through(field, [&](bool& v) { StoreTruth(context, key, v, missing); });
}

void StoreIntField(const ZStoreContext& context, const ZXMLKey& key, ZRelaxedAtomic<int32_t>& field,
                   int32_t missing) {
  Through(field, [&](int32_t& v) { StoreInt(context, key, v, missing); });
}

// A positive finite value, else the default.
void KeepPositive(ZRelaxedAtomic<double>& field, double fallback) {
  const double v = field;
  if (!(std::isfinite(v) && v > 0.0)) field = fallback;
}

void KeepNonNegative(ZRelaxedAtomic<double>& field, double fallback) {
  const double v = field;
  if (!(std::isfinite(v) && v >= 0.0)) field = fallback;
}

void BringIntoRanges(Fields& f) {
  KeepPositive(f.BaseFrequency, 440.0);
  KeepPositive(f.MinFrequency, 20.0);
  KeepPositive(f.MaxFrequency, 1000.0);
  KeepNonNegative(f.Stabilization, 0.1);
  f.PitchDetectionMode = std::clamp<int32_t>(f.PitchDetectionMode, 0, 2);
  for (auto& note : f.Notes) note = std::clamp<int32_t>(note, -1, 127);
  KeepNonNegative(f.LevelThreshold, 0.0316227766016838);
  KeepNonNegative(f.MinAverageLevel, 0.01);
  KeepNonNegative(f.MaxHarmonicDeviation, 0.05);
}

void StoreFields(const ZStoreContext& context, Fields& f) {
  static const ZXMLKey kBase("BaseFrequency");
  static const ZXMLKey kHighAccuracy("HighAccuracy");
  static const ZXMLKey kMinFrequency("MinFrequency");
  static const ZXMLKey kMaxFrequency("MaxFrequency");
  static const ZXMLKey kStabilization("Stabilization");
  static const ZXMLKey kMode("PitchDetectionMode");
  static const ZXMLKey kNotes[Fields::kNoteCount] = {
      ZXMLKey("Note0"), ZXMLKey("Note1"), ZXMLKey("Note2"), ZXMLKey("Note3"),
      ZXMLKey("Note4"), ZXMLKey("Note5"), ZXMLKey("Note6"), ZXMLKey("Note7")};
  static const ZXMLKey kLevelThreshold("LevelThreshold");
  static const ZXMLKey kMinAverageLevel("MinAverageLevel");
  static const ZXMLKey kHarmonicCount("HarmonicCount");
  static const ZXMLKey kMaxDeviation("MaxHarmonicDeviation");
  static const ZXMLKey kTunerEnabled("TunerEnabled");
  static const ZXMLKey kPolyTunerEnabled("PolyTunerEnabled");

  StoreDoubleField(context, kBase, f.BaseFrequency, 440.0);
  StoreTruthField(context, kHighAccuracy, f.HighAccuracy, false);
  StoreDoubleField(context, kMinFrequency, f.MinFrequency, 20.0);
  StoreDoubleField(context, kMaxFrequency, f.MaxFrequency, 1000.0);
  StoreDoubleField(context, kStabilization, f.Stabilization, 0.1);
  Through(f.PitchDetectionMode, [&](int32_t& v) {
    StoreName(context, kMode, v, 0, Fields::kModeNames, FindMode, true);
  });
  for (int32_t i = 0; i < Fields::kNoteCount; ++i)
    StoreIntField(context, kNotes[i], f.Notes[static_cast<size_t>(i)],
                  Fields::kDefaultNotes[static_cast<size_t>(i)]);
  StoreDoubleField(context, kLevelThreshold, f.LevelThreshold, 0.0316227766016838);
  StoreDoubleField(context, kMinAverageLevel, f.MinAverageLevel, 0.01);
  StoreIntField(context, kHarmonicCount, f.HarmonicCount, 4);
  StoreDoubleField(context, kMaxDeviation, f.MaxHarmonicDeviation, 0.05);
  StoreTruthField(context, kTunerEnabled, f.TunerEnabled, true);
  StoreTruthField(context, kPolyTunerEnabled, f.PolyTunerEnabled, true);
}

}  // namespace

int32_t ZPitchDetectionFields::UsableHarmonicCount() const noexcept {
  return std::clamp<int32_t>(HarmonicCount, 1, kMaxHarmonics);
}

void ZPitchDetectionSettings::Store(const ZStoreContext& context) {
  if (context.IsStoring()) {
    StoreFields(context, *this);
    return;
  }
  Fields loaded = *this;
  StoreFields(context, loaded);
  BringIntoRanges(loaded);
  Assign(loaded);
}

bool ZPitchDetectionSettings::Store(ZXMLItem& node) {
  Store(ZStoreContext{ZStoreContext::kStoring, &node});
  return true;
}

bool ZPitchDetectionSettings::LoadState(ZXMLItem& node) {
  Store(ZStoreContext{0, &node});
  return true;
}
