// Loads outside bytes as the stored state of an automatic equaliser, older states with the
// analyses at the top level among them: loading ends normally or with a ZException that leaves
// the module storing what it stored before, never changing the document; after a load the
// analyser's channel mode stays one of its four modes, the analyses stay finite-sized curves
// that the band fitting either uses or refuses with its message, a block comes out finite, and
// the state stored then loads into a second module that stores the same bytes.
#include <cstddef>
#include <cstdint>

#include "core/ZException.h"
#include "fuzz/DocumentFuzz.h"
#include "fuzz/ModuleFuzz.h"
#include "io/ZXMLItem.h"
#include "modules/equalizer/ZAutoEqualizerPlugin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZXMLItem document;
  if (!LoadFuzzDocument(data, size, document)) return 0;
  FuzzModule<ZAutoEqualizerPlugin>& first = KeptFuzzModule<ZAutoEqualizerPlugin>(0);
  if (!first.Load(document)) return 0;
  ZAutoEqualizerPlugin& eq = first.module;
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

  eq.PrepareBlock();
  first.RequireFiniteBlock();
  FuzzRequireStateRoundTrip(first);
  return 0;
}
