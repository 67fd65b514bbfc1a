#include "plugin/audioplugin/ZAudioPlugin.h"

#include <algorithm>
#include <cmath>

#include "core/ZModule.h"
#include "core/ZPath.h"
#include "core/ZReadWriteLock.h"
#include "platform/EmbeddedView.h"
#include "plugin/audioplugin/ZDeferredRedesign.h"
#include "plugin/audioplugin/ZOversamplingChoices.h"
#include "plugin/audioplugin/ZPluginConfiguration.h"
#include "plugin/parameters/ZExpression.h"
#include "values/ZValue.h"

ZAudioPlugin::ZAudioPlugin(const ZPluginCreationContext& context)
    : ZMIDIMappingDispatch(context),
      OversamplingNormal(ZValueRef<int32_t>::Own(0), detail::kOversamplingChoiceCount,
                         detail::kOversamplingChoiceNames),
      OversamplingOffline(ZValueRef<int32_t>::Own(0), detail::kOversamplingChoiceCount,
                          detail::kOversamplingChoiceNames) {
  ConstructStandardParameters();
  oversamplingSetup_ = std::make_unique<ZDeferredRedesign>(*this, [this](uint32_t) {
    UpdateLatency();
    return true;
  });
  LatencyChanged.AddListener(this, &ZAudioPlugin::OnLatencyChanged);
  BlockSizeChanged.AddListener(this, &ZAudioPlugin::OnBlockSizeChanged);
  // The first plug-in of the process reads the configuration file and lets typed-in values be
  // formulas.
  if (!ZPluginOptions::Global().IsLoaded()) {
    ZPluginConfiguration::LoadGlobalOptions();
    SetTypedNumberEvaluator(&ZExpression::EvaluateTypedText);
  }
}

ZAudioPlugin::~ZAudioPlugin() {
  // A module deleted without Uninitialize must not stay in its container's MIDI list.
  if (Parent != nullptr) Parent->ZMIDIProcessorBase::DetachChild(this);
}

void ZAudioPlugin::OnLatencyChanged(ZPluginEvent* event) {
  // A change with a sender is checked a quarter of a second later; without one at the end of
  // the next block.
  SetLatencyCountdown(event != nullptr && event->sender != nullptr
                          ? static_cast<int32_t>(std::lround(GetSampleRate() * 0.25))
                          : 0);
}

void ZAudioPlugin::OnBlockSizeChanged(ZPluginEvent*) { UpdateMaxBlockSize(); }

void ZAudioPlugin::Initialize() {
  // A second call would rebuild the parts (MIDI controllers among them) while the host list
  // still holds their parameters.
  if (IsInitialized()) return;
  CreateParameters();
  SetupChannelMasks();
  if (!IsModulationDisabled()) {
    const bool wasDeferred = SetRebuildDeferred(true);
    try {
      ZAudioPluginBase::Initialize();
      AfterInitialize();
    } catch (...) {
      SetRebuildDeferred(wasDeferred);
      throw;
    }
    SetRebuildDeferred(wasDeferred);
    if (!wasDeferred) RebuildParameters(true);
  }
  UpdateMaxBlockSize();
  // From now on a top-level plug-in records its changes for undo; modules never do.
  if (Parent == nullptr) GetUndoHistory().SetLockCounter(0);
  oversamplingSetup_->Arm();
  StateFlagsB |= kInitialized;
}

void ZAudioPlugin::Uninitialize() {
  oversamplingSetup_->Disarm();
  ResetArpeggiator();
  ZAudioPluginBase::Uninitialize();
  DestroyPluginWindow();
  if (Parent != nullptr) Parent->ZMIDIProcessorBase::DetachChild(this);
  StateFlagsB &= static_cast<uint8_t>(~kInitialized);
}

void ZAudioPlugin::AttachChild(ZAudioPlugin* module, bool forwardLatency) {
  if (ModulesGetOwnLocks) module->CreateChildLocks();
  module->Parent = this;
  if (module->AdoptsSharedRecords && module->SharedContext->owner == nullptr) {
    module->SharedSettings = SharedSettings;
    module->SharedContext = SharedContext;
  }
  module->ChildPlugin = true;
  module->MIDIOnly = module->MIDIOnly || MIDIOnly;
  module->GetUndoHistory().SetLockCounter(1);
  uint8_t options = static_cast<uint8_t>((module->OptionFlagsD & ~kOptionsFromContainer) |
                                         (OptionFlagsD & kOptionsFromContainer));
  if ((OptionFlagsD & kOptionSharedWithContainer) == 0)
    options &= static_cast<uint8_t>(~kOptionSharedWithContainer);
  module->OptionFlagsD = options;
  if ((FeatureFlagsA & kInheritedFeature) != 0) module->FeatureFlagsA |= kInheritedFeature;
  if ((OptionFlagsE & kModulesKeepInputBuses) == 0 && module->GetInputBusCount() >= 2)
    module->SetBusConfiguration(module->GetChannelStride(), 1, module->GetOutputBusCount());
  module->ChannelMode = kModuleChannelMode;
  module->Initialize();
  module->AfterInitialize();
  module->ParametersChanging.AddListener(&ParametersChanging, &ZEvent<ZPluginEvent>::Forward);
  module->ParametersChanged.AddListener(this, &ZAudioPlugin::OnModuleParametersChanged);
  if (forwardLatency)
    module->LatencyChanged.AddListener(&LatencyChanged, &ZEvent<ZPluginEvent>::Forward);
  module->BlockSizeChanged.AddListener(&BlockSizeChanged, &ZEvent<ZPluginEvent>::Forward);
  if ((OptionFlagsE & kModuleJoinsParentMIDI) != 0) ZMIDIProcessorBase::AttachChild(module);
}

void ZAudioPlugin::CreateChildLocks() {
  ModulesGetOwnLocks = true;
  ReplaceLocks(MakeLock<ZReadWriteLock>(), MakeLock<ZReadWriteLock>());
}

void ZAudioPlugin::OnModuleParametersChanged(ZPluginEvent* event) {
  if (LoadCounter().load() <= 0) ParametersChanged.ExecuteImmediately(event);
}

bool ZAudioPlugin::ClearAndTest() {
  ClearParameters();
  bool any = false;
  // Every part is cleared, not only up to the first that answers true.
  for (const std::unique_ptr<ZPluginModulationPart>& lfo : LFOList) any = lfo->ClearAndTest() || any;
  for (const std::unique_ptr<ZPluginModulationPart>& part : MultiParameterList)
    any = part->ClearAndTest() || any;
  return any;
}

void ZAudioPlugin::ResetArpeggiator() {
  if (Arpeggiator != nullptr) Arpeggiator->Reset();
}

void ZAudioPlugin::PrepareBlock() {
  // The plain read first: the exchange is a locked instruction, and requests are rare.
  if (IsResetRequested() && TakeResetRequest()) ResetProcessing();
}

void ZAudioPlugin::CollectPluginTree(std::vector<ZAudioPlugin*>& tree) {
  std::vector<ZAudioPlugin*> inside;
  CollectPlugins(inside);
  for (ZAudioPlugin* module : inside) {
    if (std::find(tree.begin(), tree.end(), module) != tree.end()) continue;
    tree.push_back(module);
    if (module != this) module->CollectPluginTree(tree);
  }
}

ZAudioPlugin* ZAudioPlugin::GetRoot() noexcept {
  ZAudioPlugin* root = this;
  while (root->Parent != nullptr) root = root->Parent;
  return root;
}

void ZAudioPlugin::LoadGlobalConfiguration(ZXMLItem& item, bool fromNamedFolder) const {
  const ZString file = ZPluginConfiguration::GlobalFileName();
  ZString path;
  if (fromNamedFolder)
    path = CombinePath(ZModule::GetDataPath_User(GetHostName(), false), file);
  else if (GetModule() != nullptr)
    path = GetModule()->GetDataPath_File_User(file, true);
  else
    path = ZModule::GetDataPath_File_UserEx(file, true);
  ZPluginConfiguration::Load(item, path);
}

void ZAudioPlugin::SaveGlobalConfiguration(ZXMLItem& item) const {
  const ZString file = ZPluginConfiguration::GlobalFileName();
  ZPluginConfiguration::Save(item, GetModule() != nullptr
                                       ? GetModule()->GetDataPath_File_User(file, false)
                                       : ZModule::GetDataPath_File_UserEx(file, false));
}

