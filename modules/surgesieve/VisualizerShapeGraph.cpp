#include "modules/surgesieve/VisualizerShapeGraph.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/ZException.h"
#include "core/ZLockable.h"
#include "modules/surgesieve/ZSurgeSieve.h"

namespace {

constexpr double kGraphLn20 = 2.995732273553991;
constexpr double kGraphLn1000 = 6.907755278982137;

}  // namespace

VisualizerShapeGraph::VisualizerShapeGraph() {
  curve_.fill(-200.0f);
  controls_[0].store(1000.0f);
  controls_[1].store(0.5f);
  controls_[2].store(0.5f);
  controls_[3].store(0.0f);
}

void VisualizerShapeGraph::SetControls(float f, float q, float c, float d) noexcept {
  controls_[0].store(f, std::memory_order_relaxed);
  controls_[1].store(q, std::memory_order_relaxed);
  controls_[2].store(c, std::memory_order_relaxed);
  controls_[3].store(d, std::memory_order_relaxed);
}

int32_t VisualizerShapeGraph::TransformLength(double rate) {
  const auto u = static_cast<int64_t>(std::nearbyint(0.3413333333333333 * rate));
  if (u < 3) return static_cast<int32_t>(std::max<int64_t>(u, 0));
  const auto g = static_cast<int64_t>(std::bit_ceil(static_cast<uint64_t>(u)));
  return static_cast<int32_t>(std::llabs(g - u) < std::llabs(g / 2 - u) ? g : g / 2);
}

void VisualizerShapeGraph::Resize(int32_t length, double rate) {
  fftLength_ = length;
  fft_.SetSize(length);
  logMap_.Setup(length, kPoints, rate, kLowest, kHighest);
  window_.Ensure(length, ZSignalWindow::kBlackman, false);
  impulse_.assign(static_cast<size_t>(length), 0.0f);
  impulse_[static_cast<size_t>(length / 2)] = 1.0f;
  response_.assign(static_cast<size_t>(length), 0.0f);
  magnitudes_.assign(static_cast<size_t>(length / 2), 0.0f);
}

bool VisualizerShapeGraph::RunProgram(double rate) {
  std::shared_ptr<ZAlgorithmNode> program;
  int32_t channels = 0;
  {
    // Only long enough to take a share of the program and what the run reads of the module, so
    // a rebuild or a state load never waits for a paint; during a rebuild the last curve stays.
    ZTryLockGuard guard(owner_->GetAutomationLock(), false);
    if (!guard.Held()) return false;
    program = owner_->ShareProgram();
    if (program == nullptr) return false;
    channels = owner_->ProcessChannelCount;
    revision_ = owner_->GetProgramRevision();
    // While the plug-in sleeps no block writes the controls: show the parameters themselves.
    if (!owner_->IsEmbedded() && owner_->GetRoot()->IsSleeping()) {
      SetControls(static_cast<float>(std::exp(owner_->Frequency.GetProcessing())),
                  static_cast<float>(owner_->Q.GetProcessing()),
                  static_cast<float>(owner_->Character.GetProcessing()),
                  static_cast<float>(owner_->Drive.GetProcessing()));
    }
  }
  valid_ = channels > 1 || (channels == 1 && channel_ == 0);
  if (!valid_) return false;
  // A fresh state at every computation, so the impulse meets cleared filter memories.
  state_.reset();
  context_.channels = channels;
  context_.SetSampleRate(rate);
  context_.time = 0.0;
  context_.updateInterval = fftLength_;
  context_.maxBlockLength = fftLength_;
  state_ = program->CreateState(context_);
  program->PrepareState(context_, *state_);
  for (size_t k = 0; k < values_.size(); ++k)
    values_[k] = controls_[k].load(std::memory_order_relaxed);
  ZAlgorithmChannel record;
  record.channel = channel_;
  record.f = {&values_[0], 31};
  record.q = {&values_[1], 31};
  record.c = {&values_[2], 31};
  record.d = {&values_[3], 31};
  program->ProcessBlock(context_, *state_, record, impulse_.data(), response_.data(),
                        fftLength_);
  // The state goes with the share: a replaced program is freed here, not under the lock.
  state_.reset();
  return true;
}

void VisualizerShapeGraph::Analyse() {
  const int32_t w = fftLength_;
  const float* window = window_.GetValues();
  for (int32_t i = 0; i < w; ++i) response_[static_cast<size_t>(i)] *= window[i];
  fft_.Forward(response_.data());
  // Packed spectrum: the pair at 0 holds the real parts of bin 0 and of bin w/2.
  magnitudes_[0] = std::fabs(response_[0]);
  for (int32_t k = 1; k < w / 2; ++k) {
    const float re = response_[static_cast<size_t>(2 * k)];
    const float im = response_[static_cast<size_t>(2 * k + 1)];
    magnitudes_[static_cast<size_t>(k)] = std::sqrt(re * re + im * im);
  }
  // The impulse sits at the window's peak: dividing by the window's value there leaves the
  // program's own gain.
  const float peak = window[w / 2];
  if (std::fabs(1.0f / peak - 1.0f) >= 1e-10f)
    for (float& m : magnitudes_) m /= peak;
  logMap_.Map(magnitudes_.data(), curve_.data());
}

void VisualizerShapeGraph::Compute() {
  if (owner_ == nullptr) return;
  try {
    const double rate = owner_->GetProcessingSampleRate();
    if (rate < 1.0) return;
    const int32_t w = TransformLength(rate);
    if (w != fftLength_) Resize(w, rate);
    if (w < 4 || !RunProgram(rate)) return;
    Analyse();
  } catch (const ZException&) {
    // The curve keeps its last values.
  } catch (...) {
    ZReportSystemException(ZString("VisualizerShapeGraph::Paint"));
  }
}

double VisualizerShapeGraph::LevelAt(double hertz) const {
  if (!valid_) return 0.0;
  const double position =
      std::clamp((std::log(hertz) - kGraphLn20) / kGraphLn1000, 0.0, 1.0) * kPoints;
  const auto i = static_cast<int32_t>(position);
  const double v = i < kPoints - 1
                       ? curve_[static_cast<size_t>(i)] +
                             (curve_[static_cast<size_t>(i + 1)] - curve_[static_cast<size_t>(i)]) *
                                 (position - i)
                       : curve_[kPoints - 1];
  return std::clamp(20.0 * std::log10(std::max(v, 1e-10)), kFloorDb, kCeilingDb);
}
