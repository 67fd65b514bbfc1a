#include "modules/cabinet/ZCabinetProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/convolution/ZConvolutionGain.h"
#include "dsp/filters/ZFFT.h"
#include "dsp/filters/ZMinimumPhase.h"
#include "dsp/filters/ZSignalWindow.h"
#include "io/ZXMLItem.h"
#include "values/ZValue.h"

namespace {

constexpr double kProcessorDbToLog = 0.115129254758358;  // ln 10 / 20
constexpr float kProcessorMinusThreeDb = 0.7079457640647888f;
constexpr double kProcessorPointsPerSemitone = 68.50104790220372;
constexpr float kProcessorTwoPi = 6.2831854820251465f;

bool WidenersOn(const ZCabinetSettings& settings) {
  return settings.blocks[ZCabinetSettings::kResonators].enabled ||
         settings.blocks[ZCabinetSettings::kResonators + 1].enabled;
}

// The Hann windows of one and of two spectrum lengths, the same for every processor: built by
// the first, read by all.
struct CabinetHannWindows {
  ZSignalWindow single;
  ZSignalWindow doubled;

  CabinetHannWindows() {
    single.Build(ZCabinetProcessor::kSpectrumSize, ZSignalWindow::kHann, false);
    doubled.Build(2 * ZCabinetProcessor::kSpectrumSize, ZSignalWindow::kHann, false);
  }
};

const CabinetHannWindows& SharedCabinetWindows() {
  static const CabinetHannWindows windows;
  return windows;
}

}  // namespace

struct ZCabinetProcessor::BuildWork {
  BuildWork() {
    fft16384.SetSize(kSpectrumSize);
    spectrum.resize(kSpectrumSize);
    fft65536.SetSize(kBuildLength);
    minimumPhase.SetSize(2 * kSpectrumSize);
    for (std::vector<float>& curve : blockCurves) curve.resize(kPoints);
    scratch.resize(kPoints);
    minimum.resize(kPoints);
    phase.resize(kPoints);
    sines.resize(kPoints);
    cosines.resize(kPoints);
  }

  ZSignalWindow latencyWindow;
  ZMinimumPhase minimumPhase;
  ZFFTDouble fft16384;
  std::vector<double> spectrum;
  ZFFT fft65536;
  // On the log axis: the resonator and widener curves kept from channel 0 for channel 1, and
  // the curve tools' work areas.
  std::array<std::vector<float>, ZCabinetSettings::kResonators + ZCabinetSettings::kWideners>
      blockCurves;
  std::vector<float> scratch;
  std::vector<float> minimum;
  std::vector<float> phase;
  std::vector<float> sines;
  std::vector<float> cosines;
  // The blocks' curve synthesis, needed only while a build runs.
  std::array<ZCabinetBlockRecord, ZCabinetSettings::kResonators + ZCabinetSettings::kWideners>
      records;
};

ZCabinetProcessor::ZCabinetProcessor() {
  // Built here, off the audio thread, by the process's first processor.
  SharedCabinetWindows();
  for (std::vector<float>& curve : responseCurves_) curve.assign(kPoints, 0.0f);
  for (std::vector<float>& curve : phaseCurves_) curve.assign(kPoints, 0.0f);
  magnitude_.resize(kPoints);
  deviation_.resize(kPoints);
}

ZCabinetProcessor::~ZCabinetProcessor() { WaitForPreparation(); }

ZCabinetProfile& ZCabinetProcessor::MixProfiles(bool forView, const ZCabinetSettings& settings) {
  ZCabinetProfile* target = nullptr;
  if (settings.profileMixer) {
    target = forView ? &viewWork_ : &buildWork_;
    std::fill(target->Tables[0].begin(), target->Tables[0].end(), 0.0f);
    std::fill(target->Tables[1].begin(), target->Tables[1].end(), 0.0f);
    double sum = 0.0;
    for (int32_t slot = 0; slot < ZCabinetProfileSet::kSlots; ++slot) {
      const ZCabinetProfile* profile = profiles_.Profiles[slot].get();
      if (profile == nullptr) continue;
      const auto w = static_cast<float>(settings.mix[slot]);
      if (w <= 1e-8f) continue;
      sum += w;
      // A full weight adds the tables unweighted, while the sum still grows by the weight.
      const float factor = w > 0.9999999f ? 1.0f : w;
      for (int32_t t = 0; t < 2; ++t)
        for (int32_t i = 0; i < kPoints; ++i) target->Tables[t][i] += factor * profile->Tables[t][i];
    }
    if (sum >= 0.01) {
      const auto scale = static_cast<float>(1.0 / sum);
      for (int32_t t = 0; t < 2; ++t)
        for (float& v : target->Tables[t]) v *= scale;
    } else {
      std::fill(target->Tables[0].begin(), target->Tables[0].end(), ZCabinetProfile::kDefaultMagnitude);
      std::fill(target->Tables[1].begin(), target->Tables[1].end(), ZCabinetProfile::kDefaultDeviation);
    }
  } else {
    const int32_t slot = std::clamp(settings.profile, 1, ZCabinetProfileSet::kSlots) - 1;
    std::unique_ptr<ZCabinetProfile>& profile = profiles_.Profiles[slot];
    if (profile == nullptr) profile = std::make_unique<ZCabinetProfile>();
    target = profile.get();
  }
  PostProcessProfile(*target, settings);
  return *target;
}

void ZCabinetProcessor::PostProcessProfile(ZCabinetProfile& profile,
                                           const ZCabinetSettings& settings) {
  const double s = settings.profileSmoothing;
  if (s > 1e-8) {
    profileKernel_.Set(s * s * 256.0, 0.0);
    profileKernel_.ApplyExtended(profile.Tables[2].data(), profile.Tables[0].data(), kPoints, true);
    profileKernel_.ApplyExtended(profile.Tables[3].data(), profile.Tables[1].data(), kPoints, true);
  } else {
    profile.Tables[2] = profile.Tables[0];
    profile.Tables[3] = profile.Tables[1];
  }
  const double t = settings.tilt;
  if (std::fabs(t) > 0.01) {
    const auto a = static_cast<float>(-0.5 * t);
    const auto b = static_cast<float>(t / kPoints);
    float tilt = a;
    for (float& v : profile.Tables[2]) {
      v += tilt;
      tilt += b;
    }
  }
}

std::vector<ZString> ZCabinetProcessor::StoreProfiles(const ZStoreContext& context) {
  if (context.IsStoring()) {
    const std::lock_guard<std::mutex> lock(profileLock_);
    profiles_.Store(context);
    return {};
  }
  // Inflating and decoding the streams needs no lock: only the settings of the set are read.
  ZCabinetProfileSet::SlotRead read = profiles_.ReadProfiles(*context.item);
  WaitForPreparation();
  const std::lock_guard<std::mutex> lock(profileLock_);
  profiles_.Store(context, &read);
  return std::move(read.problems);
}

bool ZCabinetProcessor::StorePreset(ZXMLItem& item) {
  const ZCabinetSettings settings = source_->ReadCabinetSettings();
  const std::lock_guard<std::mutex> lock(profileLock_);
  ZCabinetProfile& profile = MixProfiles(true, settings);
  // A mix has no stream of its own until it is encoded.
  if (settings.profileMixer) profile.Encode();
  profile.Serialize(profiles_.ProfileSettings, ZStoreContext{ZStoreContext::kStoring, &item});
  return true;
}

bool ZCabinetProcessor::LoadPreset(ZXMLItem& item) {
  const ZCabinetSettings settings = source_->ReadCabinetSettings();
  const std::lock_guard<std::mutex> lock(profileLock_);
  ZCabinetProfile& profile = MixProfiles(true, settings);
  profile.Serialize(profiles_.ProfileSettings, ZStoreContext{0, &item});
  return true;
}

bool ZCabinetProcessor::CopyDisplayCurves(std::array<std::vector<float>, 2>& response,
                                          std::array<std::vector<float>, 2>& phase) {
  const std::lock_guard<std::mutex> lock(displayLock_);
  response = responseCurves_;
  if (widenerCurvesValid_) phase = phaseCurves_;
  return widenerCurvesValid_;
}

void ZCabinetProcessor::CopyPublishedImpulse(ZSampleBuffer& out) {
  const std::lock_guard<std::mutex> lock(impulseLock_);
  out.CopyFrom(publishedImpulse_);
}

void ZCabinetProcessor::BuildEngines(ZConvolutionChannelSet& set) {
  const ZCabinetSettings settings = source_->ReadCabinetSettings();
  double minSmoothness = 1.0;
  {
    const std::lock_guard<std::mutex> lock(profileLock_);
    const ZCabinetProfile& profile = MixProfiles(false, settings);
    magnitude_ = profile.Tables[2];
    deviation_ = profile.Tables[3];
    minSmoothness = profiles_.MinSmoothness;
  }
  const int32_t channels = std::min(GetChannelCount(), 2);
  if (channels <= 0) return;
  buildBuffer_.Prepare(channels, kBuildRate, kBuildLength, false);
  buildBuffer_.Clear();
  if (settings.smoothing > 1e-8) {
    const double w = settings.smoothing * settings.smoothing * 256.0;
    smoother_.SetWidths(w * minSmoothness, w);
  }
  {
    const std::lock_guard<std::mutex> lock(displayLock_);
    widenerCurvesValid_ = WidenersOn(settings);
  }
  {
    BuildWork work;
    for (int32_t c = 0; c < channels; ++c) BuildChannel(c, settings, work);
  }
  FinishImpulse();
  InitializeEngines(set);
  // The engines hold their own layout and the displays the published copy: between builds the
  // buffer would only hold a third one (the next build prepares it anew).
  buildBuffer_.Free();
  impulseDisplayRefresh_.store(1, std::memory_order_release);
}

void ZCabinetProcessor::BuildChannel(int32_t channel, const ZCabinetSettings& settings,
                                     BuildWork& work) {
  float* samples = buildBuffer_.GetChannel(channel);
  float* w = samples + kImpulseOffset;
  std::copy(magnitude_.begin(), magnitude_.end(), w);
  AddResonators(channel, settings, w, work);
  ShapeCurve(settings, w, work);
  {
    const std::lock_guard<std::mutex> lock(displayLock_);
    std::copy(w, w + kPoints, responseCurves_[channel].begin());
  }
  std::copy(w, w + kPoints, work.scratch.begin());
  TransferToBins(work.scratch.data(), w, -300.0f);
  MakeMinimumPhase(w, work);
  if (WidenersOn(settings)) Widen(channel, settings, samples, work);
}

void ZCabinetProcessor::AddResonators(int32_t channel, const ZCabinetSettings& settings,
                                      float* w, BuildWork& work) {
  for (int32_t r = 0; r < ZCabinetSettings::kResonators; ++r) {
    const ZCabinetSettings::Block& block = settings.blocks[r];
    if (!block.enabled) continue;
    float* curve = work.blockCurves[r].data();
    if (channel == 0) {
      ZCabinetGenerateBlockCurve(block.values, ZCabinetBlockMode::kResonator, work.records[r],
                                 curve);
      ZCabinetApplyDecay(block.values, deviation_.data(), work.scratch.data());
      const auto depth = static_cast<float>(block.depth * block.depth);
      for (int32_t i = 0; i < kPoints; ++i) curve[i] *= work.scratch[i] * depth;
    }
    const float sign = channel == 1 && block.stereo ? -1.0f : 1.0f;
    for (int32_t i = 0; i < kPoints; ++i) w[i] += sign * curve[i];
  }
}

void ZCabinetProcessor::ShapeCurve(const ZCabinetSettings& settings, float* w,
                                   BuildWork& work) {
  if (settings.smoothing > 1e-8) smoother_.Smooth(w, w, kPoints, profiles_.SmoothnessEnvelope);
  const auto flattening = static_cast<float>(settings.flattening);
  if (std::fabs(flattening) >= 1e-10f) {
    std::vector<float>& minimum = work.minimum;
    ZRunningMinimum::Process(128, w, minimum.data(), kPoints, w[kPoints - 1]);
    const float top = *std::max_element(minimum.begin(), minimum.end());
    for (int32_t i = 0; i < kPoints; ++i) w[i] += flattening * (top - minimum[i]);
  }
  // The points that come into view are extended by the slope at the new edge, never upwards
  // towards the ends.
  const auto k = static_cast<int32_t>(std::nearbyint(settings.pitch * kProcessorPointsPerSemitone));
  if (k > 0 && k < kPoints - 1) {
    std::copy_backward(w, w + kPoints - k, w + kPoints);
    const double x = w[k];
    const double s = std::max(w[k + 1] - w[k], 0.0f);
    for (int32_t i = 0; i < k; ++i)
      w[i] = static_cast<float>(std::fabs(s) < 1e-10 ? x : (x - k * s) + i * s);
  } else if (k < 0 && -k < kPoints - 1) {
    const int32_t m = -k;
    std::copy(w + m, w + kPoints, w);
    const double x = w[kPoints - 1 - m];
    const double s = std::min(w[kPoints - 2 - m] - w[kPoints - 1 - m], 0.0f);
    for (int32_t i = 0; i < m; ++i) w[kPoints - m + i] = static_cast<float>(x + i * s);
  }
}

void ZCabinetProcessor::TransferToBins(const float* curve, float* bins, float fill) {
  const double* b = profiles_.ProfileSettings.SpectrumMap.GetPositions();
  std::fill(bins, bins + kPoints, fill);
  int32_t i = 0;
  while (i < kPoints && (i == 0 || b[i] <= b[i - 1] + 1.0)) {
    bins[static_cast<int32_t>(b[i])] = curve[i];
    ++i;
  }
  for (; i < kPoints; ++i) {
    const double a = b[i - 1];
    const double z = b[i];
    if (z == a) break;
    const auto slope = static_cast<float>((curve[i] - curve[i - 1]) / (z - a));
    for (auto j = static_cast<int32_t>(a); j <= static_cast<int32_t>(z); ++j)
      bins[j] = static_cast<float>(curve[i - 1] + (j - a) * slope);
  }
}

void ZCabinetProcessor::MakeMinimumPhase(float* w, BuildWork& work) {
  const uint64_t use = ++minimumPhaseUses_;
  for (MinimumPhaseResult& kept : minimumPhaseResults_) {
    if (!kept.impulse.empty() && std::memcmp(kept.bins.data(), w, sizeof(float) * kPoints) == 0) {
      kept.used = use;
      std::copy(kept.impulse.begin(), kept.impulse.end(), w);
      return;
    }
  }
  MinimumPhaseResult& result = *std::min_element(
      minimumPhaseResults_.begin(), minimumPhaseResults_.end(),
      [](const MinimumPhaseResult& a, const MinimumPhaseResult& b) { return a.used < b.used; });
  result.used = use;
  result.impulse.clear();
  result.bins.assign(w, w + kPoints);
  // Linear magnitudes with nothing at 0 Hz, as the spectrum m(j) (1 + i) in the packed layout.
  // Impulse and window are computed in double: the bins no point reaches hold -300 dB, far
  // below float resolution, and the conversion's logarithm of them would read the transform's
  // rounding, which differs from plan to plan, and pass it on to the whole response.
  double* spectrum = work.spectrum.data();
  spectrum[0] = spectrum[1] = 0.0;
  for (int32_t j = 1; j < kPoints; ++j)
    spectrum[2 * j] = spectrum[2 * j + 1] = std::exp(w[j] * kProcessorDbToLog);
  work.fft16384.Inverse(spectrum);
  std::swap_ranges(spectrum, spectrum + kPoints, spectrum + kPoints);
  const float* window = SharedCabinetWindows().single.GetValues();
  for (int32_t n = 0; n < kSpectrumSize; ++n) spectrum[n] *= window[n];
  work.minimumPhase.Convert(spectrum, kSpectrumSize, w, kSpectrumSize);
  for (int32_t n = 0; n < kSpectrumSize; ++n) w[n] *= kProcessorMinusThreeDb;
  result.impulse.assign(w, w + kSpectrumSize);
}

void ZCabinetProcessor::Widen(int32_t channel, const ZCabinetSettings& settings, float* samples,
                              BuildWork& work) {
  std::vector<float>& phase = work.phase;
  std::vector<float>& scratch = work.scratch;
  work.fft65536.Forward(samples);
  std::fill(phase.begin(), phase.end(), 0.0f);
  for (int32_t v = ZCabinetSettings::kResonators; v < ZCabinetSettings::kResonators + 2; ++v) {
    const ZCabinetSettings::Block& block = settings.blocks[v];
    if (!block.enabled) continue;
    float* curve = work.blockCurves[v].data();
    if (channel == 0)
      ZCabinetGenerateBlockCurve(block.values, ZCabinetBlockMode::kWidener, work.records[v], curve);
    // Channel 0 turns where the curve is positive, channel 1 where it is negative.
    const float sign = channel == 0 ? 1.0f : -1.0f;
    for (int32_t i = 0; i < kPoints; ++i) scratch[i] = std::max(sign * curve[i], 0.0f);
    ZCabinetApplyDecay(block.values, scratch.data(), scratch.data());
    const auto depth = static_cast<float>(block.depth);
    for (int32_t i = 0; i < kPoints; ++i) phase[i] += depth * scratch[i];
  }
  {
    const std::lock_guard<std::mutex> lock(displayLock_);
    std::copy(phase.begin(), phase.end(), phaseCurves_[channel].begin());
  }
  std::vector<float>& sines = work.sines;
  std::vector<float>& cosines = work.cosines;
  TransferToBins(phase.data(), scratch.data(), 0.0f);
  for (int32_t j = 0; j < kPoints; ++j) {
    const float angle = scratch[j] * kProcessorTwoPi;
    sines[j] = std::sin(angle);
    cosines[j] = std::cos(angle);
  }
  // Bin j takes the phase of grid bin j / 2 (not j / 4): the curve lands on 0 to 12 kHz and the
  // spectrum above 12 kHz keeps its phase. This is the cabinet's established sound; stored
  // states depend on it.
  for (int32_t j = 2; j < kSpectrumSize; ++j) {
    const int32_t q = j / 2;
    const float re = samples[2 * j];
    const float im = samples[2 * j + 1];
    samples[2 * j] = re * cosines[q] - im * sines[q];
    samples[2 * j + 1] = im * cosines[q] + re * sines[q];
  }
  work.fft65536.Inverse(samples);
  const auto latency = static_cast<int32_t>(std::nearbyint(settings.maxLatency * kBuildRate));
  const int32_t k = std::clamp(latency, 0, kImpulseOffset);
  std::fill(samples, samples + (kImpulseOffset - k), 0.0f);
  if (k > 0) {
    work.latencyWindow.Build(2 * k, ZSignalWindow::kHann, false);
    const float* rise = work.latencyWindow.GetValues();
    for (int32_t n = 0; n < k; ++n) samples[kImpulseOffset - k + n] *= rise[n];
  }
  const float* fall = SharedCabinetWindows().doubled.GetValues() + kSpectrumSize;
  for (int32_t n = 0; n < kSpectrumSize; ++n) samples[kImpulseOffset + n] *= fall[n];
  std::fill(samples + kImpulseOffset + kSpectrumSize, samples + kBuildLength, 0.0f);
}

void ZCabinetProcessor::FinishImpulse() {
  buildBuffer_.ComputePeak();
  buildBuffer_.Normalize(1.0f);
  buildBuffer_.TrimStart(0.01f);
  if (buildBuffer_.GetLength() > 0) buildBuffer_.TrimEnd(1e-4f);
  const double rate = GetSampleRate();
  if (buildBuffer_.GetLength() > 0 && rate > 0.0) buildBuffer_.ResampleToRate(rate, true, false);
  const int32_t length = buildBuffer_.GetLength();
  if (length > 0) {
    const auto gain = static_cast<float>(MeasureConvolutionGain(
        buildBuffer_.GetSampleRate(), buildBuffer_.GetChannel(0), length, kConvolutionGainPinkNoise));
    buildBuffer_.ApplyGain(gain, 0, length - 1);
  }
  const std::lock_guard<std::mutex> lock(impulseLock_);
  publishedImpulse_.CopyFrom(buildBuffer_);
}

void ZCabinetProcessor::InitializeEngines(ZConvolutionChannelSet& set) {
  // A silent build leaves nothing after the trim: the engines are laid out empty (n = 0).
  const int32_t length = buildBuffer_.GetLength();
  const int32_t built = buildBuffer_.GetChannelCount();
  for (int32_t c = 0; c < set.GetChannelCount(); ++c) {
    const float* impulse = length > 0 ? buildBuffer_.GetChannel(c % built) : nullptr;
    set.GetEngine(c).Initialize(impulse, length > 0 ? length : 0, true);
  }
}
