// The modules side by side with the peer suite's plug-ins (Debian lsp-plugins-vst), loaded in
// this process by a small VST2 host: 48 kHz, stereo, blocks of 512, the same non-repeating
// noise (8 s before it repeats) into both, parameters set to the same values and printed as
// each side shows them, the peer's meters and analysers off as the project's are. Each
// iteration runs one block through each, alternately, so both see the same machine; the
// counters are ns per stereo frame of each and their ratio (project / peer). Before timing, 1 s
// settles both and the next 0.5 s is compared: the output levels must agree within the case's
// tolerance (the multiband's in each of its four bands, the others' overall, and for the
// equaliser and the limiters the outputs themselves), else the case fails. Without the suite,
// nothing is registered.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "bench/ModuleBenchRack.h"
#include "bench/Vst2PeerPlugin.h"
#include "dsp/filters/ZFFT.h"
#include "modules/dynamics/ZDynamics.h"
#include "modules/dynamics/ZDynamicsMB.h"
#include "modules/dynamics/ZLimiter.h"
#include "modules/equalizer/ZAutoEqualizerPlugin.h"

namespace {

constexpr double kRate = 48000.0;
// The crossover points both multiband sides split at (the peer's nearest: 100, 632, 3984 Hz).
constexpr double kBandEdges[] = {20.0, 100.0, 632.0, 3980.0, 20000.0};
constexpr int32_t kBandCount = 4;

// Both sides of a case as they are set, in the texts each shows.
struct Sides {
  ZAudioPlugin& module;
  Vst2PeerPlugin& peer;
  std::string project, peerSettings;

  template <class P>
  void Set(P& parameter, double value) {
    parameter.GetValue().Set(value);
    parameter.ApplyNow();
    Note(parameter.GetDisplayName().ToUtf8() + "=" + parameter.GetValueText().ToUtf8());
  }
  void Note(const std::string& text) { project += (project.empty() ? "" : ", ") + text; }
  void Number(const std::string& name, double value) {
    peer.SetNumber(name, value);
    Shown(name);
  }
  void Choice(const std::string& name, const std::string& text) {
    peer.SetChoice(name, text);
    Shown(name);
  }
  void Shown(const std::string& name) {
    peerSettings += (peerSettings.empty() ? "" : ", ") + peer.Shown(name);
  }
};

struct PeerCase {
  const char* name;
  ZModuleFactory factory;
  const char* peer;
  // Sets both sides to the same values.
  std::function<void(Sides&)> configure;
  // The largest output level difference in dB that counts as agreeing (in each band for the
  // multiband).
  double levelTolerance;
  // When positive, the outputs themselves must agree: the difference at most this far below
  // the peer's output, in dB.
  double differenceBelow;
  // The same noise on both channels: the peer's "Middle" side-chain and the project's linked
  // detection then see the same level.
  bool sameOnBothChannels;
  bool byBands;
};

double Decibels(double power) { return 10.0 * std::log10(power + 1e-30); }

// Output levels and their difference over the comparison blocks, the later output shifted by
// the latency difference.
struct Agreement {
  double projectPower = 0.0, peerPower = 0.0, differencePower = 0.0;

  void Add(const float* project, const float* peer, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      projectPower += double(project[i]) * project[i];
      peerPower += double(peer[i]) * peer[i];
      const double d = double(project[i]) - peer[i];
      differencePower += d * d;
    }
  }
  double LevelDifference() const { return Decibels(projectPower) - Decibels(peerPower); }
  double DifferenceBelowPeer() const { return Decibels(peerPower) - Decibels(differencePower); }
};

// The power of a stream in each band between kBandEdges, from its spectrum in frames of 8192.
std::vector<double> BandPowers(const float* samples, size_t count) {
  constexpr int32_t kFrame = 8192;
  ZFFT fft;
  fft.SetSize(kFrame);
  std::vector<double> powers(kBandCount, 0.0);
  std::vector<float> frame(kFrame);
  for (size_t at = 0; at + kFrame <= count; at += kFrame) {
    std::copy_n(samples + at, kFrame, frame.begin());
    fft.Forward(frame.data());
    for (int32_t bin = 1; bin < kFrame / 2; ++bin) {
      const double hz = bin * kRate / kFrame;
      const double power = double(frame[2 * bin]) * frame[2 * bin] +
                           double(frame[2 * bin + 1]) * frame[2 * bin + 1];
      for (int32_t band = 0; band < kBandCount; ++band)
        if (hz >= kBandEdges[band] && hz < kBandEdges[band + 1]) powers[band] += power;
    }
  }
  return powers;
}

// Checks the outputs and fills the counters; the reason they disagree, or empty.
std::string CheckOutputs(benchmark::State& state, const PeerCase& c, const float* project[2],
                         const float* peer[2], size_t span) {
  Agreement agreement;
  for (int32_t k = 0; k < 2; ++k) agreement.Add(project[k], peer[k], span);
  state.counters["level_dB"] = agreement.LevelDifference();
  state.counters["difference_dB"] = -agreement.DifferenceBelowPeer();
  std::string reason;
  if (c.byBands) {
    for (int32_t k = 0; k < 2; ++k) {
      const std::vector<double> ours = BandPowers(project[k], span);
      const std::vector<double> theirs = BandPowers(peer[k], span);
      for (int32_t band = 0; band < kBandCount; ++band) {
        const double difference = Decibels(ours[band]) - Decibels(theirs[band]);
        if (k == 0) state.counters["band" + std::to_string(band) + "_dB"] = difference;
        if (std::fabs(difference) > c.levelTolerance)
          reason += "band " + std::to_string(band) + " level " + std::to_string(difference) +
                    " dB; ";
      }
    }
  } else if (std::fabs(agreement.LevelDifference()) > c.levelTolerance) {
    reason += "level " + std::to_string(agreement.LevelDifference()) + " dB; ";
  }
  if (c.differenceBelow > 0.0 && agreement.DifferenceBelowPeer() < c.differenceBelow)
    reason += "difference " + std::to_string(-agreement.DifferenceBelowPeer()) + " dB; ";
  return reason;
}

void RunSideBySide(benchmark::State& state, const PeerCase& c, const std::string& folder) {
  try {
    ModuleBenchRack project(c.factory, c.sameOnBothChannels);
    Vst2PeerPlugin peer(folder, c.peer, kRate, kModuleBenchBlock);
    Sides sides{*project.module, peer, {}, {}};
    c.configure(sides);
    project.module->ResetProcessing();
    // Once per case, however often the library runs it.
    static std::set<std::string> printed;
    if (printed.insert(c.name).second)
      std::fprintf(stderr, "%s\n  project: %s\n  peer:    %s\n", c.name, sides.project.c_str(),
                   sides.peerSettings.c_str());
    std::vector<float> peerOut[2] = {std::vector<float>(kModuleBenchBlock),
                                     std::vector<float>(kModuleBenchBlock)};
    float* peerInputs[2] = {project.in[0].data(), project.in[1].data()};
    float* peerOutputs[2] = {peerOut[0].data(), peerOut[1].data()};

    // The comparison: the output streams of 0.5 s after 1 s, aligned by the latencies.
    const int32_t settle = static_cast<int32_t>(kRate) / kModuleBenchBlock;
    const int32_t compared = settle / 2;
    std::vector<float> streams[2][2];
    for (int32_t block = 0; block < settle + compared + 1; ++block) {
      // The peer first: the project may write into its inputs.
      project.Advance();
      peer.Process(peerInputs, peerOutputs, kModuleBenchBlock);
      project.Process();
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
    const auto span = static_cast<size_t>(compared * kModuleBenchBlock);
    const auto projectStart = static_cast<size_t>(std::max(shift, 0));
    const auto peerStart = static_cast<size_t>(std::max(-shift, 0));
    const float* ours[2] = {streams[0][0].data() + projectStart,
                            streams[0][1].data() + projectStart};
    const float* theirs[2] = {streams[1][0].data() + peerStart, streams[1][1].data() + peerStart};
    if (const std::string reason = CheckOutputs(state, c, ours, theirs, span); !reason.empty()) {
      const std::string message = "the outputs disagree: " + reason;
      state.SkipWithError(message.c_str());
      return;
    }

    using Clock = std::chrono::steady_clock;
    Clock::duration projectTime{}, peerTime{};
    for (auto _ : state) {
      // The peer first, as compared above: the project may write into its inputs.
      project.Advance();
      const auto start = Clock::now();
      peer.Process(peerInputs, peerOutputs, kModuleBenchBlock);
      benchmark::DoNotOptimize(peerOut[0].data());
      const auto middle = Clock::now();
      project.Process();
      peerTime += middle - start;
      projectTime += Clock::now() - middle;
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

// One compressing stage: -20 dB, 4:1, hard knee, 10 ms attack, 100 ms release, 10 ms RMS
// detection; the peer's level meters and graphs off.
void ConfigureCompressor(Sides& sides) {
  auto& dynamics = static_cast<ZDynamics&>(sides.module);
  sides.Set(dynamics.Stages[0].Threshold, std::sqrt(0.1));
  sides.Set(dynamics.Stages[0].Ratio, 4.0);
  sides.Set(dynamics.Stages[0].KneeSize, 0.0);
  sides.Set(dynamics.Attack, 0.01);
  sides.Set(dynamics.Release, 0.1);
  sides.Set(dynamics.RMSLength, 0.01);
  sides.Number("al", -20.0);
  sides.Number("cr", 4.0);
  sides.Number("kn", 0.0);
  sides.Number("at", 10.0);
  sides.Number("rt", 100.0);
  sides.Choice("scm", "RMS");
  sides.Number("scr", 10.0);
  sides.Shown("scs");
  for (const char* meter : {"slv", "elv", "grv", "ilv_l", "olv_l", "ilv_r", "olv_r"})
    sides.Choice(meter, "off");
}

// Four bands split at 100 Hz, 632 Hz and 3.98 kHz, each compressing as the compressor does;
// on the peer the four bands its three enabled splits make, without its side-chain boost, its
// spectrum analysers and filter graph off.
void ConfigureMultiband(Sides& sides) {
  auto& mb = static_cast<ZDynamicsMB&>(sides.module);
  mb.SetBandCount(4);
  sides.Note("bands=4");
  for (int32_t i = 0; i < 4; ++i) {
    ZDynamics& band = mb.Band(i);
    sides.Set(band.Stages[0].Threshold, std::sqrt(0.1));
    sides.Set(band.Stages[0].Ratio, 4.0);
    sides.Set(band.Stages[0].KneeSize, 0.0);
    sides.Set(band.Attack, 0.01);
    sides.Set(band.Release, 0.1);
    sides.Set(band.RMSLength, 0.01);
    band.ResetProcessing();
  }
  mb.ReInitializeCrossover(true);
  sides.Choice("mode", "Classic");
  // The peer's side-chain boost raises each band's detection by its own curve: none here.
  sides.Choice("envb", "None");
  for (int32_t split : {1, 3, 5, 7}) sides.Choice("cbe_" + std::to_string(split), "off");
  for (int32_t split : {2, 4, 6}) {
    sides.Choice("cbe_" + std::to_string(split), "on");
    sides.Shown("sf_" + std::to_string(split));
  }
  // Every band's settings alike, whichever of them the enabled splits make active.
  for (int32_t band = 0; band < 8; ++band) {
    const std::string n = std::to_string(band);
    sides.Number("al_" + n, -20.0);
    sides.Number("cr_" + n, 4.0);
    sides.Number("kn_" + n, 0.0);
    sides.Number("at_" + n, 10.0);
    sides.Number("rt_" + n, 100.0);
    sides.Choice("scm_" + n, "RMS");
    sides.Number("scr_" + n, 10.0);
  }
  for (const char* meter : {"flt", "ife_l", "ofe_l", "ife_r", "ofe_r"}) sides.Choice(meter, "off");
}

// At -12 dB with a hard knee, each channel by its own level (the peer unlinked), 5 ms
// look-ahead on both (the project's: its 5 ms peak hold at 100 %), automatic level regulation
// and level graphs off on the peer. Plain: 5 ms attack and release (the peer's defaults). Full:
// 1 ms attack and release, half saturation and a -1 dB ceiling (the peer: its output gain).
void ConfigureLimiter(Sides& sides, bool full) {
  auto& limiter = static_cast<ZLimiter&>(sides.module);
  sides.Set(limiter.LimitThreshold, std::pow(10.0, -12.0 / 40.0));
  sides.Set(limiter.KneeSize, 0.0);
  sides.Set(limiter.LookAhead, 1.0);
  sides.Set(limiter.Attack, full ? 0.001 : 0.005);
  sides.Set(limiter.Release, full ? 0.001 : 0.005);
  sides.Set(limiter.PeakHold, 0.005);
  sides.Choice("alr", "off");
  sides.Number("th", -12.0);
  sides.Number("knee", 0.0);
  sides.Number("slink", 0.0);
  sides.Number("lk", 5.0);
  sides.Number("at", full ? 1.0 : 5.0);
  sides.Number("rt", full ? 1.0 : 5.0);
  sides.Shown("mode");
  sides.Shown("boost");
  for (const char* graph :
       {"igv_l", "ogv_l", "scgv_l", "grgv_l", "igv_r", "ogv_r", "scgv_r", "grgv_r"})
    sides.Choice(graph, "off");
  if (!full) return;
  sides.Set(limiter.Saturation, 0.5);
  sides.Set(limiter.Ceiling, -1.0);
  sides.Number("g_out", -1.0);
}

// Ten peak bands of Q 1/√2 from 31.6 Hz up in quarter decades, alternately +4 and -4 dB; the
// peer's analyser is off by default, as the project has none here.
void ConfigureEqualizer(Sides& sides) {
  auto& eq = static_cast<ZAutoEqualizerPlugin&>(sides.module);
  for (int32_t b = 0; b < eq.BandPart.Shapes.Count(); ++b) {
    ZEqShape& band = eq.BandPart.Shapes.Record(b);
    band.Enabled = b < 10;
    band.Type = kEqShapePeak;
    band.X = 1.5 + 0.25 * b;
    band.Y = b % 2 == 0 ? 4.0 : -4.0;
  }
  eq.BandPart.UpdateBandRecords(false);
  sides.Note("10 peak bands at 10^(1.5 + b/4) Hz, +-4 dB, Q 0.707");
  for (int32_t b = 0; b < 10; ++b) {
    const std::string n = std::to_string(b);
    sides.Choice("ft_" + n, "Bell");
    sides.Number("f_" + n, std::pow(10.0, 1.5 + 0.25 * b));
    sides.Number("g_" + n, b % 2 == 0 ? 4.0 : -4.0);
    sides.Number("q_" + n, std::sqrt(0.5));
  }
  sides.Shown("fft");
}

const PeerCase kCases[] = {
    {"Compressor", &ZDynamics::CreateDynamics, "compressor-stereo", ConfigureCompressor, 1.0,
     20.0, true, false},
    {"MultibandCompressor", &ZDynamicsMB::Create, "mb-compressor-stereo", ConfigureMultiband,
     1.0, 0.0, true, true},
    {"Limiter", &ZLimiter::CreateLimiter, "limiter-stereo",
     [](Sides& sides) { ConfigureLimiter(sides, false); }, 1.0, 12.0, false, false},
    {"LimiterFull", &ZLimiter::CreateLimiter, "limiter-stereo",
     [](Sides& sides) { ConfigureLimiter(sides, true); }, 1.0, 5.0, false, false},
    {"ParametricEq", &ZAutoEqualizerPlugin::Create, "para-equalizer-x16-stereo",
     ConfigureEqualizer, 0.5, 20.0, false, false},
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
