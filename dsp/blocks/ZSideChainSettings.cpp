#include "dsp/blocks/ZSideChainSettings.h"

#include <algorithm>
#include <cmath>

#include "dsp/blocks/ZScratchPiece.h"
#include "dsp/dynamics/ZSettingFields.h"
#include "dsp/filters/ZLoudnessWeighting.h"
#include "dsp/kernels/ZVecKernelTable.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "values/ZValue.h"

namespace {

struct WeightingSection {
  double q;
  int32_t type;
  double log10Frequency;
  double gain;
};

constexpr WeightingSection kPsychoacoustic[4] = {
    {0.273167, ZFilter::HighPass, 1.973123, 0.0},
    {0.457839, ZFilter::LowShelf, 1.347759, -17.494531},
    {2.248291, ZFilter::Peak, 3.137128, -3.0},
    {0.41, ZFilter::HighShelf, 3.805944, 13.152},
};

void MakePassThrough(ZFilter& section) {
  section.b0 = 1.0;
  section.b1 = section.b2 = section.fb1 = section.fb2 = 0.0;
  section.dirty = true;
}

}  // namespace

ZSideChainSettings::ZSideChainSettings(ZAudioPlugin* owner) {
  Eq.BandCount = kEqBands;
  Eq.Points = &Eq.Shapes;
  Initialize(owner);
}

void ZSideChainSettings::Initialize(ZAudioPlugin* owner) {
  SetDefaults();
  Eq.Owner = owner;
  Eq.Parallel = false;
  if (Eq.Points != nullptr) Eq.Points->UpdateItems(false);
  SampleRate = 0.0;
}

void ZSideChainSettings::SetDefaults() {
  Enabled = false;
  MinFrequency = 20.0;
  MaxFrequency = 20000.0;
  Resonance = 0.7071067811865476;
  MaxQ = 0.5;
  Gain = 1.0;
  PsychoacousticPrefilter = LoudnessPrefilter = ThreePhaseFiltering = EqEnabled = false;
}

void ZSideChainSettings::Store(const ZStoreContext& context, bool full) {
  bool enabled = Enabled.load(std::memory_order_relaxed);
  Store(context, full, enabled);
  if (!context.IsStoring()) Enabled.store(enabled, std::memory_order_relaxed);
}

void ZSideChainSettings::Store(const ZStoreContext& context, bool full, bool& enabled) {
  static const ZXMLKey kEnabled("EnabledSideChain"), kMinF("SideChainMinF"), kMaxF("SideChainMaxF"),
      kResonance("SideChainResonance"), kMaxQ("SideChainMaxQ"), kGain("SideChainGain"),
      kPsycho("DynamicsPsychoAcousticPrefiltering"),
      kLoudness("DynamicsPsychoAcousticPrefilteringITU1770"), kThreePhase("ThreePhaseFiltering"),
      kEq("SideChainEqEnabled");
  detail::StoreSettingFlag(context, kEnabled, enabled, false);
  if (full) {
    detail::StoreReal(context, kMinF, MinFrequency, 20.0);
    detail::StoreReal(context, kMaxF, MaxFrequency, 20000.0);
    detail::StoreReal(context, kResonance, Resonance, 0.7071067811865476);
    detail::StoreReal(context, kMaxQ, MaxQ, 0.5);
    detail::StoreReal(context, kGain, Gain, 1.0);
  }
  detail::StoreSettingFlag(context, kPsycho, PsychoacousticPrefilter, false);
  detail::StoreSettingFlag(context, kLoudness, LoudnessPrefilter, false);
  detail::StoreSettingFlag(context, kThreePhase, ThreePhaseFiltering, false);
  detail::StoreSettingFlag(context, kEq, EqEnabled, false);
  if (!EqEnabled) return;
  const ZString name("SideChainEq");
  // A load reads the element when it is there and never adds one to the document it reads.
  ZXMLItem* item =
      context.IsStoring() ? context.item->GetOrAddSubItem(name) : context.item->FindSubItem(name);
  if (item != nullptr) Eq.StoreSettings(ZStoreContext{context.flags, item});
}

void ZSideChainSettings::Prepare(double sampleRate) {
  SampleRate = sampleRate;
  if (sampleRate < 1.0) return;
  for (int32_t k = 0; k < PrefilterCount; ++k) {
    const WeightingSection& w = kPsychoacoustic[k];
    const double f = std::exp(w.log10Frequency * 2.302585092994046);
    if (f > sampleRate / 2.0) {
      MakePassThrough(Prefilter[k]);
    } else {
      Prefilter[k].Setup(w.type, w.gain, f, sampleRate, w.q);
    }
  }
  SetupLoudnessWeighting(LoudnessFilter, sampleRate);
  PhaseSplitter.Setup();
  Eq.SampleRate = sampleRate;
  Eq.RateSet = 1;
  if (Eq.Points != nullptr) Eq.Points->CommitPositions();
  Eq.bandsChanged.store(true, std::memory_order_release);
  UpdateBandPass(sampleRate);
}

void ZSideChainSettings::UpdateBandPass(double sampleRate) {
  SampleRate = sampleRate;
  if (!Enabled) {
    LowPassActive = HighPassActive = false;
    return;
  }
  const double highest = 0.499 * sampleRate;
  LowPassActive = std::fabs(MaxFrequency - 20000.0) >= 1.0 && MaxFrequency <= highest;
  if (LowPassActive)
    LowPassSection.Setup(ZFilter::LowPass, 0.0, MaxFrequency, sampleRate, Resonance);
  HighPassActive = std::fabs(20.0 - MinFrequency) >= 1.0 && MinFrequency <= highest;
  if (HighPassActive) HighPassSection.Setup(ZFilter::HighPass, 0.0, MinFrequency, sampleRate, MaxQ);
}

void ZSideChainSettings::UpdateEqBands() { Eq.UpdateBands(); }

bool ZSideChainSettings::IsActive() const noexcept {
  return PsychoacousticPrefilter || LoudnessPrefilter || ThreePhaseFiltering || LowPassActive ||
         HighPassActive || EqEnabled || std::fabs(Gain - 1.0) >= 1e-10;
}

void ZSideChainSettings::PrepareChannel(ZSideChainChannel& channel) {
  Eq.PrepareChannel(channel.EqState);
  ResetChannel(channel);
}

void ZSideChainSettings::ResetChannel(ZSideChainChannel& channel) noexcept {
  channel.LowPassState = channel.HighPassState = ZFilterState{};
  channel.EqState.Reset();
  std::fill(std::begin(channel.PrefilterState), std::end(channel.PrefilterState), ZFilterState{});
  std::fill(std::begin(channel.LoudnessState), std::end(channel.LoudnessState), ZFilterState{});
  std::fill(std::begin(channel.PhaseSplitterState), std::end(channel.PhaseSplitterState),
            ZFilterState{});
}

void ZSideChainSettings::RectifyThreePhase(ZSideChainChannel& channel, const float* in, float* out,
                                           int32_t count) {
  constexpr float kHalfRoot = 0.70710677f;
  constexpr float kScale = 0.35355339f;
  float a[detail::kScratchPiece], b[detail::kScratchPiece];
  for (int32_t offset = 0; offset < count; offset += detail::kScratchPiece) {
    const int32_t n = std::min(detail::kScratchPiece, count - offset);
    PhaseSplitter.ProcessB(channel.PhaseSplitterState, in + offset, b, n);
    PhaseSplitter.ProcessA(channel.PhaseSplitterState, in + offset, a, n);
    float* o = out + offset;
    // |A| + |B| + |(A + B)/sqrt 2| + |(A - B)/sqrt 2|: the magnitude over four phase angles.
    for (int32_t i = 0; i < n; ++i) {
      const float sum = std::fabs(kHalfRoot * a[i] + kHalfRoot * b[i]);
      const float difference = std::fabs(kHalfRoot * a[i] - kHalfRoot * b[i]);
      o[i] = (((sum + difference) + std::fabs(a[i])) + std::fabs(b[i])) * kScale;
    }
  }
}

void ZSideChainSettings::ProcessBlock(ZSideChainChannel& channel, const float* in, float* out,
                                      int32_t count, bool allowThreePhase) {
  if (count <= 0) return;
  // Each stage reads cur and writes out: the first that runs moves in to out, the later ones
  // work in place.
  const float* cur = in;
  if (PsychoacousticPrefilter) {
    VecProcessFloatAsDouble(Prefilter, channel.PrefilterState, PrefilterCount, cur, out, count,
                            true);
    cur = out;
  }
  if (LoudnessPrefilter) {
    VecProcessFloatAsDouble(LoudnessFilter, channel.LoudnessState, LoudnessFilterCount, cur, out,
                            count, true);
    cur = out;
  }
  if (LowPassActive) {
    VecBiquad(&LowPassSection, &channel.LowPassState, cur, out, count);
    cur = out;
  }
  if (HighPassActive) {
    VecBiquad(&HighPassSection, &channel.HighPassState, cur, out, count);
    cur = out;
  }
  if (EqEnabled) {
    // An edit's rebuild waits for the next block when the graph's lock is busy.
    if (Eq.bandsChanged.exchange(false, std::memory_order_acq_rel) && !Eq.TryUpdateBands()) {
      Eq.bandsChanged.store(true, std::memory_order_release);
    }
    Eq.ProcessChannel(0, channel.EqState, cur, out, count);
    cur = out;
  }
  if (allowThreePhase && ThreePhaseFiltering) {
    RectifyThreePhase(channel, cur, out, count);
    cur = out;
  }
  if (std::fabs(Gain - 1.0) >= 1e-10) {
    const float gain = static_cast<float>(Gain);
    for (int32_t i = 0; i < count; ++i) out[i] = cur[i] * gain;
  } else if (cur != out) {
    std::copy(cur, cur + count, out);
  }
}
