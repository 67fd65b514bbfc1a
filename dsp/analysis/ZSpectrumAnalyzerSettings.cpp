// The stored form of the analyser's settings.

#include <algorithm>
#include <cstdio>

#include "core/ZKeywordMap.h"
#include "dsp/analysis/ZAnalyzerStoreFields.h"
#include "dsp/analysis/ZSpectrumAnalyzer.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "values/ZValue.h"

namespace {

using namespace analyzer_fields;

const char* const kChannelModeNames[] = {"Left", "Right", "Mix", "Left and right"};
const char* const kWindowNames[] = {"Rectangular", "Hamming", "Hann",  "Blackman", "Cosine",
                                    "Lanczos",     "Bartlett", "Gauss", "Kaiser"};

int32_t FindChannelMode(const ZString& text) {
  static const ZNameTable<4> table(kChannelModeNames);
  return table.Find(text);
}

int32_t FindWindow(const ZString& text) {
  static const ZNameTable<9> table(kWindowNames);
  return table.Find(text);
}

// How often value halves while above 1: the exponent of the older size keys.
int32_t WholeLog2(int32_t value) {
  int32_t exponent = 0;
  while (value > 1) {
    value /= 2;
    ++exponent;
  }
  return exponent;
}

bool IsEmpty(const ZXMLItem& item) {
  return item.Attributes().First() == nullptr && item.SubItemCount() == 0;
}

// The sub-item name of the context's item, in the context's direction. Storing makes it afresh
// at the end (nothing of an earlier store survives); loading reads it when present and the empty
// item otherwise, so that a load never adds to the document it reads.
class SubItem {
 public:
  SubItem(const ZStoreContext& context, const char* name)
      : parent_(context.item), empty_(ZString::FromCString(name)) {
    ZXMLItem* item = &empty_;
    if (context.IsStoring()) {
      parent_->RemoveSubItems(empty_.GetName());
      item = parent_->GetOrAddSubItem(empty_.GetName());
    } else if (ZXMLItem* found = parent_->FindSubItem(empty_.GetName())) {
      item = found;
    }
    context_ = ZStoreContext{context.flags, item};
  }
  const ZStoreContext& Context() const { return context_; }
  bool Present() const { return context_.item != &empty_; }
  // Storing: takes the sub-item out again when it was left empty.
  void DropIfEmpty() {
    if (context_.IsStoring() && IsEmpty(*context_.item)) {
      parent_->RemoveSubItem(context_.item, false);
      context_.item = &empty_;
    }
  }
  void Drop() {
    if (context_.IsStoring()) parent_->RemoveSubItem(context_.item, false);
    context_.item = &empty_;
  }

 private:
  ZXMLItem* parent_;
  ZXMLItem empty_;
  ZStoreContext context_;
};

void StoreEnvelope(const ZStoreContext& context, const char* name, ZEnvelope& envelope,
                   double startY, double endY, double* depth) {
  static const ZXMLKey kDepth("Depth");
  SubItem sub(context, name);
  envelope.Store(sub.Context(), true);
  if (!context.IsStoring() && envelope.GetPointCount() == 0) envelope.SetLine(startY, endY);
  if (depth != nullptr) StoreDouble(sub.Context(), kDepth, *depth, 1.0);
}

}  // namespace

void ZSpectrumAnalyzer::Store(const ZStoreContext& context) {
  static const ZXMLKey kEnabled("Enabled"), kSource("Source"), kSlope("Slope"), kGain("Gain"),
      kDeharmonize("Deharmonize"), kDecay("Decay"), kChannelMode("AnalyzerChannelMode"),
      kNormalize("Normalize"), kNormalizeAbove0("NormalizeAbove0"), kFreeze("Freeze"),
      kSuperResolution("SuperResolution"), kViewType("ViewType"), kAlpha("Alpha"),
      kAverageLength("AverageLength"), kSmoothness("Smoothness"),
      kMinSmoothness("MinSmoothness"), kTimeResolution("TimeResolution"),
      kPeakDetection("PeakDetection"), kPeakThreshold("PeakDetectionThreshold"),
      kMaximized("MaximizedSmoothing"), kLogAveraging("LogAveraging"),
      kHidden("EnableWhenHidden"), kUsePeakMax("UsePeakMax"), kRainbow("RainbowEnabled"),
      kRainbowAlpha("RainbowAlpha"), kResolution("ResolutiondB"), kFFTSizePow("FFTSizePow"),
      kFFTSize("FFTSize"), kOverlapPow("OverlapPow"), kOverlap("Overlap"),
      kWindowType("WindowType"), kAxisColor("AxisColor"), kGridColor("GridColor"),
      kComparisonEnable("ComparisonEnable"), kShowComparison("ShowComparison");
  const bool storing = context.IsStoring();
  const bool offered = (SourceOptions & (kInputSourceOffered | kSideChainSourceOffered)) != 0;
  int32_t mode = Mode.load(std::memory_order_relaxed);
  bool freeze = Freeze.load(std::memory_order_relaxed);
  bool hidden = EnableWhenHidden.load(std::memory_order_relaxed);

  StoreTruth(context, kEnabled, Enabled, true);
  StoreInt(context, kSource, Source, 3);
  if (!storing) Source = std::clamp(Source, 0, 5);
  // A store runs beside the audio thread's reads of the source: write it only on a change.
  if (!offered && Source != 0) Source = 0;
  StoreDouble(context, kSlope, Slope, 3.0);
  StoreDouble(context, kGain, Gain, 0.0);
  StoreDouble(context, kDeharmonize, Deharmonize, 0.0);
  StoreDouble(context, kDecay, Decay, 0.0);
  StoreName(context, kChannelMode, mode, kMix, kChannelModeNames, FindChannelMode);
  StoreTruth(context, kNormalize, Normalize, true);
  StoreTruth(context, kNormalizeAbove0, NormalizeAbove0, true);
  StoreTruth(context, kFreeze, freeze, false);
  StoreTruth(context, kSuperResolution, SuperResolution, false);
  StoreInt(context, kViewType, ViewType, 0);
  StoreFloat(context, kAlpha, Alpha, AlphaDefault);
  StoreDouble(context, kAverageLength, AverageLength, 0.3);
  StoreDouble(context, kSmoothness, Smoothness, 0.01);
  StoreDouble(context, kMinSmoothness, MinSmoothness, 1.0);
  StoreDouble(context, kTimeResolution, TimeResolution, 0.0);
  StoreDouble(context, kPeakDetection, PeakDetection, 0.0);
  StoreDouble(context, kPeakThreshold, PeakDetectionThreshold, -40.0);
  StoreTruth(context, kMaximized, MaximizedSmoothing, false);
  StoreTruth(context, kLogAveraging, LogAveraging, true);
  StoreTruth(context, kHidden, hidden, false);
  StoreTruth(context, kUsePeakMax, UsePeakMax, true);
  StoreTruth(context, kRainbow, RainbowEnabled, false);
  StoreFloat(context, kRainbowAlpha, RainbowAlpha, 0.6f);
  StoreEnvelope(context, "SmoothnessEnv", SmoothnessEnv, 1.0, 0.0, nullptr);
  Zoom.Store(context, ZString("Zoom"));
  StoreInt(context, kResolution, ResolutiondB, -60);
  StoreInt(context, kFFTSizePow, FFTSizePow, 12);
  if (!storing && context.item->HasAttribute(kFFTSize))
    FFTSizePow = WholeLog2(context.item->GetAttribute().GetInt());
  StoreInt(context, kOverlapPow, OverlapPow, 2);
  if (!storing && context.item->HasAttribute(kOverlap))
    OverlapPow = WholeLog2(context.item->GetAttribute().GetInt());
  StoreName(context, kWindowType, WindowType, 2, kWindowNames, FindWindow, true);
  StoreColor(context, kAxisColor, AxisColor, 0, true);
  StoreColor(context, kGridColor, GridColor, 0, true);
  StoreEnvelope(context, "Prefiltering", Prefiltering, 0.0, 0.0, &Depth);

  bool anyKind = false;
  for (int32_t k = 0; k < kKinds; ++k) {
    static const ZXMLKey kKindEnabled("Enabled");
    char name[4] = {'A', 'P', static_cast<char>('0' + k), 0};
    SubItem sub(context, name);
    bool& enabled = CurveEnabled[static_cast<size_t>(k)];
    StoreTruth(sub.Context(), kKindEnabled, enabled, false);
    CurveDisplays[static_cast<size_t>(k)].Store(sub.Context());
    sub.DropIfEmpty();
    anyKind = anyKind || enabled;
  }
  if (!storing && !anyKind) CurveEnabled[0] = true;

  StoreTruth(context, kComparisonEnable, ComparisonEnable, false);
  if (!storing && context.item->HasAttribute(kShowComparison))
    ComparisonEnable = context.item->GetAttribute().GetBool();
  if (storing || ComparisonEnable) {
    SubItem sub(context, "Comparison");
    if (!ComparisonEnable) {
      sub.Drop();
    } else if (storing || sub.Present()) {
      StoreSpectrumCurve(ComparisonCurve.data(), sub.Context());
      ComparisonDisplay.Store(sub.Context());
    }
  }
  {
    static const ZXMLKey kSonogramEnabled("Enabled"), kSonogramAlpha("Alpha");
    SubItem sub(context, "Sonogram");
    StoreTruth(sub.Context(), kSonogramEnabled, SonogramEnabled, false);
    StoreFloat(sub.Context(), kSonogramAlpha, SonogramAlpha, 1.0f);
    sub.DropIfEmpty();
  }
  {
    SubItem sub(context, "Colors");
    if (storing) {
      if (Colors == kDefaultLevelColors)
        sub.Drop();
      else
        StoreColorList(Colors, sub.Context());
    } else if (sub.Present()) {
      StoreColorList(Colors, sub.Context());
    } else {
      Colors = kDefaultLevelColors;
    }
  }
  if (storing) return;
  // What the rest of the analyser can use: route tables, bar views and analysis sizes.
  ViewType = std::clamp(ViewType, 0, 2);
  FFTSizePow = std::clamp(FFTSizePow, kMinFFTSizePow, kMaxFFTSizePow);
  OverlapPow = std::clamp(OverlapPow, 0, kMaxOverlapPow);
  Mode.store(std::clamp(mode, 0, 3), std::memory_order_relaxed);
  Freeze.store(freeze, std::memory_order_relaxed);
  EnableWhenHidden.store(hidden, std::memory_order_relaxed);
  UpdateSmoothing();
}

void ZSpectrumAnalyzer::StoreModuleSettings(const ZStoreContext& context) {
  static const ZXMLKey kSource("Source"), kMode("ChannelMode"), kAlpha("Alpha"),
      kFreeze("Freeze"), kHidden("EnableWhenHidden");
  int32_t mode = Mode.load(std::memory_order_relaxed);
  bool freeze = Freeze.load(std::memory_order_relaxed);
  bool hidden = EnableWhenHidden.load(std::memory_order_relaxed);
  double alpha = Alpha;
  StoreInt(context, kSource, Source, 3);
  StoreInt(context, kMode, mode, kMix);
  StoreDouble(context, kAlpha, alpha, AlphaDefault);
  StoreTruth(context, kFreeze, freeze, false);
  StoreTruth(context, kHidden, hidden, false);
  if (context.IsStoring()) return;
  Source = std::clamp(Source, 0, 5);
  Alpha = static_cast<float>(alpha);
  Mode.store(std::clamp(mode, 0, 3), std::memory_order_relaxed);
  Freeze.store(freeze, std::memory_order_relaxed);
  EnableWhenHidden.store(hidden, std::memory_order_relaxed);
}
