// Every node's block path against its sample path: the host runs blocks, the containers with
// children in their recursion run samples, and both must agree.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/plugin/algorithm/ZAlgorithmHarness.h"

namespace {

const char* const kAlgorithmPathTexts[] = {
    "level(-6)",
    "levelc(c)",
    "lp(1000;0.3)",
    "hp6(300)",
    "allpass(f;q)",
    "peak(2000;0.4;6;0.7)",
    "lowshelf(300;0.2;c*20;0.2)",
    "peakfast(2000;0.4;6;0.7)",
    "notchfast(900;q)",
    "hpfast(120;0.6;0;1)",
    "lp(1000;0.2)[level(-3)]",
    "bp(700;0.6)[lc(0.9);lc(0.8)]",
    "lpfast(800;0.5)[levelc(0.9)]",
    "comb(0.5;0.3;20;100;0.7;220;0.4)",
    "comb(-0.9;0;50;f*0.1;d)",
    "fb(0.5;0.001)[lp(2000)]",
    "fbcomb(0.3;500)",
    "parallel[lp(500);hp(500);[]]",
    "channel[level(-6);levelc(0.5)]",
    "expr(0.5;x*0.5+y1*0.3)",
    "lp(time*1000+100;0.5)",
    "compressor(-12;4;0.001;0.05)",
    "compressor(c*-20;2)",
    "sat(0.7;3;2)",
    "sat(d;1)",
    "bitredu(0.8;6;1)",
    "srredu(0.9;3000;0.5)",
    "ratio(0.8;0.3;2)[lp(500);hp(2000);lc(0.5)]",
    "ezshaper(0.8;0.5;1;0;0.1;0.6;0.9)",
    "ezshaper(d;1;3;1;-1;0.2;1)",
    "shaper(0.8;1;0;0;0.1;1;0.3;0.5;0.6;2;-0.4;1;1;0;0)",
    "shaper(d;3;1;0;-1;4;0.5;1;c;6;0)",
    "compander(0.7;6;-30;4;0.001;0.05)[sat(1;2);lp(3000)]",
    "hyst",
    "hyst(0.7;0.3;0.8;1;2;6;-0.2;0.01;0.2;0.01)",
    "hysteresis(-1.5;-0.4;d;3;4;4;0.5;0;0.05;0;0.02)",
    "compander(d;c*10;c*-60)[expr(1;x*0.9+y1*0.05)]",
};

TEST(ZAlgorithmPaths, BlockPathEqualsSamplePath) {
  uint32_t seed = 20261217;
  std::vector<std::vector<float>> input(2, std::vector<float>(1500));
  for (auto& channel : input) {
    for (float& x : channel) {
      seed = seed * 1664525u + 1013904223u;
      x = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
    }
  }
  for (const char* text : kAlgorithmPathTexts) {
    ZAlgorithmHarness blocks(text, 2), samples(text, 2);
    for (ZAlgorithmHarness* h : {&blocks, &samples}) {
      h->f = 1500.0f, h->q = 0.4f, h->c = 0.3f, h->d = 0.6f;
    }
    std::vector<std::vector<float>> a = input, b = input;
    blocks.RunBlocks(a, 500);
    samples.RunSamples(b, 500);
    for (size_t k = 0; k < a.size(); ++k) {
      for (size_t i = 0; i < a[k].size(); ++i) {
        ASSERT_NEAR(a[k][i], b[k][i], 1e-5 * std::max(1.0f, std::fabs(b[k][i])))
            << text << " channel " << k << " sample " << i;
      }
    }
  }
}

}  // namespace
