#include "modules/bases/ZModulationPluginBaseT.h"

#include <algorithm>
#include <cmath>

#include "core/ZEvent.h"
#include "core/ZException.h"
#include "core/ZLockable.h"
#include "dsp/blocks/ZScratchPiece.h"
#include "dsp/kernels/ZVecKernelTable.h"
#include "io/ZXMLItem.h"
#include "modules/bases/ZModulePattern.h"
#include "platform/ipp/IppVector.h"
#include "plugin/parameters/ZParameterSetup.h"
#include "plugin/parameters/ZParameterStore.h"

namespace {

constexpr const char* kModulationRateHelp =
    "<name>Rate</name> defines the speed of the low frequency oscillator. This is available only "
    "when synchronization to host is disabled.";
constexpr const char* kModulationOverrideHelp =
    "<name>LFO override</name> lets you override the LFO and control the modulation value "
    "directly. This feature may offer several creative possibilities. You can then either "
    "automate it or even better, use the modulators (if the plugin provides any) to follow the "
    "input level, pitch, randomize etc. Set this below -1 to disable this feature. Please note "
    "that since there is only one parameter, by using it you will lose the possibility of having "
    "different values for each channel, hence potential stereoizing capabilities will not be "
    "available.";

// The output a routine writes: the caller's array, or the buffer grown to count.
float* ModulationOutput(float* out, int32_t count, ZAlignedBuffer* buffer) {
  if (buffer == nullptr) return out;
  if (buffer->Length() < count) buffer->SetLength(count);
  return buffer->Data();
}

}  // namespace

ZModulationPluginBaseT::ZModulationPluginBaseT(const ZPluginCreationContext& context)
    : ZLFOPluginBase(context) {
  LFOShape.RenderOffAudioThread(*this);
}

ZModulationPluginBaseT::~ZModulationPluginBaseT() = default;

void ZModulationPluginBaseT::ResetBeforeSetup() {
  ZLFOPluginBase::ResetBeforeSetup();
  LFOShape.SetLock(&GetAutomationLock());
  LFOShape.Settle();
}

void ZModulationPluginBaseT::CreateRateParameter(double a, double b, double c) {
  ZSetParameterRange(Rate, std::min(a, b), std::max(a, b), c);
  ZParameter::Bind(Rate, this, ZString("Rate"), ZString("rate"),
                   ZString::FromCString(kModulationRateHelp));
}

void ZModulationPluginBaseT::CreateLFOOverrideParameter() {
  ZSetParameterRange(LFOOverride, -1.1, 1.0, -1.1);
  ZParameter::SetupBasic(LFOOverride, this, ZString("LFO override"), ZString("LFOOverride"),
                         ZString::FromCString(kModulationOverrideHelp));
  LFOOverride.SetVersion(805);
  LFOOverride.SetFlagsA(static_cast<uint8_t>((LFOOverride.GetFlagsA() | 0x01) & ~0x80));
  LFOOverride.SetOptions(static_cast<uint8_t>(LFOOverride.GetOptions() | 0x05));
}

void ZModulationPluginBaseT::RegisterMIDIProcessor() {
  if (!IsMIDIResetInForce()) return;
  MIDIReset.Owner = this;
  ZMIDIProcessorBase::AttachChild(&MIDIReset);
  FeatureFlagsA |= kTakesMIDI;
}

void ZModulationPluginBaseT::UpdateLFORate(ZLFOState& state, int32_t count) {
  state.increment = GetInverseSampleRate() * Rate.GetProcessing();
  SyncSharedRate(state.phase, state.increment, count, &Rate);
  // A running MIDI reset owns the phase; the tempo still sets the increment.
  double positionPhase = state.phase;
  const bool midiOwnsPhase = IsMIDIResetInForce() && MIDIReset.Enabled;
  SyncSettings.PhaseAt(GetPluginTransport(), midiOwnsPhase ? positionPhase : state.phase,
                       state.increment, GetProcessingSampleRate());
}

double ZModulationPluginBaseT::RunOscillator(float* out, double phase, double increment,
                                             int32_t count, int32_t grid) const {
  const ZSignalTableView table = ShapeInUse->ReadTable();
  const float* points = table.Points();
  if (IsSingleShot())
    return VecTableOneShot(&points, out, phase, increment, count,
                           MIDIReset.GetSmoothingFactor());
  // The kernel steps a fixed-point phase with a rounded increment, an error that grows with the
  // call's length. Pieces that each start from the exact phase at a grid point keep it far
  // below hearing; a piece the block cuts is made whole aside, so that every sample comes from
  // the same piece whatever length the host's blocks have.
  float cut[kOscillatorGrid];
  for (int32_t done = -std::clamp(grid, 0, kOscillatorGrid - 1); done < count;
       done += kOscillatorGrid) {
    const double start = phase + increment * done;
    const int32_t from = std::max(done, 0);
    const int32_t to = std::min(done + kOscillatorGrid, count);
    if (done == from && to - done == kOscillatorGrid) {
      VecTableOscLinear(&points, out + done, start - std::floor(start), increment,
                        kOscillatorGrid);
    } else {
      VecTableOscLinear(&points, cut, start - std::floor(start), increment, kOscillatorGrid);
      std::copy(cut + (from - done), cut + (to - done), out + from);
    }
  }
  const double end = phase + increment * count;
  return end - std::floor(end);
}

double ZModulationPluginBaseT::RunPositions(float* out, double phase, const double* rates,
                                            int32_t count) const {
  const ZSignalTableView table = ShapeInUse->ReadTable();
  const float* points = table.Points();
  const double inverseRate = GetInverseSampleRate();
  const bool singleShot = IsSingleShot();
  const double end = MIDIReset.GetSmoothingFactor();
  float positions[detail::kScratchPiece];
  for (int32_t done = 0; done < count; done += detail::kScratchPiece) {
    const int32_t n = std::min(detail::kScratchPiece, count - done);
    for (int32_t i = 0; i < n; ++i) {
      positions[i] = static_cast<float>(phase);
      const double next = phase + rates[done + i] * inverseRate;
      phase = singleShot ? std::min(end, next) : next - std::floor(next);
    }
    VecTableLookup(&points, out + done, positions, n);
  }
  return phase;
}

void ZModulationPluginBaseT::ComputeLFO(ZLFOState& state, int32_t voice, double phase,
                                        double increment, float* out, int32_t count,
                                        ZLFOVoiceArray* voices, ZAlignedBuffer* buffer,
                                        int32_t grid) {
  float* target = ModulationOutput(out, count, buffer);
  if (LFOOverride.Active.load(std::memory_order_relaxed)) {
    const auto start = static_cast<float>(LFOOverride.RampStart);
    const auto step = static_cast<float>(LFOOverride.RampStep);
    if (std::fabs(step) < 1e-10f)
      ipp::Set(start, target, count);
    else
      VecLinearRamp(target, count, start, step);
    ShapeInUse->HighlightPosition.store(-1.0);
    return;
  }
  const double end = RunOscillator(target, phase, increment, count, grid);
  if (voice == 0) ShapeInUse->HighlightPosition.store(end);
  Declick(state, voice, voices, target, count);
}

void ZModulationPluginBaseT::ComputeLFOVarRate(ZLFOState& state, int32_t voice, double& phase,
                                               const double* rates, float* out, int32_t count,
                                               ZLFOVoiceArray* voices, ZAlignedBuffer* buffer) {
  float* target = ModulationOutput(out, count, buffer);
  if (SyncSettings.IsEnabled()) {
    double increment = 0.0;
    double unusedPhase = phase;
    SyncSettings.PhaseAt(GetPluginTransport(), unusedPhase, increment,
                         GetProcessingSampleRate());
    phase = RunOscillator(target, phase, increment, count, 0);
  } else if (Rate.GetModulationObject() == nullptr || Rate.IsStatic()) {
    phase = RunOscillator(target, phase, rates[0] * GetInverseSampleRate(), count, 0);
  } else {
    phase = RunPositions(target, phase, rates, count);
  }
  if (voice == 0) ShapeInUse->HighlightPosition.store(phase);
  Declick(state, voice, voices, target, count);
}

void ZModulationPluginBaseT::AdvanceLFOPhase(ZLFOState& state, int32_t count) const {
  const double phase = state.phase + state.increment * count;
  state.phase = IsSingleShot() ? std::min(MIDIReset.GetSmoothingFactor(), phase)
                               : phase - std::floor(phase);
}

void ZModulationPluginBaseT::PrepareLFOShape(int32_t count) {
  if (!LFOOverride.GetDisplayName().IsEmpty()) {
    LFOOverride.PrepareRamp(count);
    if (LFOOverride.Active.load(std::memory_order_relaxed)) return;
  } else {
    LFOOverride.Active.store(false, std::memory_order_relaxed);
  }
  ShapeChangedInBlock = LFOShape.UpdateIfChanged() ? 1 : 0;
}

void ZModulationPluginBaseT::Declick(ZLFOState& state, int32_t voice, ZLFOVoiceArray* voices,
                                     float* out, int32_t count) {
  if (!ShapeInUse->Settings.InterpolateShapeChanges || count < 1) return;
  ZLFOVoiceArray& records = voices != nullptr ? *voices : state.voices;
  if (voice < 0 || voice >= records.Count()) return;
  ZLFOVoice& record = records[voice];
  if (ShapeChangedInBlock != 0) record.reset = true;
  record.Declick(out, count);
}

void ZModulationPluginBaseT::StoreModuleData(const ZStoreContext& context) {
  ZLFOPluginBase::StoreModuleData(context);
  if (context.item == nullptr) return;
  if (HasShapePanel != 0) {
    bool collapsed = ShapeCollapsed != 0;
    detail::StoreFlag(context, ZString("ShapeCollapsed"), collapsed, true);
    ShapeCollapsed = collapsed ? 1 : 0;
  }
  const ZString name("shape");
  ZXMLItem* item = context.item->FindSubItem(name);
  if (!context.IsStoring() && item == nullptr) {
    // An older state keeps only the shape's number.
    LFOShape.ResetSettings(true);
    if (const ZVariant* shape = detail::FindAttribute(context, name)) {
      const ZLockGuard guard(*LFOShape.GetLock(), true, true);
      LFOShape.Settings.Shape.Shape = shape->GetDouble();
    }
    LFOShape.CopyBackSettings();
    LFOShape.Update();
    return;
  }
  if (item == nullptr) item = context.item->GetOrAddSubItem(name);
  LFOShape.Store(ZStoreContext{context.flags, item});
}

void ZModulationPluginBaseT::ProcessUpdate() {
  try {
    ZLFOPluginBase::ProcessUpdate();
    if (LFOOverride.Active.load(std::memory_order_relaxed) ||
        !ZSignalGenerator::GetShowHighlightPosition())
      return;
    ZGlobalEventGuard guard;
    ZEvent<ZSignalGeneratorEvent>& display = LFOShape.EventUpdated;
    if (display.ListenerCount() > 0 && display.PendingCount() == 0)
      display.Post(&ZEventQueue::Global(), ZSignalGeneratorEvent{nullptr, &LFOShape, -1});
  } catch (const ZException&) {
    // The next update pass tries again.
  } catch (...) {
    ZReportSystemException(ZString("ZModulationPluginBaseT::ProcessUpdate"));
  }
}
