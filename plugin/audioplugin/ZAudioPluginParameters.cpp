// The standard parameters of every plug-in and the two steps that Initialize runs first:
// CreateParameters settles the final properties, SetupChannelMasks sizes the per-channel lists
// and creates the sub-objects the properties ask for.

#include "core/ZModule.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/audioplugin/ZDeferredRedesign.h"
#include "plugin/audioplugin/ZOversamplingChoices.h"
#include "plugin/audioplugin/ZPluginConfiguration.h"

namespace {

void RegisterStandard(ZParameter& parameter, const char* name) {
  ZParameter::Register(parameter, nullptr, ZString::FromCString(name), ZString("~"), ZString());
}

// The modulation parts of one kind, numbered from 0; none while the kind has no creator.
void CreateParts(std::vector<std::unique_ptr<ZPluginModulationPart>>& list,
                 ZPluginModulationFactory::Creator create, ZAudioPlugin& owner, int32_t count) {
  if (create == nullptr) return;
  for (int32_t i = 0; i < count; ++i) list.push_back(create(owner, i));
}

std::unique_ptr<ZPluginModulationPart> CreatePart(ZPluginModulationFactory::Creator create,
                                                  ZAudioPlugin& owner) {
  return create != nullptr ? create(owner, 0) : nullptr;
}

}  // namespace

void ZAudioPlugin::ConstructStandardParameters() {
  for (ZSwitchParameter* list : {&OversamplingNormal, &OversamplingOffline}) {
    RegisterStandard(
        *list, list == &OversamplingNormal ? "Oversampling (normal)" : "Oversampling (offline)");
    // The choice is kept under "value"; a change resets the processing.
    list->SetFlagsA(static_cast<uint8_t>(list->GetFlagsA() & ~(ZParameterBase::kHostFirst | 0x80)));
  }
  OversamplingNormal.OnChange.AddListener(this, &ZAudioPlugin::OnOversamplingChanged);
  OversamplingOffline.OnChange.AddListener(this, &ZAudioPlugin::OnOfflineOversamplingChanged);

  RegisterStandard(HQOversampling, "HQ oversampling");
  HQOversampling.SetFlagsA(
      static_cast<uint8_t>(HQOversampling.GetFlagsA() & ~ZParameterBase::kHostFirst));
  HQOversampling.SetDefault(true);
  HQOversampling.SetOn(true);
  HQOversampling.OnChange.AddListener(this, &ZAudioPlugin::OnOversamplingChanged);

  // "Bypass" never resets the processing.
  Bypass.BindState(BypassState);
  RegisterStandard(Bypass, "Bypass");
  Bypass.SetFlagsA(
      static_cast<uint8_t>(Bypass.GetFlagsA() & ~(ZParameterBase::kResetOnChange | 0x80)));
}

// A change made by the running set-up (its automatic choice) is already in force.
void ZAudioPlugin::OnOversamplingChanged(ZParameterEvent*) {
  if (!IsOffline() && !InSetup) oversamplingSetup_->Request();
}

void ZAudioPlugin::OnOfflineOversamplingChanged(ZParameterEvent*) {
  if (IsOffline() && !InSetup) oversamplingSetup_->Request();
}

void ZAudioPlugin::CreateParameters() {
  if (IsChildPlugin())
    FeatureFlagsC |= kCreatedAsModule;
  else if (GetModule() != nullptr)
    GetModule()->SetModuleName(GetHostName());
  Bypass.SetFlagsA(static_cast<uint8_t>(Bypass.GetFlagsA() & ~ZParameterBase::kHostFirst));
  if (MaxChannels <= 2)
    OptionFlagsK &= static_cast<uint8_t>(~kWideChannelFeature);
  else if (ZPluginOptions::Global().Ambisonics != 0)
    MaxChannels = 64;
  if ((OptionFlagsJ & kKeepsOptionalFeatures) == 0) {
    OptionFlagsI &= static_cast<uint8_t>(~kOptionalFeature);
    OptionFlagsJ &= static_cast<uint8_t>(~kOffersOversampling);
    OptionFlagsH &= static_cast<uint8_t>(~kOffersAGC);
  }
  if (!IsModulationDisabled()) {
    OptionFlagsD |= kModulationOffered;
    if (FullMultiParameterCount > 0) MultiParameterCount = FullMultiParameterCount;
  }
}

void ZAudioPlugin::SetupChannelMasks() {
  const int32_t n = MaxChannels > 0 ? MaxChannels : 0;
  Surround.Reset(n);
  ChannelEnableCopy.SetCount(n);
  for (int32_t i = 0; i < n; ++i) ChannelEnableCopy[i] = 1;

  if (IsModulationDisabled()) {
    // A module whose container does not offer its modules' parameters never builds a table.
    if (IsChildPlugin() && Parent != nullptr &&
        (Parent->OptionFlagsE & kOffersModuleParameters) == 0)
      ParameterTableAllowed = false;
    return;
  }

  const ZPluginModulationFactory& factory = ZPluginModulationFactory::Installed();
  if (MultiParameterCount > 0) {
    CreateParts(MultiParameterList, factory.multiParameter, *this, MultiParameterCount);
    if (MultiParameterCount >= 32)
      FeatureFlagsC |= kMostMultiParameters;
    else if (MultiParameterCount > 15)
      FeatureFlagsC |= kManyMultiParameters;
    OptionFlagsG |= kMultiParametersCreated;
  }

  if (LFOCount > 0) {
    CreateParts(LFOList, factory.modulatorSet, *this, LFOCount);
    FeatureFlagsA |= kTakesMIDI;
    LFOsEnabled = true;
  }
  if (GetInputBusCount() == 1 && !LFOList.empty() &&
      (OptionFlagsK & kModuleSideChainModulators) != 0 && Parent != nullptr) {
    LFOSideChain = true;
    SetBusConfiguration(GetChannelStride(), 2, GetOutputBusCount());
  }

  if (IsChildPlugin()) ControllerCount = 0;
  if (ControllerCount > 0) {
    CreateMIDIMapping(this, ControllerCount);
    GetMIDIMapping().UseMainAssignments(MIDIControllerSlots);
    CreateParts(ControllerList, factory.controllerMapping, *this, ControllerCount);
    FeatureFlagsA |= kTakesMIDI;
    CreateParts(NoteControllerList, factory.noteControllerMapping, *this, ControllerCount);
  }

  if ((OptionFlagsI & kHasArpeggiator) != 0) {
    Arpeggiator = CreatePart(factory.arpeggiator, *this);
    FeatureFlagsA |= kEmitsMIDI;
  }
  if ((OptionFlagsI & kHasParameterLock) != 0 && (OptionFlagsF & kParameterLockAllowed) != 0)
    ParameterLock = CreatePart(factory.parameterLock, *this);
}
