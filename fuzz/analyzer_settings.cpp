// Loads outside bytes as a spectrum analyser's settings: whatever the document holds, loading
// ends normally or with ZException, leaves the document as it was, and every setting the
// analysis and the display index with stays inside its range; the loaded settings set the
// analyser up and store again.
#include <cstddef>
#include <cstdint>

#include "dsp/analysis/ZSpectrumAnalyzer.h"
#include "fuzz/DocumentFuzz.h"
#include "io/ZXMLItem.h"
#include "values/ZValue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZXMLItem document;
  if (!LoadFuzzDocument(data, size, document)) return 0;
  ZSpectrumAnalyzer analyzer;
  analyzer.SourceOptions |=
      ZSpectrumAnalyzer::kInputSourceOffered | ZSpectrumAnalyzer::kSideChainSourceOffered;
  if (!LoadLeavesDocument(document, [&](ZXMLItem& item) { analyzer.Store({0, &item}); }))
    return 0;
  FuzzRequire(analyzer.Source >= 0 && analyzer.Source <= 5);
  FuzzRequire(analyzer.ViewType >= 0 && analyzer.ViewType <= 2);
  FuzzRequire(analyzer.FFTSizePow >= ZSpectrumAnalyzer::kMinFFTSizePow &&
              analyzer.FFTSizePow <= ZSpectrumAnalyzer::kMaxFFTSizePow);
  FuzzRequire(analyzer.OverlapPow >= 0 && analyzer.OverlapPow <= ZSpectrumAnalyzer::kMaxOverlapPow);
  FuzzRequire(analyzer.WindowType >= 0 && analyzer.WindowType <= 8);
  FuzzRequire(analyzer.Mode.load() >= 0 && analyzer.Mode.load() <= 3);
  analyzer.SuperResolution = false;
  analyzer.FFTSizePow = ZSpectrumAnalyzer::kMinFFTSizePow;
  analyzer.Setup(8000.0, true);
  ZXMLItem stored(ZString("Analyzer"));
  analyzer.Store({ZStoreContext::kStoring, &stored});
  return 0;
}
