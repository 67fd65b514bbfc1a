#pragma once
// ZFreeformEqualizer: the rack's drawn-curve equaliser ("Free Eq"). The curve (x = log10 of the
// frequency from 20 Hz to 20 kHz, y = gain as a fraction of "Range") becomes a table of real
// gains in the packed spectrum layout: index 0 the 0 Hz gain, 1 the Nyquist gain, 2k and 2k + 1
// both the gain of bin k. Its inverse transform is an N-tap zero-phase kernel. Linear phase
// convolves with that kernel frame by frame (latency N); minimum phase convolves with it
// turned minimum-phase (latency 0). The automatic equalisation captures a source and a target
// spectrum; its correction replaces the curve.
//
// Threads: the curve is edited on the GUI thread under the automation lock. The set-up builds
// the table and the frames' kernel spectrum on its own thread; after a change, the re-setup
// ahead of a block only queues the table build on the worker pool, which renders the curve,
// writes the table under the kernel lock and transforms it into the spare kernel spectrum.
// The frames keep the last kernel until a later block adopts the new one (no allocation, no
// wait on the audio thread); in minimum phase the finished table asks the convolution for its
// rebuild, which copies the table under the kernel lock on the pool in turn. A change of
// "Quality" or "Minimum phase" changes the latency and the frame size, so it runs the whole
// set-up (off the audio thread). Where the host context asks for immediate rebuilds, the
// deferred change events of the other settings run the set-up too, which builds everything
// at once.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/ZThreadPool.h"
#include "dsp/ZGraphFrequencyRange.h"
#include "dsp/curves/ZEnvelope.h"
#include "dsp/curves/ZEnvelopeCurve.h"
#include "dsp/filters/ZDelayLine.h"
#include "modulation/ZEnvelopeParameters.h"
#include "modules/equalizer/ZAutoEqAnalysis.h"
#include "modules/equalizer/ZFreeformFilters.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"

class ZFreeformEqualizer;

// The automatic equalisation of the free-form equaliser: its correction becomes the curve.
class ZFreeformEqAnalysis final : public ZAutoEqAnalysis {
 public:
  explicit ZFreeformEqAnalysis(ZFreeformEqualizer& owner) : owner_(owner) {}

  // The correction replaces the curve.
  void ApplyAdaption(float* curve) override;
  // No resonance command: the free-form curve has no bands to cut with.
  void ApplyResonances(float* curve, int32_t count) override;

 private:
  ZFreeformEqualizer& owner_;
};

class ZFreeformEqualizer : public ZAudioPlugin, public ZFreeformGainSource {
 public:
  static constexpr double kMinX = ZGraphFrequencyRange::kLowest;
  static constexpr double kMaxX = ZGraphFrequencyRange::kHighest;
  // The geometric centre of the audio band, sqrt(20 x 20000) Hz.
  static constexpr double kCentreFrequency = 632.4555320336759;
  static constexpr int32_t kQualityCount = 5;
  static constexpr double kLn10Over20 = 0.11512925464970228;

  explicit ZFreeformEqualizer(const ZPluginCreationContext& context);
  ~ZFreeformEqualizer() override;

  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginCreationContext& context);

  // The frame size N for a "Quality" index at a rate: the power of two nearest to
  // rint(rate x size(q) / 48000) (a tie takes the smaller), or that count when below 3.
  static int32_t FrameSize(int32_t quality, double sampleRate);
  static double FrameOverlap(int32_t quality);
  // table[2k] = table[2k + 1] = 10^(y(f(k)) x range x dryWet / 20) for k = 1 .. N/2 - 1, with
  // y the curve at binLog[k]; then table[0] = table[2] and table[1] = table[N - 1].
  static void FillGainTable(ZEnvelopeCurve& curve, const double* binLog, float* table, int32_t n,
                            double rangeDb, double dryWet);

  void CreateParameters() override;
  // The set-up: frame processors, tables and the convolution for the rate and channel count.
  void ResetBeforeSetup() override;
  // [audio thread] Asks for a table build (and, once that is done, the convolution's rebuild
  // in minimum phase); the block queues it on the worker pool.
  void ResetProcessing() override;
  // [audio thread]
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;
  // 0 in minimum phase or without channels, else N.
  int32_t GetLatency() const override;
  // The largest frame any quality takes at the rate.
  int32_t GetLatencyCeiling() const override;
  int32_t GetTail() const override { return frameSize_; }
  // "graph", "Analyzer13", "AutoEqualizer", "EQOnSmoothness", "CollapsedAutoEqPanel", then the
  // parameters. A load that leaves linear phase where no latency may be reported turns
  // "Minimum phase" on.
  void Store(ZStoreContext& context) override;
  // "graph", "Analyzer13", "AutoEqualizer", "EQOnSmoothness" and "CollapsedAutoEqPanel".
  void StoreModuleData(const ZStoreContext& context) override;

  // Multiplies a frame's 2N-point packed spectrum by the kernel's (the one adopted last).
  void ApplySpectrumGains(float* spectrum, int32_t size) override;
  void BuildImpulse(ipp::AlignedArray<float>& kernel, ZFFT& fft,
                    ZMinimumPhase& minimumPhase) override;

  // The flat curve at 0 dB from 20 Hz to 20 kHz.
  void ResetCurve();
  // Replaces the curve by a correction of count dB values spaced evenly over the three decades
  // from 20 Hz, centred on its mean and clipped to +-"Range".
  void ApplyAnalysisCurve(float* values, int32_t count);
  // The tooltip text of a curve point.
  ZString PointTooltip(double x, double y) const;

  int32_t GetFrameSize() const { return frameSize_; }
  bool IsMinimumPhaseActive() const { return minimumPhaseActive_; }
  const ZFreeformConvolutionProcessor& GetConvolution() const { return convolution_; }
  // [any thread] A table build is asked for, queued or running, or done and not yet adopted.
  bool IsTableBuildPending() const noexcept;
  // A copy of the gain table (N floats).
  std::vector<float> CopyGainTable();

  ZPercentParameter DryWet;
  ZDecibelParameter Range;
  ZDecibelParameter Gain;
  ZOnOffParameter MinimumPhase;
  ZSwitchParameter Quality;
  ZOnOffParameter AnalyseSource;
  ZOnOffParameter AnalyseSourceFromSideChain;
  ZOnOffParameter AnalyseTarget;
  ZOnOffParameter PerformEqualize;
  bool EQOnSmoothness = false;
  uint8_t AnalysisPanelCollapsed = 1;
  ZEnvelope Curve;
  // The curve's points as host parameters, where the host context allows them.
  ZEnvelopeParameters ShapeParameters;
  ZFreeformEqAnalysis Analysis{*this};

 private:
  enum Command : uint8_t { kSource, kSourceFromSideChain, kTarget, kEqualize, kCommands };

  void OnCommandChanged(ZParameterEvent* event);
  void OnLayoutChanged(ZParameterEvent* event);
  void OnSmoothnessChanged(ZParameterEvent* event);
  void OnCurveChanged(ZEnvelopeChange* event);
  // [GUI thread] A deferred change of the curve or of a setting the table is made from.
  void OnPointMoved(ZEnvelopePointMoved* event);
  void OnKernelSettingChanged(ZParameterEvent* event);
  // With the host context's immediate rebuilds: the set-up, which builds table and impulse now.
  void RebuildIfImmediate();
  // Announces a replaced curve: the point parameters and the re-setup follow it.
  void FireCurveChanged();
  void RunCommand(Command command, bool on);
  // The table for the current curve and parameters into the prepared N, and its kernel
  // spectrum into kernel; false when the curve could not be rendered (the old table stays).
  // [set-up thread or table build]
  bool RebuildGainTable(ipp::AlignedArray<float>& kernel);
  // The two steps of RebuildGainTable: the curve rendered under its lock, then the gain table
  // and the kernel under the kernel lock.
  bool RenderCurve();
  void FillKernel(ipp::AlignedArray<float>& kernel);
  bool LatencyFreeContext();
  // The 2N-point spectrum of the table's zero-phase kernel, for the linear-phase frames; the
  // caller holds the kernel lock.
  void BuildFrameKernel(ipp::AlignedArray<float>& kernel);
  // [audio thread] Adopts a finished table build, then renders the curve for a requested one
  // and queues it.
  void ServeTableBuild() noexcept;
  // [audio thread, the block holding the curve's lock] The curve rendered as it is now; false
  // when it could not be (an invalid point, or a curve that outgrew its room, which is on its
  // way): the request stays for a later block.
  bool RenderCurveInBlock() noexcept;
  // The table from the rendered curve into the spare kernel; false without memory. It takes
  // no lock that a block tries. [worker, or the offline block]
  bool BuildTable() noexcept;
  // [worker] BuildTable, then hands the result to the next block.
  void RunTableBuild() noexcept;
  // [set-up thread] Takes a queued build off the pool or waits for a running one, and forgets
  // requests and results.
  void StopTableBuild();

  class TableBuild final : public ZTask {
   public:
    explicit TableBuild(ZFreeformEqualizer& owner) : owner_(owner) {}
    void Run(ZThreadPool*, ZThreadPoolWorker*) override { owner_.RunTableBuild(); }

   private:
    ZFreeformEqualizer& owner_;
  };

  std::array<std::atomic<bool>, 6> switches_{};
  std::array<bool, kCommands> lastCommand_{};
  // Rendered by a block or a set-up, read by the build it hands the table to.
  ZEnvelopeCurve rendered_;
  std::mutex kernelLock_;
  ipp::AlignedArray<float> gainTable_;
  // The kernel spectrum the frames read, and the spare one a table build writes.
  std::array<ipp::AlignedArray<float>, 2> frameKernels_;
  int32_t activeKernel_ = 0;
  TableBuild tableBuild_{*this};
  // Requested (by a re-setup) -> in flight (queued or running) -> ready -> adopted by a block.
  std::atomic<uint8_t> tableRequested_{0};
  std::atomic<uint8_t> tableInFlight_{0};
  std::atomic<uint8_t> tableReady_{0};
  ZFFT tableFft_;
  ZFFT frameKernelFft_;
  std::vector<double> binLog_;
  int32_t frameSize_ = 0;
  std::vector<std::unique_ptr<ZFreeformBlockProcessor>> blockProcessors_;
  ZFreeformConvolutionProcessor convolution_{*this};
  bool minimumPhaseActive_ = false;
  // The input the analyser sees, delayed by the latency so that it lines up with the output:
  // a line per channel, and the set-up's scratch for kDryPiece samples of every channel.
  static constexpr int32_t kDryPiece = 256;
  std::vector<ZDelayLine> dryDelays_;
  std::vector<float> dryScratch_;
  // [audio thread] The lines were fed by the block before: else they hold input from the last
  // time the analyser ran and start cleared.
  bool dryFed_ = false;
  // [audio thread] The analyser's block: the delayed input (the input itself while a capture
  // runs), the side-chain and the output, piece by piece.
  void FeedAnalyzer(float** inputs, float** outputs, float* const* sideChain, int32_t count,
                    int32_t channels) noexcept;
  // The set-up has just built table and kernel: the re-setup it runs next has nothing to do.
  bool setupBuiltKernel_ = false;
  bool prefersMinimumPhase_ = false;
  // [set-up] Puts "Minimum phase" or "Quality" back to what is in force (the shortest frame
  // before the first set-up) when the lag they ask for would grow the routing lines past the
  // instance's memory budget, and reports the refusal.
  void AdmitLatency();
  // The quality the frame in force was sized for.
  int32_t qualityInForce_ = 0;
  // The routing growth a longer lag was let grow by, until the lines are laid.
  ZRoutingGrowthReservation routingReservation_;
};
