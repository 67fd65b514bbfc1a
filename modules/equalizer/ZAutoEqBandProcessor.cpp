#include "modules/equalizer/ZAutoEqBandProcessor.h"

#include <algorithm>
#include <cmath>

#include "modules/bases/ZModulePattern.h"
#include "plugin/audioplugin/ZAudioPlugin.h"

namespace {

constexpr uint8_t kBandOptionBit0 = 0x01;
constexpr uint8_t kBandOptionBit7 = 0x80;
constexpr uint8_t kBandOptionB5 = 0x20;
// ln 2 / 12: a semitone as a frequency factor's logarithm.
constexpr double kSemitone = 0.057762265046662105;

const char* const kShiftHelp =
    "<name>Shift</name> lets you pitch shift all bands by specified number of semitones. It "
    "doesn't change the actual band points, but changes the resulting EQ shape appropriately.";
const char* const kOutputGainHelp =
    "<name>Output gain</name> defines output gain applied after the equalization.";
const char* const kSaturationHelp =
    "<name>Soft saturation</name> defines amount of saturation simulating analog equalizers.";
const char* const kNonlinearGainHelp =
    "<name>Nonlinear gain</name> changes the way the band gain is interpreted. Normally the gain "
    "is assumed to be exactly as you set it. But in some cases, e.g. during mastering, you may "
    "focus on very small gains and that's exactly what this feature does.";

void SetBandOptions(ZParameter& parameter, uint8_t set, uint8_t clear) {
  parameter.SetFlagsA(static_cast<uint8_t>((parameter.GetFlagsA() | set) & ~clear));
}

// The saturator of the band part: soft curve 1, normalised, with an even-harmonics term.
void SetUpBandShaper(ZWaveshaper& shaper) {
  shaper.SetType(ZWaveshaper::Soft1, 0.0, true, false);
  shaper.evenHarmonics = 0.8f;
}

}  // namespace

void ZEqChannelMemories::Prepare(ZEqualizerGraph& graph, int32_t n) {
  n = std::max(n, 0);
  if (n != count_) {
    states_ = n > 0 ? std::make_unique<ZEqualizerGraphChannel[]>(static_cast<size_t>(n)) : nullptr;
    shapers_ = n > 0 ? std::make_unique<ZShaperAntialiasState[]>(static_cast<size_t>(n)) : nullptr;
    count_ = n;
  }
  for (int32_t c = 0; c < n; ++c) {
    graph.PrepareChannel(states_[c]);
    shapers_[c] = ZShaperAntialiasState{};
  }
}

void ZEqChannelMemories::Clear() noexcept {
  states_.reset();
  shapers_.reset();
  count_ = 0;
}

ZAutoEqBandProcessor::ZAutoEqBandProcessor()
    : ZEqualizerGraph(0),
      OutputGain(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      Depth(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      SoftSaturation(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      NonlinearGain(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      Shift(ZValueRef<double>::Own(0.0), -12.0, 12.0) {
  OutputGain.GetValue().SetFormat(ZString("{+0.2} dB"));
  Shift.GetValue().SetFormat(ZString("{0;+.02}"));
  Points = &Shapes;
  SetUpBandShaper(shaper_);
  SetUpBandShaper(externalShaper_);
  bandsChanged = true;
}

ZAutoEqBandProcessor::~ZAutoEqBandProcessor() { Memories.Clear(); }

void ZAutoEqBandProcessor::Attach(ZAudioPlugin* owner, int32_t bandCount) {
  Owner = owner;
  BandCount = bandCount;
  BandParameters.AttachAndBind(*this, ZString());
  SetUpBandShaper(shaper_);
}

void ZAutoEqBandProcessor::CreateDepthParameter() {
  ZSetupModuleNumber(Depth, Owner, 0.0, 1.0, 1.0, ZString("Dry/Wet"), ZString("Depth"),
                     ZModuleDictionaryText("E_DryWet"));
  SetBandOptions(Depth, kBandOptionBit0, 0);
  Depth.OnChange.AddListener(this, &ZAutoEqBandProcessor::OnParameterChanged);
}

void ZAutoEqBandProcessor::CreateShiftParameter() {
  ZSetupModuleNumber(Shift, Owner, -24.0, 24.0, 0.0, ZString("Shift"), ZString("Shift"),
                     ZString::FromCString(kShiftHelp));
  SetBandOptions(Shift, 0, kBandOptionBit7);
  Shift.SetVersion(150200);
  Shift.OnChange.AddListener(this, &ZAutoEqBandProcessor::OnParameterChanged);
}

void ZAutoEqBandProcessor::CreateOutputGainParameter() {
  ZSetupModuleNumber(OutputGain, Owner, -24.0, 24.0, 0.0, ZString("Gain"), ZString("Gain"),
                     ZString::FromCString(kOutputGainHelp));
  ZSetParameterShortName(OutputGain, "Output");
  // Applied in the block chain: no re-setup.
  SetBandOptions(OutputGain, 0, ZParameterBase::kResetOnChange | kBandOptionBit7);
  OutputGain.SetFlagsB(static_cast<uint8_t>(OutputGain.GetFlagsB() | kBandOptionB5));
}

void ZAutoEqBandProcessor::CreateSaturationParameter() {
  ZSetupModuleNumber(SoftSaturation, Owner, 0.0, 1.0, 0.0, ZString("Soft saturation"),
                     ZString("SoftSaturation"), ZString::FromCString(kSaturationHelp));
  ZSetParameterShortName(SoftSaturation, "Saturation");
  SoftSaturation.SetColour(0xFF7F0000u);
}

void ZAutoEqBandProcessor::CreateNonlinearGainParameter() {
  ZSetupModuleNumber(NonlinearGain, Owner, 0.0, 1.0, 0.0, ZString("Nonlinear gain"),
                     ZString("NonlinearGain"), ZString::FromCString(kNonlinearGainHelp));
  SetBandOptions(NonlinearGain, kBandOptionBit0, kBandOptionBit7);
  NonlinearGain.SetVersion(160700);
  NonlinearGain.OnChange.AddListener(this, &ZAutoEqBandProcessor::OnParameterChanged);
}

void ZAutoEqBandProcessor::OnParameterChanged(ZParameterEvent* /*event*/) {
  bandsChanged.store(true, std::memory_order_release);
}

void ZAutoEqBandProcessor::SetSampleRate(int32_t channels, double sampleRate) {
  SampleRate = sampleRate;
  UpdateBandRecords(false);
  Memories.Prepare(*this, channels);
  bandsChanged.store(true, std::memory_order_release);
}

bool ZAutoEqBandProcessor::Update() {
  if (Owner != nullptr) SetLock(&Owner->GetAutomationLock());
  // A parameter never registered takes its neutral setting.
  Shapes.GainScale = Depth.GetOwner() != nullptr ? static_cast<float>(Depth.GetProcessing()) : 1.0;
  FrequencyFactor =
      Shift.GetOwner() != nullptr
          ? static_cast<double>(static_cast<float>(std::exp(Shift.GetProcessing() * kSemitone)))
          : 1.0;
  GainCurve = NonlinearGain.GetOwner() != nullptr ? static_cast<float>(NonlinearGain.GetProcessing())
                                                  : 0.0f;
  if (!TryUpdateBands()) return false;
  sectionCount_.store(static_cast<int32_t>(Bands.size()), std::memory_order_relaxed);
  updateCount_.fetch_add(1, std::memory_order_acq_rel);
  return true;
}

void ZAutoEqBandProcessor::UpdateIfPending() {
  if (bandsChanged.exchange(false, std::memory_order_acq_rel) && !Update())
    bandsChanged.store(true, std::memory_order_release);
}

void ZAutoEqBandProcessor::ProcessBlock(float* const* in, float* const* out, int32_t count,
                                        int32_t channels, ZEqChannelMemories* memories) {
  if (count <= 0 || channels <= 0) return;
  ZEqChannelMemories& m = memories != nullptr ? *memories : Memories;
  const int32_t prepared = std::min(channels, m.Count());
  for (int32_t c = 0; c < channels; ++c) {
    if (c < prepared) {
      ProcessChannel(channels == 2 ? c : 0, m.State(c), in[c], out[c], count);
    } else if (in[c] != out[c]) {
      std::copy(in[c], in[c] + count, out[c]);
    }
  }
  if (SoftSaturation.GetOwner() != nullptr) {
    double start = 0.0, step = 0.0;
    const bool moving = ZParameterBlockGlide(SoftSaturation, count, start, step);
    if (moving || start - 1e-10 > 0.0) {
      ZWaveshaper* shaper = &shaper_;
      if (memories != nullptr) {
        shaper = &externalShaper_;
        SetUpBandShaper(externalShaper_);
      }
      for (int32_t c = 0; c < prepared; ++c)
        shaper->ProcessRamped(&m.Shapers()[c], out[c], out[c], count, start, step);
    }
  }
  if (OutputGain.GetOwner() != nullptr && Owner != nullptr)
    Owner->ApplyGainRamp(OutputGain, out, count, 1.0);
}
