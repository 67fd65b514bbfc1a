// Loads outside bytes as the stored state of an automatic equaliser, older states with the
// analyses at the top level among them: whatever the document holds, loading ends normally and
// leaves the document as it was, the analyser's channel mode stays one of its four modes, the
// analyses stay finite-sized curves that the band fitting either uses or refuses with its
// message, a block comes out finite, and the state stored then loads into a second module that
// stores the same bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZException.h"
#include "fuzz/DocumentFuzz.h"
#include "io/ZXMLItem.h"
#include "modules/equalizer/ZAutoEqualizerPlugin.h"

namespace {

constexpr int32_t kFuzzEqBlock = 256;

struct FuzzEqualizer {
  FuzzEqualizer() {
    eq.Initialize();
    eq.SetSampleRate(48000.0);
    eq.HostMaxBlockSize = kFuzzEqBlock;
    eq.SetChannelCount(2);
    eq.Setup();
  }
  ~FuzzEqualizer() { eq.Uninitialize(); }
  FuzzEqualizer(const FuzzEqualizer&) = delete;
  FuzzEqualizer& operator=(const FuzzEqualizer&) = delete;

  void Store(ZXMLItem& document, bool storing) {
    ZStoreContext context{static_cast<uint8_t>(storing ? ZStoreContext::kStoring : 0), &document};
    eq.StoreLock(context, true, true);
  }

  ZAutoEqualizerPlugin eq{ZPluginCreationContext{nullptr, ZString("Fuzz"), ZString()}};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZXMLItem document;
  if (!LoadFuzzDocument(data, size, document)) return 0;
  ZXMLItem before;
  before.Assign(document);
  auto first = std::make_unique<FuzzEqualizer>();
  first->Store(document, false);
  FuzzRequire(SameZBX(document, before));
  ZAutoEqualizerPlugin& eq = first->eq;
  const int32_t mode = eq.Analysis.Analyzer.Mode.load();
  FuzzRequire(mode >= 0 && mode <= 3);

  // The fitting takes any loaded curves: bands, or its one refusal.
  ZAutoEqAnalysis::Curve correction;
  for (size_t i = 0; i < correction.size(); ++i)
    correction[i] = eq.Analysis.Target[i] - eq.Analysis.Source[i];
  eq.Analysis.AdaptionAlgorithm.SetIndex(1);
  try {
    eq.Analysis.ApplyAdaption(correction.data());
  } catch (const ZException& e) {
    FuzzRequire(e.GetMessage().ToUtf8() == "Invalid source data. Please perform analysis.");
  }

  std::vector<float> channels[4];
  float* inputs[4];
  for (int c = 0; c < 4; ++c) {
    channels[c].assign(kFuzzEqBlock, 0.0f);
    for (int32_t i = 0; i < kFuzzEqBlock; ++i)
      channels[c][static_cast<size_t>(i)] = 0.25f * std::sin(0.05f * float(i + 7 * c));
    inputs[c] = channels[c].data();
  }
  std::vector<float> out[2] = {std::vector<float>(kFuzzEqBlock), std::vector<float>(kFuzzEqBlock)};
  float* outputs[2] = {out[0].data(), out[1].data()};
  eq.PrepareBlock();
  eq.ProcessBasicPlugin(inputs, outputs, kFuzzEqBlock);
  for (const std::vector<float>& channel : out)
    for (const float sample : channel) FuzzRequire(std::isfinite(sample));

  ZXMLItem stored(ZString("Module"));
  first->Store(stored, true);
  first.reset();
  FuzzEqualizer second;
  second.Store(stored, false);
  ZXMLItem again(ZString("Module"));
  second.Store(again, true);
  FuzzRequire(SameZBX(stored, again));
  return 0;
}
