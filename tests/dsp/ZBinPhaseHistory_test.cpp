#include "dsp/blocks/ZBinPhaseHistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "platform/ipp/IppVector.h"

namespace {

constexpr float kQuietNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

enum class PhaseRead { kNone, kEach, kAll };

struct PhaseFrame {
  int32_t first, end;
  int32_t specialAt;  // a part (2 k or 2 k + 1) made special, -1 for none
  float special;
  PhaseRead read;  // after recording: nothing, bin by bin, or all at once first
};

// What one ipp::Phase call over the frame's range, widened to whole groups of four, gives.
std::vector<float> PhasesOfOneCall(const std::vector<float>& spectrum, int32_t bins,
                                   int32_t first, int32_t end) {
  std::vector<float> phases(bins, 0.0f);
  const int32_t from = first & ~3;
  const int32_t to = ((end + 3) & ~3) <= (bins & ~3) ? (end + 3) & ~3 : bins;
  ipp::Phase(spectrum.data() + 2 * from, phases.data() + from, to - from);
  return phases;
}

// The lanes' phase of one finite pair, in a group of finite pairs.
float LanesPhase(float re, float im) {
  const float group[8] = {re, im, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f};
  float phases[4];
  ipp::Phase(group, phases, 4);
  return phases[0];
}

// Phases taken when read have the bits that the frame's one call over its groups gave: the
// lanes up to the first group with an infinite or NaN part (below the range, inside it or in
// the group the range ends in), the library's atan2 from there on and in a cut group; a
// special part outside the groups changes nothing. Reading bin by bin or all at once, and
// reading late, give the same bits.
TEST(ZBinPhaseHistory, PhasesHaveTheBitsOfOneCallOverTheRecordedGroups) {
  struct Case {
    int32_t bins;
    std::vector<PhaseFrame> frames;
  };
  using enum PhaseRead;
  const Case cases[] = {
      {64,
       {{1, 64, -1, 0.0f, kEach},
        {3, 61, 2 * 1, kQuietNaN, kAll},        // in the group below the range's first bin
        {5, 40, 2 * 20 + 1, kInfinity, kNone},  // inside: lanes up to bin 20
        {8, 38, 2 * 39, -kInfinity, kEach},     // past the end, in its group
        {10, 20, 2 * 50, kQuietNaN, kNone},     // beyond the groups
        {0, 64, 2 * 63 + 1, kQuietNaN, kAll},   // the last group
        {0, 64, -1, 0.0f, kNone},
        {1, 62, -1, 0.0f, kEach}}},  // ending inside a finite group
      {6, {{0, 6, -1, 0.0f, kNone}, {1, 6, -1, 0.0f, kAll}}},  // a group cut short
      // Ranges that wander, shrink and grow inside a larger spectrum: bins recorded once keep
      // both frames when left out, and bins never recorded stay at 0.
      {64,
       {{20, 30, -1, 0.0f, kEach},
        {24, 28, -1, 0.0f, kEach},
        {10, 22, -1, 0.0f, kAll},
        {40, 50, -1, 0.0f, kEach},
        {12, 44, -1, 0.0f, kNone},
        {33, 35, -1, 0.0f, kEach},
        {0, 8, -1, 0.0f, kEach}}},
  };
  std::mt19937 random(20);
  std::uniform_real_distribution<float> part(-3.0f, 3.0f);
  for (const Case& c : cases) {
    ZBinPhaseHistory history;
    history.Reset(c.bins);
    std::vector<float> latest(c.bins, 0.0f), before(c.bins, 0.0f);
    std::vector<float> spectrum(2 * c.bins);
    for (size_t f = 0; f < c.frames.size(); ++f) {
      const PhaseFrame& frame = c.frames[f];
      SCOPED_TRACE(testing::Message() << c.bins << " bins, frame " << f);
      // Every pair has other bits in lanes than through atan2, so a bin on the wrong path shows.
      for (int32_t k = 0; k < c.bins; ++k) {
        float re, im;
        do {
          re = part(random);
          im = part(random);
        } while (LanesPhase(re, im) == std::atan2(im, re));
        spectrum[2 * k] = re;
        spectrum[2 * k + 1] = im;
      }
      if (frame.specialAt >= 0) spectrum[frame.specialAt] = frame.special;
      const std::vector<float> expected =
          PhasesOfOneCall(spectrum, c.bins, frame.first, frame.end);
      for (int32_t k = frame.first; k < frame.end; ++k) {
        before[k] = latest[k];
        latest[k] = expected[k];
      }
      history.Record(spectrum.data(), frame.first, frame.end);
      if (frame.read == kNone) continue;
      if (frame.read == kAll) history.TakeRange(0, c.bins);
      for (int32_t k = 0; k < c.bins; ++k) {
        const ZBinPhaseHistory::Phases phases = history.Get(k);
        EXPECT_EQ(std::bit_cast<uint32_t>(phases.latest), std::bit_cast<uint32_t>(latest[k]))
            << "bin " << k << ": " << phases.latest << " for " << latest[k];
        EXPECT_EQ(std::bit_cast<uint32_t>(phases.before), std::bit_cast<uint32_t>(before[k]))
            << "bin " << k << ": " << phases.before << " for " << before[k];
      }
    }
  }
}

}  // namespace
