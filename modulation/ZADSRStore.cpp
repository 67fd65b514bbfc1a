// The ADSR's settings document: numbers and switches written only when they differ from their
// defaults, the drawn shapes instead of the stage settings while the custom shape is on, the two
// sync modes by name and the tremolo shape as a sub-element. A load reads into a copy of the
// settings and puts it in place only once everything was read, then renders.

#include <algorithm>
#include <cmath>

#include "core/ZKeywordMap.h"
#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "modulation/ZADSR.h"
#include "modulation/ZSignalGenerator.h"
#include "plugin/audioplugin/ZStoreAttributes.h"
#include "values/ZStoreSection.h"

namespace {

void ADSRStoreReal(const ZStoreContext& context, const char* key, std::atomic<double>& value,
                   double byDefault) {
  const ZXMLKey k(key);
  if (context.IsStoring()) {
    const double v = value.load(std::memory_order_relaxed);
    if (std::abs(v - byDefault) >= 1e-10) context.item->SetAttribute(k, ZVariant(v));
  } else {
    value.store(
        context.item->HasAttribute(k) ? context.item->GetAttribute().GetDouble() : byDefault,
        std::memory_order_relaxed);
  }
}

// A sync mode by its list name; an empty, missing or unknown name loads as "Off".
template <const auto& Names>
void ADSRStoreSyncName(const ZStoreContext& context, const char* key, int32_t& index) {
  constexpr auto kCount = static_cast<int32_t>(std::size(Names));
  static const ZNameTable<kCount> table(Names);
  const ZXMLKey k(key);
  if (context.IsStoring()) {
    if (index != 0)
      context.item->SetAttribute(
          k, ZVariant(ZString::FromCString(Names[std::clamp(index, 0, kCount - 1)])));
    return;
  }
  index = 0;
  if (!context.item->HasAttribute(k)) return;
  const ZString text = context.item->GetAttribute().ToString();
  if (!text.IsEmpty()) index = std::max(table.Find(text), 0);
}

}  // namespace

void ZADSR::Store(const ZStoreContext& context) {
  const bool storing = context.IsStoring();
  // A load works on copies; the live settings change only once the whole element was read.
  Settings s = ParameterSettings;
  bool custom = CustomShape;
  bool immediate = ImmediateRelease;
  bool inDecay = TremoloInDecayStage;
  bool inRelease = TremoloInReleaseStage;
  bool randomPhase = TremoloRandomPhase;
  bool bySustain = TremoloBySustain;
  int32_t tremoloSync = TremoloTempoSync;
  int32_t adsrSync = ADSRTempoSync;
  ZEnvelope attack(CustomAttack);
  ZEnvelope release(CustomRelease);

  const Settings defaults = Settings::Defaults();
  const auto real = [&](const char* key, int32_t index) {
    ADSRStoreReal(context, key, s[index], defaults[index]);
  };
  const auto flag = [&](const char* key, bool& value, bool missing) {
    detail::StoreFlag(context, ZXMLKey(key), value, missing);
  };
  real("Attack", kAttack);
  real("Release", kRelease);
  flag("CustomShape", custom, false);
  flag("ImmediateRelease", immediate, true);
  bool resetCustom = false;
  if (custom) {
    attack.Store(*ZStoreSection(context, "EnvelopeAttack"), true);
    release.Store(*ZStoreSection(context, "EnvelopeRelease"), true);
  } else {
    real("Delay", kDelay);
    real("Hold", kHold);
    real("HoldLevel", kHoldLevel);
    real("Decay", kDecay);
    real("AttackShape", kAttackShape);
    real("DecayShape", kDecayShape);
    real("ReleaseShape", kReleaseShape);
    real("Sustain", kSustain);
    real("Smoothing", kSmoothing);
    resetCustom = !storing;
  }
  real("Tremolo", kTremolo);
  real("TremoloRate", kTremoloRate);
  real("TremoloFadeIn", kTremoloFadeIn);
  flag("TremoloInDecayStage", inDecay, false);
  flag("TremoloInReleaseStage", inRelease, false);
  flag("TremoloRandomPhase", randomPhase, false);
  flag("TremoloBySustain", bySustain, false);
  ADSRStoreSyncName<kTremoloSyncNames>(context, "TempoSync", tremoloSync);
  ADSRStoreSyncName<kADSRSyncNames>(context, "ADSRTempoSync", adsrSync);
  {
    // The generator reads into a record of its own and takes it over only when it was read whole.
    ZStoreSection shape(context, "TremoloShape");
    tremoloShape_->Store(*shape);
    shape.RemoveIfBare();
  }
  PresetIdentity.Store(context);
  if (storing) {
    ApplySettings();
    return;
  }

  // A number outside what the parameters offer (or not a number) would drive the envelope
  // anywhere: it loads clamped, or as its default.
  for (int32_t k = 0; k < kSettingCount; ++k) {
    const double v = s[k];
    s[k] = std::isfinite(v) ? std::clamp(v, kSettingRanges[k].min, kSettingRanges[k].max)
                            : defaults[k];
  }
  ParameterSettings = s;
  CustomShape = custom;
  ImmediateRelease = immediate;
  TremoloInDecayStage = inDecay;
  TremoloInReleaseStage = inRelease;
  TremoloRandomPhase = randomPhase;
  TremoloBySustain = bySustain;
  TremoloTempoSync = tremoloSync;
  ADSRTempoSync = adsrSync;
  if (resetCustom) {
    ResetCustomEnvelopes();
  } else {
    CustomAttack.CopyFrom(attack);
    CustomRelease.CopyFrom(release);
  }
  ApplySettings();
  Dirty.store(true);
  Render();
}

bool ZADSR::Store(ZXMLItem& element) {
  Store(ZStoreContext{ZStoreContext::kStoring, &element});
  return true;
}

bool ZADSR::LoadState(ZXMLItem& element) {
  Store(ZStoreContext{0, &element});
  return true;
}
