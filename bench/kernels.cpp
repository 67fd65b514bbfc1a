// The hot vector kernels (and the table oscillators and waveshapers, in samples per second) at
// every level this processor runs, against the naive loop of the same formula and against memcpy
// of the same number of bytes, so each row shows how close a kernel comes to memory bandwidth.
// Sizes 2^8 to 2^16 elements.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dsp/blocks/ZWaveshaper.h"
#include "bench/VecBenchBuilds.h"
#include "dsp/kernels/ZVecKernelBuilds.h"
#include "io/ZProcessorLevel.h"

namespace {

struct Buffers {
  static constexpr int kMaxBytesPerElement = 20;
  explicit Buffers(int32_t n)
      : x(n), y(n, 0.25f), out(n, 1.0f), wide(n, 0.0),
        bytesIn(n * kMaxBytesPerElement / 2, 1), bytesOut(n * kMaxBytesPerElement / 2),
        table(8195, 0.5f) {
    // A slow saw in 0..1: table positions inside the period, shaper inputs that move.
    for (int32_t i = 0; i < n; ++i) {
      x[i] = static_cast<float>(i % 997) * (1.0f / 997.0f);
    }
    shaper.mix = 0.7f;
    shaper.outputScale = 1.0f;
    shaper.clipValue = 1.0f;
    shaper.curveInputScale = 3.1415927f;
    shaper.curveOutputScale = 0.31830987f;
  }
  std::vector<float> x, y, out;
  std::vector<double> wide;
  std::vector<char> bytesIn, bytesOut;  // for the memcpy rows
  std::vector<float> table;             // a shape table with its three guard points
  const float* points() const { return table.data() + 1; }
  ZWaveshaper shaper;  // Clip1 at threshold 0
  ZShaperAntialiasState antialias;
};

struct HotKernel {
  const char* name;
  int bytesPerElement;  // read and written
  std::function<void(const ZVecKernelBuilds&, Buffers&, int32_t)> body;
  std::function<void(Buffers&, int32_t)> naive;
  const char* kernel = nullptr;  // the kernel slot behind the row, when not its name
};

// The Clip1 curve of the shaper in Buffers, through the routine the selector returns.
void Shape(const ZVecKernelBuilds& b, Buffers& m, int32_t n, bool antialiased) {
  b.VecSelectShaperKernel(antialiased, false, false, 4)(&m.shaper, &m.antialias, m.x.data(),
                                                        m.out.data(), n);
}

const HotKernel kHot[] = {
    {"VecGainRamp", 8,
     [](const ZVecKernelBuilds& b, Buffers& m, int32_t n) {
       b.VecGainRamp(m.out.data(), m.x.data(), n, 0.5, 1e-6);
     },
     [](Buffers& m, int32_t n) {
       for (int32_t i = 0; i < n; ++i) {
         m.out[i] = static_cast<float>(0.5 + i * 1e-6) * m.x[i];
       }
     }},
    {"VecAddScaled", 12,
     [](const ZVecKernelBuilds& b, Buffers& m, int32_t n) {
       b.VecAddScaled(m.out.data(), m.x.data(), n, 0.5f);
     },
     [](Buffers& m, int32_t n) {
       for (int32_t i = 0; i < n; ++i) {
         m.out[i] = m.x[i] * 0.5f + m.out[i];
       }
     }},
    {"VecLinComb", 12,
     [](const ZVecKernelBuilds& b, Buffers& m, int32_t n) {
       b.VecLinComb(m.out.data(), m.x.data(), m.y.data(), n, 0.3f, 0.7f);
     },
     [](Buffers& m, int32_t n) {
       for (int32_t i = 0; i < n; ++i) {
         m.out[i] = m.y[i] * 0.7f + m.x[i] * 0.3f;
       }
     }},
    {"VecLinCombRamp", 12,
     [](const ZVecKernelBuilds& b, Buffers& m, int32_t n) {
       b.VecLinCombRamp(m.out.data(), m.x.data(), m.y.data(), n, 1.0, -1e-5, 0.0, 1e-5);
     },
     [](Buffers& m, int32_t n) {
       for (int32_t i = 0; i < n; ++i) {
         m.out[i] = static_cast<float>(i * 1e-5) * m.y[i] +
                    static_cast<float>(1.0 - i * 1e-5) * m.x[i];
       }
     }},
    {"VecSumToDouble", 4,
     [](const ZVecKernelBuilds& b, Buffers& m, int32_t n) {
       benchmark::DoNotOptimize(b.VecSumToDouble(m.x.data(), n));
     },
     [](Buffers& m, int32_t n) {
       double sum = 0.0;
       for (int32_t i = 0; i < n; ++i) {
         sum += m.x[i];
       }
       benchmark::DoNotOptimize(sum);
     }},
    {"VecAddInPlace", 12,
     [](const ZVecKernelBuilds& b, Buffers& m, int32_t n) {
       b.VecAddInPlace(m.out.data(), m.x.data(), n);
     },
     [](Buffers& m, int32_t n) {
       for (int32_t i = 0; i < n; ++i) {
         m.out[i] += m.x[i];
       }
     }},
    {"VecAccumulateToDouble", 20,
     [](const ZVecKernelBuilds& b, Buffers& m, int32_t n) {
       b.VecAccumulateToDouble(m.wide.data(), m.x.data(), n);
     },
     [](Buffers& m, int32_t n) {
       for (int32_t i = 0; i < n; ++i) {
         m.wide[i] += m.x[i];
       }
     }},
    {"VecLinearRamp", 4,
     [](const ZVecKernelBuilds& b, Buffers& m, int32_t n) {
       benchmark::DoNotOptimize(b.VecLinearRamp(m.out.data(), n, 0.0, 1e-4));
     },
     [](Buffers& m, int32_t n) {
       for (int32_t i = 0; i < n; ++i) {
         m.out[i] = static_cast<float>(i * 1e-4);
       }
     }},
    {"VecAddRamp", 8,
     [](const ZVecKernelBuilds& b, Buffers& m, int32_t n) {
       b.VecAddRamp(m.out.data(), n, 0.0f, 1e-4f);
     },
     [](Buffers& m, int32_t n) {
       for (int32_t i = 0; i < n; ++i) {
         m.out[i] += 1e-4f * static_cast<float>(i);
       }
     }},
    {"VecTableOscLinear", 4,
     [](const ZVecKernelBuilds& b, Buffers& m, int32_t n) {
       const float* points = m.points();
       benchmark::DoNotOptimize(b.VecTableOscLinear(&points, m.out.data(), 0.1, 0.001, n));
     },
     [](Buffers& m, int32_t n) {
       const float* t = m.points();
       double phase = 0.1;
       for (int32_t i = 0; i < n; ++i) {
         const double v = phase * 8192.0;
         const auto k = static_cast<int32_t>(v);
         const float f = static_cast<float>(v - k);
         m.out[i] = t[k] + (t[k + 1] - t[k]) * f;
         phase += 0.001;
         phase -= phase >= 1.0 ? 1.0 : 0.0;
       }
     }},
    {"VecTableLookupCubic", 8,
     [](const ZVecKernelBuilds& b, Buffers& m, int32_t n) {
       const float* points = m.points();
       b.VecTableLookupCubic(&points, m.out.data(), m.x.data(), n);
     },
     [](Buffers& m, int32_t n) {
       const float* t = m.points();
       for (int32_t i = 0; i < n; ++i) {
         const float v = m.x[i] * 8192.0f;
         const auto k = static_cast<int32_t>(v);
         const float f = v - static_cast<float>(k);
         m.out[i] = t[k] + f * (0.5f * (t[k + 1] - t[k - 1]) +
                                f * (t[k - 1] - 2.5f * t[k] + 2.0f * t[k + 1] - 0.5f * t[k + 2] +
                                     f * (1.5f * (t[k] - t[k + 1]) + 0.5f * (t[k + 2] - t[k - 1]))));
       }
     }},
    {"ShaperClip1", 8, [](const ZVecKernelBuilds& b, Buffers& m, int32_t n) { Shape(b, m, n, false); },
     [](Buffers& m, int32_t n) {
       const ZWaveshaper& w = m.shaper;
       for (int32_t i = 0; i < n; ++i) {
         const float x = m.x[i];
         const float d = std::fabs(x);
         const float y = d < 1.0f ? std::tanh(w.curveInputScale * d) * w.curveOutputScale * w.outputScale
                                  : w.clipValue;
         m.out[i] = x + (std::copysign(y, x) - x) * w.mix;
       }
     },
     "VecSelectShaperKernel"},
    {"ShaperClip1Antialiased", 8,
     [](const ZVecKernelBuilds& b, Buffers& m, int32_t n) { Shape(b, m, n, true); },
     [](Buffers& m, int32_t n) {
       const ZWaveshaper& w = m.shaper;
       ZShaperAntialiasState& s = m.antialias;
       for (int32_t i = 0; i < n; ++i) {
         const double x = m.x[i];
         const double u = 3.141592653589793 * x;
         const double f = std::fabs(x) > 1.0 ? 0.99627207622075 * std::fabs(u) - 0.6795698613736127
                                             : std::log(std::cosh(u));
         if (std::fabs(u - s.lastInput) > 1e-10) {
           s.lastOutput = (f - s.lastIntegral) / (u - s.lastInput);
         }
         s.lastInput = u;
         s.lastIntegral = f;
         m.out[i] = static_cast<float>(x + (s.lastOutput * w.outputScale - x) * w.mix);
       }
     },
     "VecSelectShaperKernel"},
};

void Report(benchmark::State& state, int bytesPerElement) {
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * state.range(0) * bytesPerElement);
}

template <typename Loop>
void Register(const std::string& name, int bytesPerElement, Loop loop) {
  benchmark::RegisterBenchmark(name.c_str(),
                               [=](benchmark::State& state) {
                                 const auto n = static_cast<int32_t>(state.range(0));
                                 Buffers m(n);
                                 for (auto _ : state) {
                                   loop(m, n);
                                   benchmark::ClobberMemory();
                                 }
                                 Report(state, bytesPerElement);
                               })
      ->RangeMultiplier(4)
      ->Range(1 << 8, 1 << 16);
}

const bool kRegistered = [] {
  for (const HotKernel& k : kHot) {
    const std::string family = k.name;
    for (const VecBenchBuild& level : kVecBenchBuilds) {
      if (GetProcessorLevel() >= level.processorLevel &&
          HasBody(*level.builds, k.kernel ? k.kernel : k.name)) {
        const ZVecKernelBuilds* builds = level.builds;
        Register(family + "/" + level.name, k.bytesPerElement,
                 [builds, body = k.body](Buffers& m, int32_t n) { body(*builds, m, n); });
      }
    }
    Register(family + "/Naive", k.bytesPerElement, k.naive);
    Register(family + "/Memcpy", k.bytesPerElement, [bytes = k.bytesPerElement](Buffers& m, int32_t n) {
      // The same number of bytes, half read and half written.
      std::memcpy(m.bytesOut.data(), m.bytesIn.data(), static_cast<size_t>(n) * bytes / 2);
    });
  }
  return true;
}();

}  // namespace
