// Loads outside bytes as a step-sequence preset, into a signal generator's sequence and into a
// plain one: loading ends normally or with ZException, leaves the document as it was and gives
// 2 to 32 steps with types among the 37 step shapes, which the generator then renders.
#include <array>
#include <cstddef>
#include <cstdint>

#include "fuzz/DocumentFuzz.h"
#include "io/ZXMLItem.h"
#include "modulation/ZSignalGenerator.h"
#include "modulation/ZSignalShapes.h"
#include "views/shapes/ZStepSequenceStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZXMLItem document;
  if (!LoadFuzzDocument(data, size, document)) return 0;

  // One generator for every input: its shape tables and working memory are made once.
  static ZSignalGenerator generator;
  const ZStepSequenceData sequence = ZStepSequenceData::OfGenerator(generator);
  ZString messages;
  if (LoadLeavesDocument(document, [&](ZXMLItem& item) { sequence.Load(item, messages); })) {
    const ZSignalGeneratorSettings& s = generator.Settings;
    FuzzRequire(s.StepItemCount >= 2 && s.StepItemCount <= 32);
    FuzzRequire(s.StepQuantization >= 1 && s.StepQuantization <= 100);
    for (int32_t type : s.Types) FuzzRequire(type >= 0 && type < ZSignalShapes::kStepShapeCount);
    std::array<float, ZSignalGenerator::kTableSize> out{};
    generator.RenderSteps(s.Shape, out.data(), 1.0);
    ZXMLItem stored(ZString("ZStepSequence"));
    sequence.Store(stored);
  }

  std::array<double, 32> values{};
  int32_t count = 8;
  int32_t quantization = 1;
  const ZStepSequenceData plain{&count, values.data(), &quantization, nullptr};
  LoadLeavesDocument(document, [&](ZXMLItem& item) { plain.Load(item, messages); });
  FuzzRequire(count >= 2 && count <= 32);
  return 0;
}
