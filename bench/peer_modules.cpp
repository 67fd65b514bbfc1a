// The modules side by side with the peer suite's plug-ins (Debian lsp-plugins-vst), loaded in
// this process by a small VST2 host: 48 kHz, stereo, blocks of 512, the same noise, parameters
// set to the same values. Each iteration runs one block through each, alternately, so both see
// the same machine; the counters are ns per stereo frame of each and their ratio (project /
// peer). Before timing, 1 s settles both and the next 0.5 s is compared: the output levels must
// agree within the case's tolerance (and, for the equaliser, the outputs themselves), else the
// case fails. Without the suite, nothing is registered.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "bench/ModuleBenchRack.h"
#include "bench/Vst2PeerPlugin.h"
#include "modules/dynamics/ZDynamics.h"
#include "modules/dynamics/ZDynamicsMB.h"
#include "modules/dynamics/ZLimiter.h"
#include "modules/equalizer/ZAutoEqualizerPlugin.h"

namespace {

constexpr double kRate = 48000.0;

struct PeerCase {
  const char* name;
  ZModuleFactory factory;
  const char* peer;
  // Sets both sides to the same values.
  std::function<void(ZAudioPlugin&, Vst2PeerPlugin&)> configure;
  // The largest output level difference in dB that counts as agreeing.
  double levelTolerance;
  // When positive, the outputs themselves must agree: the difference at most this far below
  // the peer's output, in dB.
  double differenceBelow;
};

template <class P>
void Set(P& parameter, double value) {
  parameter.GetValue().Set(value);
  parameter.ApplyNow();
}

double Decibels(double power) { return 10.0 * std::log10(power + 1e-30); }

// Output levels and their difference over the comparison blocks, the later output shifted by
// the latency difference.
struct Agreement {
  double projectPower = 0.0, peerPower = 0.0, differencePower = 0.0;

  void Add(const std::vector<float>& project, const std::vector<float>& peer) {
    for (size_t i = 0; i < project.size(); ++i) {
      projectPower += double(project[i]) * project[i];
      peerPower += double(peer[i]) * peer[i];
      const double d = double(project[i]) - peer[i];
      differencePower += d * d;
    }
  }
  double LevelDifference() const { return Decibels(projectPower) - Decibels(peerPower); }
  double DifferenceBelowPeer() const { return Decibels(peerPower) - Decibels(differencePower); }
};

void RunSideBySide(benchmark::State& state, const PeerCase& c, const std::string& folder) {
  try {
    ModuleBenchRack project(c.factory);
    Vst2PeerPlugin peer(folder, c.peer, kRate, kModuleBenchBlock);
    c.configure(*project.module, peer);
    project.module->ResetProcessing();
    std::vector<float> peerOut[2] = {std::vector<float>(kModuleBenchBlock),
                                     std::vector<float>(kModuleBenchBlock)};
    float* peerInputs[2] = {project.in[0].data(), project.in[1].data()};
    float* peerOutputs[2] = {peerOut[0].data(), peerOut[1].data()};

    // The comparison: the output streams of 0.5 s after 1 s, aligned by the latencies.
    const int32_t settle = static_cast<int32_t>(kRate) / kModuleBenchBlock;
    const int32_t compared = settle / 2;
    std::vector<float> streams[2][2];
    for (int32_t block = 0; block < settle + compared + 1; ++block) {
      project.Block();
      peer.Process(peerInputs, peerOutputs, kModuleBenchBlock);
      if (block < settle) continue;
      for (int32_t k = 0; k < 2; ++k) {
        streams[0][k].insert(streams[0][k].end(), project.out[k].begin(), project.out[k].end());
        streams[1][k].insert(streams[1][k].end(), peerOut[k].begin(), peerOut[k].end());
      }
    }
    // The peer reports its latency once it runs.
    const int32_t shift = project.module->GetLatency() - peer.GetLatency();
    // One block more than compared is kept: room for a latency difference up to a block.
    if (std::abs(shift) > kModuleBenchBlock) {
      state.SkipWithError("the latencies differ by more than a block");
      return;
    }
    Agreement agreement;
    const auto span = static_cast<size_t>(compared * kModuleBenchBlock);
    const auto projectStart = static_cast<size_t>(std::max(shift, 0));
    const auto peerStart = static_cast<size_t>(std::max(-shift, 0));
    for (int32_t k = 0; k < 2; ++k) {
      agreement.Add(std::vector<float>(streams[0][k].begin() + projectStart,
                                       streams[0][k].begin() + projectStart + span),
                    std::vector<float>(streams[1][k].begin() + peerStart,
                                       streams[1][k].begin() + peerStart + span));
    }
    state.counters["level_dB"] = agreement.LevelDifference();
    state.counters["difference_dB"] = -agreement.DifferenceBelowPeer();
    if (std::fabs(agreement.LevelDifference()) > c.levelTolerance ||
        (c.differenceBelow > 0.0 && agreement.DifferenceBelowPeer() < c.differenceBelow)) {
      const std::string reason = "the outputs disagree: level " +
                                 std::to_string(agreement.LevelDifference()) + " dB, difference " +
                                 std::to_string(-agreement.DifferenceBelowPeer()) + " dB";
      state.SkipWithError(reason.c_str());
      return;
    }

    using Clock = std::chrono::steady_clock;
    Clock::duration projectTime{}, peerTime{};
    for (auto _ : state) {
      const auto start = Clock::now();
      project.Block();
      const auto middle = Clock::now();
      peer.Process(peerInputs, peerOutputs, kModuleBenchBlock);
      benchmark::DoNotOptimize(peerOut[0].data());
      projectTime += middle - start;
      peerTime += Clock::now() - middle;
    }
    const double frames = double(state.iterations()) * kModuleBenchBlock;
    const double projectNs = std::chrono::duration<double, std::nano>(projectTime).count() / frames;
    const double peerNs = std::chrono::duration<double, std::nano>(peerTime).count() / frames;
    state.counters["project_ns"] = projectNs;
    state.counters["peer_ns"] = peerNs;
    state.counters["ratio"] = projectNs / peerNs;
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
  }
}

// The compressor: -20 dB, 4:1, hard knee, 10 ms attack, 100 ms release, 10 ms RMS detection.
void ConfigureCompressor(ZAudioPlugin& module, Vst2PeerPlugin& peer) {
  auto& dynamics = static_cast<ZDynamics&>(module);
  Set(dynamics.Stages[0].Threshold, std::sqrt(0.1));
  Set(dynamics.Stages[0].Ratio, 4.0);
  Set(dynamics.Stages[0].KneeSize, 0.0);
  Set(dynamics.Attack, 0.01);
  Set(dynamics.Release, 0.1);
  Set(dynamics.RMSLength, 0.01);
  peer.SetNumber("al", -20.0);
  peer.SetNumber("cr", 4.0);
  peer.SetNumber("kn", -24.0);
  peer.SetNumber("at", 10.0);
  peer.SetNumber("rt", 100.0);
  peer.SetChoice("scm", "RMS");
  peer.SetNumber("scr", 10.0);
}

// Four bands split at 100 Hz, 632 Hz and 3.98 kHz, each compressing at its default threshold
// by 4:1.
void ConfigureMultiband(ZAudioPlugin& module, Vst2PeerPlugin& peer) {
  auto& mb = static_cast<ZDynamicsMB&>(module);
  mb.SetBandCount(4);
  for (int32_t i = 0; i < 4; ++i) {
    Set(mb.Band(i).Stages[0].Ratio, 4.0);
    mb.Band(i).ResetProcessing();
  }
  mb.ReInitializeCrossover(true);
  peer.SetChoice("mode", "Classic");
  for (int32_t i = 0; i < 4; ++i) peer.SetNumber("cr_" + std::to_string(i), 4.0);
}

// Alone at -12 dB; "full" adds 1 ms attack, 5 ms hold with full look-ahead, half saturation
// and a -1 dB ceiling (the peer: the same look-ahead and ceiling as its output gain).
void ConfigureLimiter(ZAudioPlugin& module, Vst2PeerPlugin& peer, bool full) {
  auto& limiter = static_cast<ZLimiter&>(module);
  Set(limiter.LimitThreshold, std::pow(10.0, -12.0 / 40.0));
  peer.SetChoice("alr", "off");
  peer.SetNumber("th", -12.0);
  peer.SetNumber("knee", 0.0);
  if (!full) {
    peer.SetNumber("lk", 0.0);
    peer.SetNumber("at", 0.0);
    peer.SetNumber("rt", 1.0);
    return;
  }
  Set(limiter.Attack, 0.001);
  Set(limiter.PeakHold, 0.005);
  Set(limiter.Saturation, 0.5);
  Set(limiter.Ceiling, -1.0);
  peer.SetNumber("lk", 5.0);
  peer.SetNumber("at", 1.0);
  peer.SetNumber("rt", 1.0);
  peer.SetNumber("g_out", -1.0);
}

// Ten peak bands of Q 1/√2 from 31.6 Hz up in quarter decades, alternately +4 and -4 dB.
void ConfigureEqualizer(ZAudioPlugin& module, Vst2PeerPlugin& peer) {
  auto& eq = static_cast<ZAutoEqualizerPlugin&>(module);
  for (int32_t b = 0; b < eq.BandPart.Shapes.Count(); ++b) {
    ZEqShape& band = eq.BandPart.Shapes.Record(b);
    band.Enabled = b < 10;
    band.Type = kEqShapePeak;
    band.X = 1.5 + 0.25 * b;
    band.Y = b % 2 == 0 ? 4.0 : -4.0;
  }
  eq.BandPart.UpdateBandRecords(false);
  for (int32_t b = 0; b < 10; ++b) {
    const std::string n = std::to_string(b);
    peer.SetChoice("ft_" + n, "Bell");
    peer.SetNumber("f_" + n, std::pow(10.0, 1.5 + 0.25 * b));
    peer.SetNumber("g_" + n, b % 2 == 0 ? 4.0 : -4.0);
    peer.SetNumber("q_" + n, std::sqrt(0.5));
  }
}

const PeerCase kCases[] = {
    {"Compressor", &ZDynamics::CreateDynamics, "compressor-stereo", ConfigureCompressor, 0.5, 20.0},
    {"MultibandCompressor", &ZDynamicsMB::Create, "mb-compressor-stereo", ConfigureMultiband, 1.5,
     0.0},
    {"Limiter", &ZLimiter::CreateLimiter, "limiter-stereo",
     [](ZAudioPlugin& m, Vst2PeerPlugin& p) { ConfigureLimiter(m, p, false); }, 1.0, 12.0},
    {"LimiterFull", &ZLimiter::CreateLimiter, "limiter-stereo",
     [](ZAudioPlugin& m, Vst2PeerPlugin& p) { ConfigureLimiter(m, p, true); }, 1.0, 5.0},
    {"ParametricEq", &ZAutoEqualizerPlugin::Create, "para-equalizer-x16-stereo",
     ConfigureEqualizer, 0.5, 20.0},
};

const bool kRegistered = [] {
  const std::string folder = Vst2PeerPlugin::FindFolder();
  if (folder.empty()) {
    std::fprintf(stderr, "The peer suite is not installed: no side-by-side benchmarks.\n");
    return false;
  }
  for (const PeerCase& c : kCases)
    benchmark::RegisterBenchmark((std::string("BM_Peer") + c.name).c_str(),
                                 [&c, folder](benchmark::State& state) {
                                   RunSideBySide(state, c, folder);
                                 });
  return true;
}();

}  // namespace
