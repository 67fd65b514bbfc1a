#include "dsp/blocks/ZPhaseSplitter.h"

#include "dsp/kernels/ZVecKernelTable.h"

namespace {

constexpr double kDesignRate = 44100.0;

struct AllPassDesign {
  double frequency;
  double q;
};

constexpr AllPassDesign kDesigns[ZPhaseSplitter::kSections] = {
    {11629.519168, 0.089854}, {14284.124297, 0.186869}, {13678.52373, 0.282245},
    {16529.744963, 0.106929}, {10391.091572, 0.365443}, {15265.468762, 0.432385},
    {72.411621, 0.289566},    {222.787805, 0.342432}};

}  // namespace

void ZPhaseSplitter::Setup() {
  for (int32_t i = 0; i < kSections; ++i) {
    sections_[i].Setup(ZFilter::AllPass, 0.0, kDesigns[i].frequency, kDesignRate, kDesigns[i].q);
  }
}

void ZPhaseSplitter::Run(Chain chain, ZFilterState* states, const float* in, float* out,
                         int32_t count) {
  if (count <= 0) return;
  const float* from = in;
  for (int32_t i = chain; i < kSections; i += 2) {
    VecBiquad(&sections_[i], &states[i], from, out, count);
    from = out;
  }
}
