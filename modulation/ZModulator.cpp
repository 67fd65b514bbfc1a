#include "modulation/ZModulator.h"

#include <algorithm>
#include <cmath>

#include "core/ZException.h"
#include "core/ZStringFormatter.h"
#include "dsp/kernels/ZVecKernelTable.h"
#include "io/ZXMLItem.h"
#include "modulation/ZModulationSourceList.h"
#include "modulation/ZModulationVoice.h"
#include "plugin/parameters/ZModulationContext.h"
#include "values/ZValue.h"

namespace {

// The 20 Hz..20 kHz scale: f = exp(x ln 1000 + ln 20), x = ln f / ln 1000 - ln 20 / ln 1000.
constexpr double kLn1000 = 6.907755278982137;
constexpr double kLn20 = 2.995732273553991;
constexpr double kInvLn1000 = 0.14476482730108395;
constexpr double kLn20OverLn1000 = 0.4336766652213271;
// Hz per unit of modulation on the frequency scale.
constexpr double kHzPerUnit = 10000.0;

double ModulateFrequencyPosition(double x, double m) {
  double f = std::exp(x * kLn1000 + kLn20);
  f = std::max(std::min(f + kHzPerUnit * m, 20000.0), 20.0);
  return std::log(f) * kInvLn1000 - kLn20OverLn1000;
}

// The row's value combined with one further slot's value b, weighted by q.
inline float Combine(int32_t operation, float d, float b, float q) {
  switch (operation) {
    case ZModulator::kMul: return d + (b * d - d) * q;
    case ZModulator::kAdd: return d + b * q;
    case ZModulator::kSub: return d - b * q;
    case ZModulator::kMax: return d + (std::max(b, d) - d) * q;
    case ZModulator::kMin: return d + (std::min(b, d) - d) * q;
    default: return d;
  }
}

void CombineConstant(int32_t operation, float* d, float g, float q, int32_t n) {
  if (operation == ZModulator::kMul) {
    const float k = 1.0f - q + q * g;
    for (int32_t i = 0; i < n; ++i) d[i] *= k;
    return;
  }
  for (int32_t i = 0; i < n; ++i) d[i] = Combine(operation, d[i], g, q);
}

void CombineBlock(int32_t operation, float* d, const float* x, float q, int32_t n) {
  for (int32_t i = 0; i < n; ++i) d[i] = Combine(operation, d[i], x[i], q);
}

void AddConstant(float* v, int32_t n, float c) {
  for (int32_t i = 0; i < n; ++i) v[i] += c;
}
void AddConstant(double* v, int32_t n, double c) {
  for (int32_t i = 0; i < n; ++i) v[i] += c;
}
void AddModulation(float* v, const float* m, int32_t n) { VecAddInPlace(v, m, n); }
void AddModulation(double* v, const float* m, int32_t n) { VecAccumulateToDouble(v, m, n); }
void Wrap(float* v, int32_t n) { VecFrac(v, v, n); }
void Wrap(double* v, int32_t n) { VecFracD(v, v, n); }
void ClampUnit(float* v, int32_t n) { VecClamp(v, v, n, 0.0f, 1.0f); }
void ClampUnit(double* v, int32_t n) { VecClampD(v, v, n, 0.0, 1.0); }

// [audio thread] Hands apply the curve of envelope, rebuilt when the envelope changed, while
// lock is free; a point type the curve cannot render, or an envelope grown beyond the curve's
// storage, leaves its last build. Nothing is applied without an envelope or a curve with
// something to evaluate.
template <class Apply>
void WithCurve(ZLockable& lock, ZEnvelopeCurve* curve, const ZEnvelope* envelope, Apply apply) {
  ZTryLockGuard guard(lock, true);
  if (!guard.Held() || envelope == nullptr) return;
  try {
    curve->BuildReserved(*envelope, false);
  } catch (const ZException&) {
  }
  if (curve->GetSegmentCount() > 0) apply(*curve);
}

// The voice whose generator and drift paths an evaluation uses; none without a context.
ZModulationVoice* DriftVoice(ZModulationContext* context) {
  return context != nullptr ? context->Voice : nullptr;
}

}  // namespace

ZModulator::Slot::Slot(double minimum) : Amount(ZValueRef<double>::Own(1.0), minimum, 1.0) {
  Amount.GetValue().SetOrigin(minimum < 0.0 ? 0.5 : 0.0);
}

void ZModulator::Slot::Reset() {
  SourceIndex = -1;
  Invert = false;
  Operation = kMul;
  StoredSource = ZString();
  RemoveTransformation();
  auto& value = Amount.GetValue();
  value.Set(std::clamp(1.0, value.GetMin(), value.GetMax()));
  Amount.ApplyNow();
}

void ZModulator::Slot::RemoveTransformation() {
  ZLockGuard guard(Lock, true, true);
  TransformationEnabled = false;
  Curve.reset();
  Transformation.reset();
}

void ZModulator::Slot::CreateTransformation() {
  ZLockGuard guard(Lock, true, true);
  if (Transformation != nullptr) return;
  auto envelope = std::make_unique<ZEnvelope>();
  ResetTransformation(*envelope, &Lock);
  envelope->OnChange.AddListener(this, &Slot::OnTransformationEdited);
  // The curve comes with the envelope so that the audio thread never allocates it.
  Curve = std::make_unique<ZEnvelopeCurve>();
  Transformation = std::move(envelope);
  ReserveCurve();
}

void ZModulator::Slot::ReserveCurve() {
  ZLockGuard guard(Lock, true, true);
  if (Transformation != nullptr) Curve->Reserve(Transformation->GetPointCount());
}

void ZModulator::Slot::OnTransformationEdited(ZEnvelopeChange*) { ReserveCurve(); }

double ZModulator::Slot::Transform(double x) {
  if (Invert) x = 1.0 - x;
  if (TransformationEnabled)
    WithCurve(Lock, Curve.get(), Transformation.get(),
              [&](ZEnvelopeCurve& c) { x = c.Evaluate(x); });
  return x;
}

void ZModulator::Slot::TransformBlock(float* dst, const float* src, int32_t count) {
  if (Invert)
    VecConstMinus(dst, src, count, 1.0f);
  else if (dst != src)
    std::copy(src, src + count, dst);
  if (TransformationEnabled)
    WithCurve(Lock, Curve.get(), Transformation.get(),
              [&](ZEnvelopeCurve& c) { c.MapBlock(dst, dst, count); });
}

void ZModulator::ResetTransformation(ZEnvelope& envelope, ZLockable* lock) {
  envelope.SetLock(lock);
  envelope.MinY = -1.0;
  envelope.SetLine(0.0, 1.0);
}

double ZModulator::TransformSum(double sum) {
  WithCurve(transformationLock_, &transformationCurve_, &transformation_,
            [&](ZEnvelopeCurve& c) { sum = c.Evaluate(sum); });
  return sum;
}

void ZModulator::TransformBlock(float* values, int32_t count) {
  WithCurve(transformationLock_, &transformationCurve_, &transformation_,
            [&](ZEnvelopeCurve& c) { c.MapBlock(values, values, count); });
}

ZModulationDepthParameter::ZModulationDepthParameter(const ZModulator& modulator)
    : ZNumberParameter(ZValueRef<double>::Own(0.0), -1.0, 1.0), modulator_(modulator) {}

ZString ZModulationDepthParameter::NormalizedToText(double n) const {
  const double depth = 2.0 * n - 1.0;
  const ZParameter* target = modulator_.GetTarget();
  double p = (target != nullptr ? target->GetNormalized() : 0.0) + depth;
  if (modulator_.Circular) p -= std::floor(p);
  p = std::clamp(p, 0.0, 1.0);
  return ZStringFormatter("{0.2}% , max {1}")
      .AppendDouble(depth * 100.0)
      .AppendString(target != nullptr ? target->NormalizedToText(p) : ZString())
      .GetOutput();
}

bool ZModulationDepthParameter::ReadNormalizedText(const ZString& text, double& normalized) const {
  const double number = ReadTypedNumber(text);
  if (std::isnan(number)) return false;
  normalized = number * 0.005 + 0.5;
  return true;
}

ZModulator::ZModulator(ZModulationSourceList* sources, const ZParameter* target,
                       ZParameterOwner* owner)
    : sources_(sources),
      target_(target),
      depth_(*this),
      analogDrift_(ZValueRef<double>::Own(0.0), 0.0, 1.0) {
  for (int32_t row = 0; row < kRowCount; ++row) {
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
      slots_[Index(row, slot)] = std::make_unique<Slot>(slot == 0 ? -1.0 : 0.0);
  }
  ResetTransformation(transformation_, &transformationLock_);
  transformation_.OnChange.AddListener(this, &ZModulator::OnTransformationEdited);
  ReserveTransformationCurve();
  for (auto* scratch : {&blockScratch_, &rowScratch_, &slotScratch_})
    *scratch = std::make_unique<float[]>(kMaxBlockLength);
  depth_.GetValue().SetIncrements(0.0005, 0.005);
  depth_.GetValue().SetOrigin(0.5);
  analogDrift_.GetValue().SetIncrements(0.00025, 0.0025);
  if (target_ != nullptr) NameParameters(owner);
}

void ZModulator::NameParameters(ZParameterOwner* owner) {
  ZString prefix = target_->GetDisplayName();
  prefix.Append(ZString(" mod  - "));
  // Stored by the modulator's document only, never automated by the host on their own.
  const auto finish = [&](ZParameter& parameter, bool prefixed) {
    if (prefixed) {
      parameter.SetSecondName(parameter.GetDisplayName());
      parameter.SetName(JoinWithDash(prefix, parameter.GetDisplayName()));
    }
    parameter.SetFlagsB(static_cast<uint8_t>(parameter.GetFlagsB() & ~ZParameterBase::kStored));
    parameter.SetFlagsE(static_cast<uint8_t>(parameter.GetFlagsE() | 0x01));
    parameter.SetFlagsA(
        static_cast<uint8_t>(parameter.GetFlagsA() & ~ZParameterBase::kHostFirst));
  };
  ZParameter::Register(depth_, owner, ZString("Depth"), ZString("Depth"),
                       ZString("<name>Depth</name> controls the overall modulation depth. You may "
                               "think of it as the output volume for the modulator. It is "
                               "processing the overall output after all sources and output "
                               "transformation."));
  finish(depth_, true);
  ZParameter::Register(
      analogDrift_, owner, ZString("Analog drift"), ZString("Analog"),
      ZString("<name>Analog drift</name> controls the analog drift amount applied to this "
              "parameter. This feature randomly modulates the target parameter, each voice "
              "differently, making things unpredictable and moving, the same way the analog "
              "devices work. It's controlled mainly by the global amount available directly from "
              "the main plugin, but each parameter has it's own depth as well. Note that this "
              "feature will require additional CPU power."));
  finish(analogDrift_, true);
  for (int32_t row = 0; row < kRowCount; ++row) {
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
      ZString name = prefix;
      name.Append(static_cast<char16_t>(u'A' + row));
      name.Append(static_cast<char16_t>(u'1' + slot));
      ZNumberParameter& amount = GetSlot(row, slot).Amount;
      ZParameter::Register(amount, owner, name, ZString("~"), ZString());
      amount.SetFlagsA(static_cast<uint8_t>(amount.GetFlagsA() & ~ZParameterBase::kImmediate));
      finish(amount, false);
    }
  }
}

ZModulator::~ZModulator() = default;

void ZModulator::ReserveTransformationCurve() {
  ZLockGuard guard(transformationLock_, true, true);
  transformationCurve_.Reserve(transformation_.GetPointCount());
}

void ZModulator::OnTransformationEdited(ZEnvelopeChange*) { ReserveTransformationCurve(); }

ZAnalogDriftSettings ZModulator::GetDriftSettings() const {
  return sources_ != nullptr ? sources_->GetDriftSettings() : ZAnalogDriftSettings{};
}

bool ZModulator::HasAnalogDrift() const {
  return GetDriftSettings().On && analogDrift_.GetValue().Get() > 1e-8;
}

void ZModulator::SetAnalogDrift(double x) {
  auto& value = analogDrift_.GetValue();
  value.SetDefault(x);
  value.Set(std::clamp(x, value.GetMin(), value.GetMax()));
  analogDrift_.ApplyNow();
}

bool ZModulator::AllSourcesStatic() const {
  if (HasAnalogDrift()) return false;
  for (int32_t row = 0; row < Count; ++row) {
    for (int32_t s = 0; s < SlotCounts[row]; ++s) {
      const int32_t index = GetSlot(row, s).SourceIndex;
      if (index < 0 || sources_ == nullptr) return false;
      if (!sources_->IsSourceConstant(index) && sources_->IsSourceOn(index)) return false;
    }
  }
  return true;
}

bool ZModulator::HasDepth() const {
  return Enabled && std::fabs(depth_.GetValue().Get()) > 1e-8;
}

bool ZModulator::AllTargetsIdle() const {
  if (!Enabled || sources_ == nullptr) return true;
  for (int32_t row = 0; row < Count; ++row)
    for (int32_t s = 0; s < SlotCounts[row]; ++s) {
      const int32_t index = GetSlot(row, s).SourceIndex;
      if (index >= 0 && sources_->IsSourceOn(index)) return false;
    }
  return true;
}

double ZModulator::Evaluate(ZModulationContext* voice, int32_t count) {
  const bool modulating = Enabled && Count > 0 && sources_ != nullptr;
  const bool drift = HasAnalogDrift();
  if (!modulating && !drift) return 0.0;
  double result = 0.0;
  if (modulating) {
    double sum = 0.0;
    for (int32_t row = 0; row < Count; ++row) {
      Slot& head = GetSlot(row, 0);
      if (head.SourceIndex < 0) return 0.0;
      if (!sources_->IsSourceOn(head.SourceIndex)) continue;
      double v = head.Transform(sources_->GetValue(voice, target_, head.SourceIndex, count));
      if (UpAndDown[row]) v = 2.0 * v - 1.0;
      double o = v * head.Amount.GetValue().Get();
      for (int32_t s = 1; s < SlotCounts[row]; ++s) {
        Slot& slot = GetSlot(row, s);
        if (slot.SourceIndex < 0) return 0.0;
        if (!sources_->IsSourceOn(slot.SourceIndex)) continue;
        const double b = slot.Transform(sources_->GetValue(voice, target_, slot.SourceIndex,
                                                           count));
        const double c = slot.Amount.GetValue().Get();
        switch (slot.Operation) {
          case kMul: o += c * (b * o - o); break;
          case kAdd: o += c * b; break;
          case kSub: o -= c * b; break;
          case kMax: o += c * (std::max(b, o) - o); break;
          case kMin: o += c * (std::min(b, o) - o); break;
          default: break;
        }
      }
      sum += o;
    }
    if (TransformationEnabled) sum = TransformSum(sum);
    result = sum * depth_.GetValue().Get();
  }
  ZModulationVoice* driftVoice = DriftVoice(voice);
  if (drift && driftVoice != nullptr)
    result += ZAnalogDrift::Step(*driftVoice, GetDriftSettings(), analogDrift_.GetValue().Get());
  return result;
}

bool ZModulator::ComputeRow(ZModulationContext* voice, int32_t row, float* destination,
                            float* scratch, int32_t count) {
  Slot& head = GetSlot(row, 0);
  if (head.SourceIndex < 0) return false;
  // A row whose head is switched off contributes nothing, whatever its further slots hold.
  if (!sources_->IsSourceOn(head.SourceIndex)) {
    std::fill(destination, destination + count, 0.0f);
    return true;
  }
  {
    const double amount = head.Amount.GetValue().Get();
    if (sources_->IsConstantFor(voice, head.SourceIndex, count)) {
      double v = head.Transform(sources_->GetValue(voice, target_, head.SourceIndex, count));
      if (UpAndDown[row]) v = 2.0 * v - 1.0;
      std::fill(destination, destination + count, static_cast<float>(v * amount));
    } else {
      head.TransformBlock(destination,
                          sources_->GetSourceBlock(voice, target_, head.SourceIndex, count), count);
      const auto a = static_cast<float>(amount);
      if (UpAndDown[row]) {
        for (int32_t i = 0; i < count; ++i) destination[i] = destination[i] * 2.0f * a - a;
      } else if (std::fabs(amount - 1.0) >= 1e-10) {
        for (int32_t i = 0; i < count; ++i) destination[i] *= a;
      }
    }
  }
  for (int32_t s = 1; s < SlotCounts[row]; ++s) {
    Slot& slot = GetSlot(row, s);
    if (slot.SourceIndex < 0) return false;
    if (!sources_->IsSourceOn(slot.SourceIndex)) continue;
    const auto q = static_cast<float>(slot.Amount.GetValue().Get());
    if (sources_->IsConstantFor(voice, slot.SourceIndex, count)) {
      const auto g = static_cast<float>(
          slot.Transform(sources_->GetValue(voice, target_, slot.SourceIndex, count)));
      CombineConstant(slot.Operation, destination, g, q, count);
      continue;
    }
    const float* block = sources_->GetSourceBlock(voice, target_, slot.SourceIndex, count);
    if (slot.Invert || slot.TransformationEnabled) {
      slot.TransformBlock(scratch, block, count);
      block = scratch;
    }
    CombineBlock(slot.Operation, destination, block, q, count);
  }
  return true;
}

ZDriftState* ZModulator::TakeDriftState(ZModulationContext* voice) const {
  ZModulationVoice* driftVoice = HasAnalogDrift() ? DriftVoice(voice) : nullptr;
  return driftVoice != nullptr ? &driftVoice->NextDriftState() : nullptr;
}

void ZModulator::ComputeBlock(ZModulationContext* voice, float* out, int32_t count) {
  ZDriftState* drift = TakeDriftState(voice);
  for (int32_t done = 0; done < count; done += kMaxBlockLength)
    ComputePiece(voice, drift, out + done, std::min(count - done, kMaxBlockLength));
}

void ZModulator::ComputePiece(ZModulationContext* voice, ZDriftState* drift, float* out,
                              int32_t count) {
  std::fill(out, out + count, 0.0f);
  if (Enabled && Count > 0 && sources_ != nullptr) {
    float* rowBuffer = rowScratch_.get();
    bool complete = true;
    for (int32_t row = 0; row < Count && complete; ++row) {
      complete = ComputeRow(voice, row, row == 0 ? out : rowBuffer, slotScratch_.get(), count);
      if (complete && row > 0) VecAddInPlace(out, rowBuffer, count);
    }
    // A slot without a source silences the whole modulation, drift included.
    if (!complete) {
      std::fill(out, out + count, 0.0f);
      return;
    }
    if (TransformationEnabled) TransformBlock(out, count);
    const auto depth = static_cast<float>(depth_.GetValue().Get());
    for (int32_t i = 0; i < count; ++i) out[i] *= depth;
  }
  if (drift != nullptr)
    ZAnalogDrift::AddBlock(*voice->Voice, *drift, GetDriftSettings(),
                           analogDrift_.GetValue().Get(), out, count);
}

double ZModulator::ModulateValue(double x, ZModulationContext* voice, int32_t count) {
  const double m = Evaluate(voice, count);
  double y = Domain == kDomainLinearFrequency ? ModulateFrequencyPosition(x, m) : x + m;
  if (Circular) {
    y += 10.0;
    return y - std::floor(y);
  }
  return std::clamp(y, 0.0, 1.0);
}

template <class T>
void ZModulator::ModulateBlockOf(ZModulationContext* voice, T* values, int32_t count) {
  if (!Enabled || (Count < 1 && !HasAnalogDrift())) return;
  float* m = blockScratch_.get();
  ZDriftState* drift = TakeDriftState(voice);
  for (int32_t done = 0; done < count; done += kMaxBlockLength) {
    const int32_t n = std::min(count - done, kMaxBlockLength);
    T* v = values + done;
    ComputePiece(voice, drift, m, n);
    if (Domain == kDomainLinearFrequency) {
      for (int32_t i = 0; i < n; ++i)
        v[i] = static_cast<T>(ModulateFrequencyPosition(static_cast<double>(v[i]), m[i]));
    } else {
      AddModulation(v, m, n);
    }
    // Adding 10 first keeps a tiny negative sum from rounding up to 1.
    if (Circular) {
      AddConstant(v, n, static_cast<T>(10));
      Wrap(v, n);
    } else {
      ClampUnit(v, n);
    }
  }
}

void ZModulator::ModulateBlock(ZModulationContext* voice, double* values, int32_t count) {
  ModulateBlockOf(voice, values, count);
}

void ZModulator::ModulateBlock(ZModulationContext* voice, float* values, int32_t count) {
  ModulateBlockOf(voice, values, count);
}
