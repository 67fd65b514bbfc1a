#include "modules/surgesieve/ZSurgeSieveLFOSection.h"

#include <algorithm>
#include <cmath>

#include "dsp/kernels/ZVecKernelTable.h"
#include "modules/bases/ZModulePattern.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/parameters/ZParameterSetup.h"

namespace {

constexpr const char* kSieveLFOPanelHelp = "<name>LFO panel</name> contains parameters of the LFO.";
constexpr const char* kSieveLFORateHelp =
    "<name>Rate</name> defines the speed of the low frequency oscillator. This is available only "
    "when synchronization to host is disabled.";
constexpr const char* kSieveLFOWidthHelp =
    "<name>Width</name> defines the phase difference between particular channels. This is very "
    "simple and often practical way to accomplish a kind of stereo expansion.";
constexpr uint32_t kSieveLFOPanelColour = 0xFF00497F;
constexpr uint32_t kSieveLFOWidthColour = 0xFF007F7D;

}  // namespace

const ZSurgeSieveSection::Texts ZSurgeSieveLFOSection::kTexts = {
    "LFO ",
    {"LF", "LQ", "LC", "LD"},
    {"<name>Frequency</name> controls how much can the LFO change the filter frequency.",
     "<name>Q</name> controls how much can the LFO change the filter resonance.",
     "<name>Character</name> controls how much can the LFO change the filter character "
     "parameter.",
     "<name>Drive</name> controls how much can the LFO change the filter drive parameter."}};

void ZSurgeSieveLFORetrigger::Trigger() {
  if (Section != nullptr) Section->Retrigger();
}

ZSurgeSieveLFOSection::ZSurgeSieveLFOSection()
    : Rate(20.0, 20000.0), Width(ZValueRef<double>::Own(0.0), -1.0, 1.0) {
  Width.GetValue().SetIncrements(0.00025, 0.0025);
}

void ZSurgeSieveLFOSection::CreateParameters(ZAudioPlugin* owner, int32_t number) {
  const ZString name = Numbered(kTexts.name, number);
  CreatePanelHead(owner, kTexts.name, "LTab", "LEnable", kSieveLFOPanelHelp, kSieveLFOPanelColour,
                  number);

  ZSetParameterRange(Rate, 0.01, 20000.0, 1.0);
  ZParameter::Bind(Rate, owner, ZString("Rate"), Numbered("LRate", number),
                   ZString::FromCString(kSieveLFORateHelp));
  Width.GetValue().SetOrigin(0.5);
  ZSetupModuleNumber(Width, owner, -1.0, 1.0, 0.0, ZString("Width"), Numbered("LWidth", number),
                     ZString::FromCString(kSieveLFOWidthHelp));
  Width.SetColour(kSieveLFOWidthColour);

  Sync.KeyPrefix = Numbered("LFO", number);
  Sync.CreateParameters(owner);
  Sync.Enable.SetDefault(true);
  Sync.Enable.SetOn(true);
  Sync.Enable.SetName(ZString("LFO"));
  ZNumericValue& phase = Sync.Phase.GetValue();
  phase.SetDefault(0.0);
  phase.Set(std::clamp(0.0, phase.GetMin(), phase.GetMax()));

  MIDIReset.Section = this;
  owner->ZMIDIProcessorBase::AttachChild(&MIDIReset);
  owner->FeatureFlagsA |= ZAudioPlugin::kTakesMIDI;

  ShapeSettings.CreateParameters(owner, &Generator, JoinWithDash(name, ZString("Shape")), true);
}

void ZSurgeSieveLFOSection::Setup(ZAudioPlugin& owner, int32_t maxBlock) {
  SetActive(false);
  phase_ = 0.0;
  displayPhase_.store(0.0, std::memory_order_relaxed);
  const int32_t channels = std::max(owner.ProcessChannelCount, 0);
  offsets_.assign(static_cast<size_t>(channels), 0.0);
  Generator.SetLock(&owner.GetAutomationLock());
  Generator.RenderOffAudioThread(owner);
  // A shape changed before processing starts is rendered now, not faded in by the first block.
  Generator.Settle();
  Voices.SetCount(channels, owner.GetProcessingSampleRate());
  Output.Resize(channels, maxBlock);
}

void ZSurgeSieveLFOSection::Reset(int32_t channels) {
  Sync.UpdateLength();
  SetActive(Enable.IsOn());
  if (!IsActive()) return;
  const double width = Width.GetProcessing();
  const auto count = std::min(static_cast<size_t>(std::max(channels, 0)), offsets_.size());
  for (size_t k = 0; k < count; ++k) {
    double offset = k == 0 ? 0.0 : offsets_[k - 1] + width;
    if (offset < 0.0) offset += 1.0;
    offsets_[k] = offset;
  }
}

double ZSurgeSieveLFOSection::RunChannel(const float* table, float* out, double p,
                                         double increment, int32_t n) const {
  if (MIDIReset.Enabled && MIDIReset.SingleShot)
    return VecTableOneShot(&table, out, p, increment, n, MIDIReset.GetSmoothingFactor());
  return VecTableOscLinear(&table, out, p, increment, n);
}

void ZSurgeSieveLFOSection::Run(ZAudioPlugin& owner, int32_t channels, int32_t n) {
  channels = std::min({channels, static_cast<int32_t>(offsets_.size()), Voices.Count()});
  Output.Resize(channels, n);
  const double restart = restartPhase_.exchange(std::numeric_limits<double>::quiet_NaN(),
                                                std::memory_order_relaxed);
  if (!std::isnan(restart)) phase_ = restart;

  const double rate = owner.GetProcessingSampleRate();
  double increment = Rate.GetProcessing() / rate;
  owner.SyncSharedRate(phase_, increment, n, &Rate);
  // A restarting retrigger owns the phase; the tempo still sets the speed.
  double positionPhase = phase_;
  Sync.PhaseAt(owner.GetPluginTransport(), MIDIReset.Enabled ? positionPhase : phase_, increment,
               rate);
  const bool shapeChanged = Generator.UpdateIfChanged();
  const bool declick = Generator.Settings.InterpolateShapeChanges;

  const ZSignalTableView view = Generator.ReadTable();
  // Every channel starts from the block's phase; only channel 0's end moves it.
  const double start = phase_;
  for (int32_t c = 0; c < channels; ++c) {
    float* out = Output.Channel(c);
    const double end =
        RunChannel(view.Points(), out, offsets_[static_cast<size_t>(c)] + start, increment, n);
    VecOffsetScale(out, out, n, 1.0f, 0.5f);
    if (c == 0) {
      phase_ = end;
      displayPhase_.store(end, std::memory_order_relaxed);
      Generator.HighlightPosition.store(end, std::memory_order_relaxed);
    }
    if (declick && n > 0) {
      ZLFOVoice& record = Voices[c];
      if (shapeChanged) record.reset = true;
      record.Declick(out, n);
    }
  }
}
