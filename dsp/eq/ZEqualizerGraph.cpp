#include "dsp/eq/ZEqualizerGraph.h"

#include <algorithm>
#include <cmath>

#include "core/ZKeywordMap.h"
#include "dsp/blocks/ZScratchPiece.h"
#include "dsp/dynamics/ZSettingFields.h"
#include "dsp/eq/EqDynamicsDisplay.h"
#include "dsp/eq/EqGainCurve.h"
#include "dsp/eq/ZEqFilterChain.h"
#include "dsp/filters/ZPairedCascade.h"
#include "dsp/kernels/ZVecKernelTable.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "values/ZValue.h"

namespace {

const char* const kHighPassTypes[] = {"Off",   "HP 6",  "HP 12", "HP 24", "HP 36",  "HP 48",
                                      "HP 60", "HP 72", "HP 84", "HP 96", "HP 108", "HP 120"};
const char* const kLowPassTypes[] = {"Off",   "LP 6",  "LP 12", "LP 24", "LP 36",  "LP 48",
                                     "LP 60", "LP 72", "LP 84", "LP 96", "LP 108", "LP 120"};

// A section whose output is its input: a peak or a shelf at 0 dB designs its numerator equal
// to its denominator.
bool PassesUnchanged(const ZFilter& section) noexcept {
  return section.b0 == 1.0 && section.b1 == -section.fb1 && section.b2 == -section.fb2;
}

// The history a section that passes its input unchanged has after the block x[0 .. count):
// every input and output is the input.
void FollowInput(ZFilterState& state, const float* x, int32_t count) noexcept {
  const double last = x[count - 1];
  const double before = count >= 2 ? static_cast<double>(x[count - 2]) : state.x1;
  state = ZFilterState{.y1 = last, .x1 = last, .y2 = before, .x2 = before};
}

// The filter values of one side: the frequency under its key and the type by name, always
// written while the graph has a value for it.
void StoreFilterSide(const ZStoreContext& context, double* frequency, int32_t* type,
                     const char* frequencyKey, const char* typeKey, double defaultFrequency,
                     const char* const (&names)[12], int32_t (*lookup)(const ZString&)) {
  if (frequency == nullptr) return;
  const ZXMLKey fKey(frequencyKey);
  const ZXMLKey tKey(typeKey);
  detail::StoreReal(context, fKey, *frequency, defaultFrequency);
  if (type == nullptr) return;
  if (context.IsStoring()) {
    if (*type >= 0 && *type < 12)
      context.item->SetAttribute(tKey, ZVariant(ZString::FromCString(names[*type])));
    return;
  }
  // Written even at its default (above); read like every other choice.
  detail::StoreChoice(context, tKey, *type, ZEqualizerGraph::kDefaultFilterType, names, lookup);
}

}  // namespace

void ZEqualizerGraphChannel::Reset() noexcept {
  std::fill(BandStates.Data(), BandStates.Data() + BandStates.Count(), ZFilterState{});
  FurtherState = ZFilterState{};
  std::fill(std::begin(HighPassStates), std::end(HighPassStates), ZFilterState{});
  std::fill(std::begin(LowPassStates), std::end(LowPassStates), ZFilterState{});
}

ZEqualizerGraph::ZEqualizerGraph(int32_t bandCount) : BandCount(bandCount) {}

const char* ZEqualizerGraph::HighPassTypeName(int32_t index) {
  return index >= 0 && index < 12 ? kHighPassTypes[index] : "";
}

const char* ZEqualizerGraph::LowPassTypeName(int32_t index) {
  return index >= 0 && index < 12 ? kLowPassTypes[index] : "";
}

int32_t ZEqualizerGraph::FindHighPassType(const ZString& text) {
  static const ZNameTable<12> table(kHighPassTypes);
  return table.Find(text);
}

int32_t ZEqualizerGraph::FindLowPassType(const ZString& text) {
  static const ZNameTable<12> table(kLowPassTypes);
  return table.Find(text);
}

void ZEqualizerGraph::UpdateBandRecords(bool force) {
  const int32_t n = std::max(BandCount, 0);
  ZLockGuard guard(GetLock(), true, true);
  if (BandWatcher != nullptr) BandWatcher->RetakeRecords();
  if (force || Shapes.Count() != n) {
    Shapes.Resize(n);
    Shapes.LayOutDefaults();
  }
  Shapes.CommitPositions();
  if (BandWatcher != nullptr) BandWatcher->BindToBands();
  bandsChanged.store(true, std::memory_order_release);
}

void ZEqualizerGraph::StoreSettings(const ZStoreContext& context) {
  const bool storing = context.IsStoring();
  // A load reads the sub-elements that are there; a store adds them.
  const auto part = [&](const char* name) -> ZXMLItem* {
    const ZString key = ZString::FromCString(name);
    return storing ? context.item->GetOrAddSubItem(key) : context.item->FindSubItem(key);
  };
  // A load without "Graph" still resets the points: none stays on from before.
  if (Points != nullptr) Points->Store(ZStoreContext{context.flags, part("Graph")});
  if (Areas != nullptr) {
    if (ZXMLItem* areas = part("Areas")) Areas->Store(ZStoreContext{context.flags, areas});
  }
  if (Points != nullptr) Points->UpdateItems(false);
  static const ZXMLKey kAutoListen("AutoListenEnabled");
  detail::StoreSettingFlag(context, kAutoListen, AutoListenEnabled, false);
  StoreFilterSide(context, HighPassFrequency, HighPassType, "HighPassF", "HighPassType",
                  kDefaultHighPass, kHighPassTypes, &ZEqualizerGraph::FindHighPassType);
  StoreFilterSide(context, LowPassFrequency, LowPassType, "LowPassF", "LowPassType",
                  kDefaultLowPass, kLowPassTypes, &ZEqualizerGraph::FindLowPassType);
  if (!storing && Points != nullptr && Points->Count() > 0) Points->CommitPositions();
}

void ZEqualizerGraph::UpdateCutFilters() {
  Cuts.Clear();
  double highF = 0.0;
  double lowF = 0.0;
  if (!IsListening() && !AuditionActive.load(std::memory_order_acquire)) {
    const double top = 0.499 * SampleRate;
    // The limits hold for the frequencies as set: 10^log10(f) comes back a few ulps off f.
    constexpr double kSlack = 1e-12;
    if (HighPassFrequency != nullptr && HighPassType != nullptr) {
      highF = std::pow(10.0, *HighPassFrequency);
      if (highF >= 21.0 * (1.0 - kSlack) && highF <= top) {
        const int32_t count = EqDesignCutCascade(Cuts.HighPassSections, ZFilter::OnePoleHighPass,
                                                 ZFilter::HighPass, *HighPassType, highF, SampleRate);
        if (count > 0) Cuts.HighPassCount = count;
        Cuts.HighPassActive = count > 0;
      }
    }
    if (LowPassFrequency != nullptr && LowPassType != nullptr) {
      lowF = std::pow(10.0, *LowPassFrequency);
      if (lowF <= 19999.0 * (1.0 + kSlack) && lowF <= top) {
        const int32_t count = EqDesignCutCascade(Cuts.LowPassSections, ZFilter::OnePoleLowPass,
                                                 ZFilter::LowPass, *LowPassType, lowF, SampleRate);
        if (count > 0) Cuts.LowPassCount = count;
        Cuts.LowPassActive = count > 0;
      }
    }
  }
  HighPassDesign.Note(Cuts.HighPassActive ? *HighPassType : 0, highF);
  LowPassDesign.Note(Cuts.LowPassActive ? *LowPassType : 0, lowF);
}

void ZEqualizerGraph::RebuildBands() {
  if (BandWatcher != nullptr) BandWatcher->RetakeRecords();
  Bands.clear();
  UpdateCutFilters();
  if (AuditionActive.load(std::memory_order_acquire)) {
    ZEqualizerGraphBand& audition = Bands.emplace_back();
    const double f = std::min(0.499 * SampleRate, AuditionFrequency.load(std::memory_order_relaxed));
    audition.Filter.Setup(ZFilter::BandPass, 0.0, f, SampleRate,
                          EqQOfPosition(AuditionWidth.load(std::memory_order_relaxed)));
  } else if (Points != nullptr) {
    Points->DesignBands(SampleRate, Bands);
  }
  // Prepared channels hold states for this many sections and no more.
  if (static_cast<int32_t>(Bands.size()) > SectionCapacity()) {
    Bands.resize(static_cast<size_t>(std::max(SectionCapacity(), 0)));
  }
  // Any band may lead a block's cascade; set under the lock so the display's copy never races it.
  for (ZEqualizerGraphBand& band : Bands) band.Filter.allowPairing = true;
  LendPairRooms();
  CurveDirty.store(true, std::memory_order_release);
}

void ZEqualizerGraph::RefreshDisplay() {
  EqDisplayView* display = Display.load(std::memory_order_acquire);
  if (CurveDirty.exchange(false, std::memory_order_acq_rel) && display != nullptr)
    display->Invalidate();
}

void ZEqualizerGraph::PrepareChannel(ZEqualizerGraphChannel& state) {
  const int32_t capacity = std::max(SectionCapacity(), 0);
  Bands.reserve(static_cast<size_t>(capacity));
  state.BandStates.Grow(capacity);
  state.Reset();
  bandPairRooms_.reserve(static_cast<size_t>(state.BandStates.Count() + 1) / 2);
  LendPairRooms();
}

void ZEqualizerGraph::LendPairRooms() noexcept {
  // Made as bands need them, within the reserved room; bands beyond it exceed every prepared
  // channel's states, so they never run.
  const size_t lent = std::min(Bands.size(), 2 * bandPairRooms_.capacity());
  if (bandPairRooms_.size() < (lent + 1) / 2) bandPairRooms_.resize((lent + 1) / 2);
  for (size_t i = 0; i < lent; ++i) Bands[i].Filter.pairRoom = &bandPairRooms_[i / 2];
}

ZEqualizerGraphBand* ZEqualizerGraph::AddSection(const ZEqualizerGraphBandPoint& band, int32_t type,
                                                 double gain, double frequency, double q) {
  if (static_cast<int32_t>(Bands.size()) >= SectionCapacity()) return nullptr;
  ZEqualizerGraphBand& section = Bands.emplace_back();
  section.Filter.Setup(type, gain, frequency, SampleRate, q);
  section.ChannelEnabled[0] = band.ChannelEnabled[0];
  section.ChannelEnabled[1] = band.ChannelEnabled[1];
  section.Source = &band;
  return &section;
}

bool ZEqualizerGraph::NextHarmonic(const ZEqualizerGraphBandPoint& band, int32_t k,
                                   double fundamental, double& gain, double& frequency,
                                   double& q) const {
  gain *= band.HarmonicGainFactor;
  if (std::fabs(gain) < 0.001) return false;
  const double s = band.Semitones;
  const bool octave = std::fabs(s - 12.0) < 1e-10;
  if (band.IntegerSeries) {
    frequency = octave ? fundamental * k : fundamental * std::pow(k, std::pow(2.0, s / 12.0) / 2.0);
    q = 0.9 * q + 2.0;
  } else {
    frequency *= octave ? 2.0 : std::pow(2.0, s / 12.0);
  }
  if (!Folding || FoldingMode == 0) return frequency < SampleRate / 2.0;
  if (frequency >= 22050.0) {
    const double octaves = std::log2(frequency);
    frequency = std::exp2(5.0 + (octaves - std::floor(octaves)));
  }
  return std::fabs(frequency - fundamental) > 10.0;
}

void ZEqualizerGraph::ExpandBand(const ZEqualizerGraphBandPoint& band, double gainScale) {
  const int32_t type = band.Type;
  if (type < 0 || type > ZFilter::AllPass) return;
  double q = EqQOfPosition(band.Resonance);
  const double f = std::max(
      std::min(std::pow(10.0, band.Frequency) * FrequencyFactor, SampleRate / 2.0 - 1.0), 20.0);
  double gain = EqBendGain(band.Gain, GainCurve) * gainScale;
  const bool harmonic = type <= ZFilter::HighShelf;
  // Positions beyond the band's 16 switches do not exist: a cascade has at most 17 sections.
  const int32_t n =
      std::min(harmonic ? std::clamp(band.HarmonicCount, 0, 16) + 1 : std::min(band.Order, 16) + 1,
               kMaxSectionsPerBand);
  if (IsListening()) {
    // What the band contributes: a pass type's mirror image, or H - 1 of a bell or shelf.
    static constexpr int32_t kMirror[] = {ZFilter::HighPass, ZFilter::LowPass,
                                          ZFilter::OnePoleHighPass, ZFilter::OnePoleLowPass,
                                          ZFilter::BandPass};
    if (type >= ZFilter::LowPass && type <= ZFilter::BandPass) {
      for (int32_t i = 0; i < n; ++i)
        AddSection(band, kMirror[type - ZFilter::LowPass], std::fabs(gain), f, q);
    } else if (ZEqualizerGraphBand* section = AddSection(
                   band, type, std::fabs(20.0 * std::log10(std::pow(10.0, gain / 20.0) + 1.0)), f,
                   q)) {
      ZFilter& s = section->Filter;
      s.b0 -= 1.0;
      s.b1 += s.fb1;
      s.b2 += s.fb2;
    }
    return;
  }
  if (n < 1) return;
  double frequency = f;
  AddSection(band, type, gain, frequency, q);
  if (harmonic && !NextHarmonic(band, 2, f, gain, frequency, q)) return;
  for (int32_t i = 0; i <= n - 2; ++i) {
    if (band.HarmonicEnabled[i]) AddSection(band, type, gain, frequency, q);
    if (harmonic && !NextHarmonic(band, i + 3, f, gain, frequency, q)) return;
  }
}

void ZEqualizerGraph::UpdateBands() {
  ZLockGuard guard(GetLock(), true, true);
  RebuildBands();
}

bool ZEqualizerGraph::TryUpdateBands() {
  ZTryLockGuard guard(GetLock(), true);
  if (!guard.Held()) return false;
  RebuildBands();
  return true;
}

void ZEqualizerGraph::ProcessChannel(int32_t channel, ZEqualizerGraphChannel& state,
                                     const float* in, float* out, int32_t count) {
  if (count <= 0) return;
  const int32_t bands = static_cast<int32_t>(Bands.size());
  const bool cut = Cuts.Any();
  if ((bands == 0 && !cut) || !ProcessingEnabled || state.BandStates.Count() < bands) {
    if (in != out) std::copy(in, in + count, out);
    return;
  }
  if (cut) {
    EqFollowCutDesign(HighPassDesign, state.CutJumpsSeen.highPass, state.HighPassStates,
                      kEqCutSections);
    EqFollowCutDesign(LowPassDesign, state.CutJumpsSeen.lowPass, state.LowPassStates,
                      kEqCutSections);
    ZPairedCascade cascade(in, out, count);
    for (int32_t i = 0; Cuts.HighPassActive && i < Cuts.HighPassCount; ++i)
      cascade.Add(Cuts.HighPassSections[i], state.HighPassStates[i]);
    for (int32_t i = 0; Cuts.LowPassActive && i < Cuts.LowPassCount; ++i)
      cascade.Add(Cuts.LowPassSections[i], state.LowPassStates[i]);
    cascade.Finish();
    if (bands == 0) return;
    in = out;
  }
  const int32_t parity = channel & 1;
  if (!Parallel || ParallelMode == 0) {
    ProcessSeries(parity, state, in, out, count);
  } else {
    ProcessParallel(parity, state, in, out, count);
  }
}

void ZEqualizerGraph::ProcessSeries(int32_t parity, ZEqualizerGraphChannel& state, const float* in,
                                    float* out, int32_t count) {
  // Bands that all sit at 0 dB leave the block as it is: it is copied, not filtered, and their
  // histories follow it, so that a band moved off 0 dB later starts as if it had run.
  bool unchanged = true;
  for (size_t b = 0; b < Bands.size() && unchanged; ++b)
    unchanged = !Bands[b].ChannelEnabled[parity] || PassesUnchanged(Bands[b].Filter);
  if (unchanged) {
    if (count <= 0) return;
    if (in != out) std::copy(in, in + count, out);
    for (size_t b = 0; b < Bands.size(); ++b)
      if (Bands[b].ChannelEnabled[parity])
        FollowInput(state.BandStates[static_cast<int32_t>(b)], out, count);
    return;
  }
  ZPairedCascade cascade(in, out, count);
  for (size_t b = 0; b < Bands.size(); ++b) {
    if (Bands[b].ChannelEnabled[parity])
      cascade.Add(Bands[b].Filter, state.BandStates[static_cast<int32_t>(b)]);
  }
  cascade.Finish();
}

void ZEqualizerGraph::ProcessParallel(int32_t parity, ZEqualizerGraphChannel& state,
                                      const float* in, float* out, int32_t count) {
  const float scale = ParallelMode == 2 ? 1.0f : static_cast<float>(1.0 / Bands.size());
  float sum[detail::kScratchPiece];
  float band[detail::kScratchPiece];
  // Piece by piece: each piece of in is read by every band before that piece of out is written,
  // so out may be in.
  for (int32_t offset = 0; offset < count; offset += detail::kScratchPiece) {
    const int32_t n = std::min(detail::kScratchPiece, count - offset);
    const float* source = in + offset;
    for (size_t b = 0; b < Bands.size(); ++b) {
      ZEqualizerGraphBand& eq = Bands[b];
      float* target = b == 0 ? sum : band;
      if (eq.ChannelEnabled[parity]) {
        VecBiquad(&eq.Filter, &state.BandStates[static_cast<int32_t>(b)], source, target, n);
      } else {
        std::copy(source, source + n, target);
      }
      if (b > 0) VecAddInPlace(sum, band, n);
    }
    if (ParallelMode == 2) {
      std::copy(sum, sum + n, out + offset);
    } else {
      for (int32_t i = 0; i < n; ++i) out[offset + i] = sum[i] * scale;
    }
  }
}
