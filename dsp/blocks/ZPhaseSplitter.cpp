#include "dsp/blocks/ZPhaseSplitter.h"

#include "dsp/kernels/ZVecKernelTable.h"

namespace {

struct AllPassDesign {
  double frequency;
  double q;
};

constexpr AllPassDesign kDesigns[ZPhaseSplitter::kSections] = {
    {11629.519168, 0.089854}, {14284.124297, 0.186869}, {13678.52373, 0.282245},
    {16529.744963, 0.106929}, {10391.091572, 0.365443}, {15265.468762, 0.432385},
    {72.411621, 0.289566},    {222.787805, 0.342432},
};

}  // namespace

void ZPhaseSplitter::Setup() {
  for (int32_t k = 0; k < kSections; ++k) {
    Sections[k].Setup(ZFilter::AllPass, 0.0, kDesigns[k].frequency, 44100.0, kDesigns[k].q);
  }
}

void ZPhaseSplitter::ProcessChain(int32_t first, ZFilterState* states, const float* in, float* out,
                                  int32_t count) {
  ZFilter* sections[4];
  ZFilterState* chainStates[4];
  for (int32_t k = 0; k < 4; ++k) {
    sections[k] = &Sections[first + 2 * k];
    chainStates[k] = &states[first + 2 * k];
  }
  VecProcessFloatAsDouble2(sections, chainStates, 4, in, out, count, false);
}

void ZPhaseSplitter::ProcessA(ZFilterState* states, const float* in, float* out, int32_t count) {
  ProcessChain(0, states, in, out, count);
}

void ZPhaseSplitter::ProcessB(ZFilterState* states, const float* in, float* out, int32_t count) {
  ProcessChain(1, states, in, out, count);
}
