#include "dsp/eq/ZEqualizerGraph.h"

#include <algorithm>

#include "core/ZKeywordMap.h"
#include "dsp/blocks/ZScratchPiece.h"
#include "dsp/dynamics/ZSettingFields.h"
#include "dsp/kernels/ZVecKernelTable.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "plugin/parameters/ZValue.h"

namespace {

const char* const kHighPassTypes[] = {"Off",   "HP 6",  "HP 12", "HP 24", "HP 36",  "HP 48",
                                      "HP 60", "HP 72", "HP 84", "HP 96", "HP 108", "HP 120"};
const char* const kLowPassTypes[] = {"Off",   "LP 6",  "LP 12", "LP 24", "LP 36",  "LP 48",
                                     "LP 60", "LP 72", "LP 84", "LP 96", "LP 108", "LP 120"};

int32_t FindHighPassType(const ZString& text) {
  static const ZNameTable<12> table(kHighPassTypes);
  return table.Find(text);
}

int32_t FindLowPassType(const ZString& text) {
  static const ZNameTable<12> table(kLowPassTypes);
  return table.Find(text);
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
}

ZEqualizerGraph::ZEqualizerGraph(int32_t bandCount) : BandCount(bandCount) {}

const char* ZEqualizerGraph::HighPassTypeName(int32_t index) {
  return index >= 0 && index < 12 ? kHighPassTypes[index] : "";
}

const char* ZEqualizerGraph::LowPassTypeName(int32_t index) {
  return index >= 0 && index < 12 ? kLowPassTypes[index] : "";
}

void ZEqualizerGraph::StoreSettings(const ZStoreContext& context) {
  const bool storing = context.IsStoring();
  if (!storing && Points != nullptr) {
    Points->UpdateItems(true);
    Points->DisableAll();
  }
  // A load reads the sub-elements that are there; a store adds them.
  const auto part = [&](const char* name) -> ZXMLItem* {
    const ZString key = ZString::FromCString(name);
    return storing ? context.item->GetOrAddSubItem(key) : context.item->FindSubItem(key);
  };
  if (Points != nullptr) {
    if (ZXMLItem* graph = part("Graph")) Points->Store(ZStoreContext{context.flags, graph});
  }
  if (Areas != nullptr) {
    if (ZXMLItem* areas = part("Areas")) Areas->Store(ZStoreContext{context.flags, areas});
  }
  if (Points != nullptr) Points->UpdateItems(false);
  static const ZXMLKey kAutoListen("AutoListenEnabled");
  detail::StoreSettingFlag(context, kAutoListen, AutoListenEnabled, false);
  StoreFilterSide(context, HighPassFrequency, HighPassType, "HighPassF", "HighPassType",
                  kDefaultHighPass, kHighPassTypes, FindHighPassType);
  StoreFilterSide(context, LowPassFrequency, LowPassType, "LowPassF", "LowPassType",
                  kDefaultLowPass, kLowPassTypes, FindLowPassType);
  if (!storing && Points != nullptr && Points->Count() > 0) Points->CommitPositions();
}

void ZEqualizerGraph::RebuildBands() {
  Bands.clear();
  if (Points != nullptr) Points->DesignBands(SampleRate, Bands);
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
  const int32_t had = state.BandStates.Count();
  if (had < bands) {
    state.BandStates.Grow(bands);
    std::fill(state.BandStates.Data() + had, state.BandStates.Data() + bands, ZFilterState{});
  }
  if (bands == 0 || !ProcessingEnabled) {
    if (in != out) std::copy(in, in + count, out);
    return;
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
  const float* source = in;
  for (size_t b = 0; b < Bands.size(); ++b) {
    ZEqualizerGraphBand& band = Bands[b];
    if (!band.ChannelEnabled[parity]) continue;
    VecBiquad(&band.Filter, &state.BandStates[static_cast<int32_t>(b)], source, out, count);
    source = out;
  }
  if (source == in && in != out) std::copy(in, in + count, out);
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
