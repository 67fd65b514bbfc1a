#include "plugin/audioplugin/ZAudioPluginWithFX.h"

#include <algorithm>
#include <array>

#include "core/ZException.h"
#include "plugin/audioplugin/ZChannelPeak.h"

namespace {

constexpr int32_t kSmallestLanes = 8;

// The value std::min_element finds, count >= 1, in lanes that the compiler can vectorise: a
// NaN never replaces a lane, so a first NaN stays and a later one is passed over. Of two zeros
// either sign may come out; the meter reads 1 - gain, the same for both.
float SmallestSample(const float* samples, int32_t count) {
  std::array<float, kSmallestLanes> lanes;
  lanes.fill(samples[0]);
  int32_t i = 0;
  for (; i + kSmallestLanes <= count; i += kSmallestLanes)
    for (int32_t j = 0; j < kSmallestLanes; ++j) {
      const float x = samples[i + j];
      float& lane = lanes[static_cast<size_t>(j)];
      lane = x < lane ? x : lane;
    }
  float smallest = lanes[0];
  for (const float lane : lanes) smallest = lane < smallest ? lane : smallest;
  for (; i < count; ++i) smallest = samples[i] < smallest ? samples[i] : smallest;
  return smallest;
}

}  // namespace

ZAudioPluginWithFX::ZAudioPluginWithFX(const ZPluginCreationContext& context)
    : ZAudioPlugin(context) {}

ZAudioPluginWithFX::~ZAudioPluginWithFX() { DeleteModules(); }

void ZAudioPluginWithFX::DeleteModules() noexcept {
  // A record's destruction may look at the list (its module leaves the container), so each
  // slot is emptied in place and the count read afresh.
  for (size_t i = 0; i < Modules.size(); ++i) Modules[i].reset();
  Modules.clear();
}

void ZAudioPluginWithFX::Uninitialize() {
  ZAudioPlugin::Uninitialize();
  DeleteModules();
}

void ZAudioPluginWithFX::Setup_Locked() {
  ZAudioPlugin::Setup_Locked();
  for (size_t i = 0; i < Modules.size(); ++i) {
    Modules[i]->GetModule().SlotIndex = static_cast<int32_t>(i);
    Modules[i]->SetupChild();
  }
  AfterSetup();
}

void ZAudioPluginWithFX::AnnounceLoadedSettings() {
  const AnnounceRound round(*this);
  for (const std::unique_ptr<Slot>& slot : Modules) slot->GetModule().AnnounceLoadedSettings();
  ZAudioPlugin::AnnounceLoadedSettings();
}

void ZAudioPluginWithFX::RefreshEditorIfPending() {
  for (const std::unique_ptr<Slot>& slot : Modules) slot->GetModule().RefreshEditorIfPending();
  ZAudioPlugin::RefreshEditorIfPending();
}

void ZAudioPluginWithFX::ProcessUpdate() {
  try {
    ZAudioPlugin::ProcessUpdate();
    for (const std::unique_ptr<Slot>& slot : Modules) slot->GetModule().ProcessUpdate();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString("ZAudioPluginWithFX::ProcessUpdate"));
  }
}

void ZAudioPluginWithFX::ResetModulatorState() {
  for (const std::unique_ptr<Slot>& slot : Modules) slot->GetModule().ResetModulatorState();
  ZAudioPlugin::ResetModulatorState();
}

void ZAudioPluginWithFX::BuildHostParameterList() {
  ZAudioPlugin::BuildHostParameterList();
  for (const std::unique_ptr<Slot>& slot : Modules) {
    const ZString name = slot->GetName();
    slot->RegisterHostParameters(*this, name);
    RegisterChildParameters(&slot->GetModule(), name, DemoteModuleParameters);
  }
  // Again over the modules' entries: where the multiparameters lead the list, they alone stay
  // host-automatable, so a module's own marks cannot put its entries among the host's.
  MoveMultiParametersFirst();
}

bool ZAudioPluginWithFX::IsParameterModulated(const ZParameter* parameter) const {
  if (ZAudioPlugin::IsParameterModulated(parameter)) return true;
  return std::any_of(Modules.begin(), Modules.end(), [parameter](const std::unique_ptr<Slot>& slot) {
    return slot->GetModule().IsParameterModulated(parameter);
  });
}

void ZAudioPluginWithFX::CollectPlugins(std::vector<ZAudioPlugin*>& list) {
  list.push_back(this);
  for (const std::unique_ptr<Slot>& slot : Modules) list.push_back(&slot->GetModule());
}

void ZAudioPluginWithFX::CancelLatencyCheck() {
  ZAudioPlugin::CancelLatencyCheck();
  for (const std::unique_ptr<Slot>& slot : Modules) slot->GetModule().CancelLatencyCheck();
}

bool ZAudioPluginWithFX::RecomputeLatency() {
  const ZTryLockGuard list(GetRoot()->GetParameterListLock(), true);
  if (!list.Held()) return false;
  bool current = true;
  for (const std::unique_ptr<Slot>& slot : Modules)
    current = slot->GetModule().RefreshLatency() && current;
  return current;
}

void ZAudioPluginWithFX::RunDeferredWork() {
  ZAudioPlugin::RunDeferredWork();
  for (const std::unique_ptr<Slot>& slot : Modules) slot->GetModule().RunDeferredWork();
}

void ZAudioPluginWithFX::ResetSleepTimer() {
  ZAudioPlugin::ResetSleepTimer();
  for (const std::unique_ptr<Slot>& slot : Modules) {
    if ((OptionFlagsL & kSleepAllowed) == 0) break;
    if (!slot->IsActive()) continue;
    ZAudioPlugin& module = slot->GetModule();
    module.ResetSleepTimer();
    // One module that cannot sleep keeps the whole container awake.
    if ((module.OptionFlagsL & kSleepAllowed) == 0)
      OptionFlagsL &= static_cast<uint8_t>(~kSleepAllowed);
  }
}

void ZAudioPluginWithFX::UpdateMaxBlockSize() {
  try {
    ZAudioPlugin::UpdateMaxBlockSize();
    int32_t size = InternalBlockSize;
    for (const std::unique_ptr<Slot>& slot : Modules)
      size = std::min(size, slot->GetModule().InternalBlockSize);
    ModuleBlockSize = size < 2 ? 1 : size;
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString("ZAudioPluginWithFX::UpdateMaxBlockSize"));
  }
}

int32_t ZAudioPluginWithFX::GetTail() const {
  int32_t tail = 0;
  for (const std::unique_ptr<Slot>& slot : Modules)
    if (slot->IsActive()) tail = std::max(tail, slot->GetModule().GetTail());
  return tail;
}

bool ZAudioPluginWithFX::IsReady() const {
  return std::none_of(Modules.begin(), Modules.end(), [](const std::unique_ptr<Slot>& slot) {
    if (!slot->IsActive() || !slot->IsEnabled()) return false;
    const ZAudioPlugin& module = slot->GetModule();
    return !module.ReadyFlag && !module.IsReady();
  });
}

bool ZAudioPluginWithFX::ClearAndTest() {
  bool any = ZAudioPlugin::ClearAndTest();
  for (const std::unique_ptr<Slot>& slot : Modules) any = slot->GetModule().ClearAndTest() || any;
  return any;
}

void ZAudioPluginWithFX::ForwardValue(int32_t value) {
  for (const std::unique_ptr<Slot>& slot : Modules) slot->GetModule().ForwardValue(value);
}

int32_t ZAudioPluginWithFX::ForwardValues(int32_t a, int32_t b) {
  int32_t sum = 0;
  for (const std::unique_ptr<Slot>& slot : Modules) sum += slot->GetModule().ForwardValues(a, b);
  return sum;
}

void ZAudioPluginWithFX::NotifyModules() {
  for (const std::unique_ptr<Slot>& slot : Modules) slot->GetModule().NotifyModules();
}

int32_t ZAudioPluginWithFX::RebuildHostParameters() {
  for (const std::unique_ptr<Slot>& slot : Modules) slot->GetModule().RebuildHostParameters(true);
  return RebuildHostParameters(true);
}

ZAudioPluginWithFX::Slot* ZAudioPluginWithFX::SlotOf(const ZAudioPlugin& module) const noexcept {
  const int32_t index = module.SlotIndex;
  if (index < 0 || index >= static_cast<int32_t>(Modules.size())) return nullptr;
  return Modules[static_cast<size_t>(index)].get();
}

void ZAudioPluginWithFX::UpdatePeakMeter(const ZAudioPlugin& module, const float* const* channels,
                                         int32_t count, int32_t channelCount) {
  Slot* slot = SlotOf(module);
  if (slot == nullptr) return;
  slot->UpdatePeakMeter(ChannelPeak(channels, channelCount, count), count);
}

void ZAudioPluginWithFX::UpdateGainReductionMeter(const ZAudioPlugin& module,
                                                  const float* const* channels, int32_t count,
                                                  int32_t channelCount) {
  Slot* slot = SlotOf(module);
  if (slot == nullptr) return;
  float gain = 1.0f;
  for (int32_t c = 0; count > 0 && c < channelCount; ++c) {
    if (channels[c] == nullptr) continue;
    // The first channel's smallest sample replaces the start value; the others can only lower it.
    const float smallest = SmallestSample(channels[c], count);
    gain = c == 0 ? smallest : std::min(gain, smallest);
  }
  slot->UpdateGainReductionMeter(gain, count);
}
