#include "dsp/filters/ZSpectralProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/ZException.h"
#include "platform/ipp/IppVector.h"
#include "tests/dsp/DspTestSignals.h"

namespace {

// Copies each channel's input spectrum to all of its outputs, the second output scaled by -1.
class CopyingProcessor : public ZSpectralProcessor {
 protected:
  void ProcessSpectra(float* const* in, float* const* out, int32_t size) override {
    for (int32_t o = 0; o < GetOutputs(); ++o) {
      for (int32_t c = 0; c < GetChannels(); ++c) {
        float* target = out[c + GetChannelStride() * o];
        ipp::Copy(in[c], target, size);
        if (o == 1) ipp::MulC(-1.0f, target, size);
      }
    }
  }
};

TEST(ZSpectralProcessor, ACopyingHookReproducesTheInputDelayedByTheFrameSize) {
  const double kOverlaps[] = {0.5, 0.75, 0.875};
  const int32_t kBlocks[] = {1, 37, 512, 5000};
  for (int32_t size = 8; size <= 16384; size *= 2) {
    for (double overlap : kOverlaps) {
      for (int32_t block : kBlocks) {
        SCOPED_TRACE(testing::Message() << "size " << size << ", overlap " << overlap
                                        << ", block " << block);
        CopyingProcessor processor;
        processor.SetFrameSize(size);
        processor.SetOverlap(overlap);
        processor.SetLayout(2, 3, 1, 2);  // stride 3: the third slot stays null
        processor.Allocate();
        const int32_t length = 3 * size + 2 * block + 101;
        const std::vector<float> left = Noise(length, 1), right = Noise(length, 2);
        std::vector<float> out[4];
        for (std::vector<float>& o : out) o.assign(static_cast<size_t>(length), 0.0f);
        for (int32_t at = 0; at < length; at += block) {
          const int32_t n = std::min(block, length - at);
          const float* inputs[3] = {left.data() + at, right.data() + at, nullptr};
          float* outputs[6] = {out[0].data() + at, out[1].data() + at, nullptr,
                               out[2].data() + at, out[3].data() + at, nullptr};
          processor.RunFrames(inputs, outputs, n);
        }
        const std::vector<float>* sources[4] = {&left, &right, &left, &right};
        for (int32_t o = 0; o < 4; ++o) {
          const float sign = o < 2 ? 1.0f : -1.0f;
          for (int32_t i = 0; i < length; ++i) {
            const float expected = i < size ? 0.0f : sign * (*sources[o])[i - size];
            ASSERT_NEAR(out[o][i], expected, 2e-5f) << "output " << o << ", sample " << i;
          }
        }
      }
    }
  }
}

TEST(ZSpectralProcessor, TheBaseHookLeavesSilenceAndASizeThatIsNoPowerOfTwoIsRefused) {
  ZSpectralProcessor processor;
  processor.SetFrameSize(256);
  processor.SetLayout(1, 1, 1, 1);
  processor.Allocate();
  const std::vector<float> in = Noise(2000, 3);
  std::vector<float> out(2000, 1.0f);
  const float* inputs[1] = {in.data()};
  float* outputs[1] = {out.data()};
  processor.RunFrames(inputs, outputs, 2000);
  EXPECT_EQ(out, std::vector<float>(2000, 0.0f));

  EXPECT_THROW(processor.SetFrameSize(100), ZException);
  EXPECT_EQ(processor.GetSize(), 256);
}

}  // namespace
