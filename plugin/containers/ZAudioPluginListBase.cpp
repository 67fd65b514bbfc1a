#include "plugin/containers/ZAudioPluginListBase.h"

#include <algorithm>
#include <array>
#include <optional>

#include "core/ZException.h"
#include "core/ZLockable.h"
#include "io/ZXMLItem.h"
#include "plugin/base/ZAutomationMute.h"
#include "plugin/base/ZUndoHistory.h"
#include "values/ZValue.h"

ZAudioPluginListBase::ZAudioPluginListBase(const ZPluginCreationContext& context)
    : ZAudioPluginModuleHost(context),
      OrderParameter(ZValueRef<int32_t>::Bind(Order.Index)) {
  SetBusConfiguration(GetChannelStride(), 2, 1);
  ContainerFlags = static_cast<uint8_t>(0x01 | kMetersEnabled);
}

ZAudioPluginListBase::~ZAudioPluginListBase() {
  // The records go while the container is whole: their destruction reaches back into it.
  DeleteAllModules();
}

void ZAudioPluginListBase::CreateParameters() {
  ZAudioPluginModuleHost::CreateParameters();
  ZParameter::SetupEx(OrderParameter, this, ZString("Order"), ZString(), ZString(), 0);
  OrderParameter.GetValue().SetRange(0, ZItemOrder::kLastIndex);
  OrderParameter.OnChange.AddListener(this, &ZAudioPluginListBase::OnOrderChanged);
  Order.Lock = &GetAutomationLock();
}

void ZAudioPluginListBase::OnOrderChanged(ZParameterEvent*) { Order.Decode(); }

void ZAudioPluginListBase::BuildHostParameterList() {
  ZAudioPluginModuleHost::BuildHostParameterList();
  std::vector<ZString> names;
  names.reserve(Modules.size());
  for (int32_t i = 0; i < static_cast<int32_t>(Modules.size()); ++i) names.push_back(RecordAt(i).Id);
  OrderParameter.SetItemNames(std::move(names));
}

void ZAudioPluginListBase::Setup_Locked() {
  ZAudioPluginModuleHost::Setup_Locked();
  scratchLength_ = std::max(HostMaxBlockSize, 1);
  scratch_.assign(static_cast<size_t>(scratchLength_) * static_cast<size_t>(GetChannelStride()),
                  0.0f);
}

ZAudioPluginListBase::Processor& ZAudioPluginListBase::CreateModule(const ZModuleTypeEntry& type,
                                                                    bool undo) {
  // Why the cap: the order holds 12 positions; a further module would have no place in it.
  if (static_cast<int32_t>(Modules.size()) >= ZItemOrder::kCapacity)
    throw ZException(ZString(), ZString("A list holds at most 12 modules."), 0);
  ZAudioPlugin& root = *GetRoot();
  // One undo step for the whole creation: what the new module's set-up and the listeners
  // would record meanwhile belongs to it.
  std::optional<ZUndoSuspension> suspension;
  if (undo) {
    root.UndoStoreSettings(false);
    suspension.emplace(root.GetUndoHistory());
  }
  ZPluginEvent self{nullptr, this, nullptr};
  const ZAutomationMuteGuard mute(root);
  const ZLockGuard list(root.GetParameterListLock(), true, true);
  const ZLockGuard processing(root.GetProcessingLock(), true, true);
  const ZLockGuard second(root.GetAutomationLock(), true, true);
  if (undo) OnModulesChanging.ExecuteImmediately(&self);
  auto record = std::make_unique<Processor>(*this, type, MakeUniqueModuleId(type.DefaultInstanceName));
  Processor& created = *record;
  Modules.push_back(std::move(record));
  if (undo) {
    OnModulesChanged.ExecuteImmediately(&self);
    UpdateLatency();
  }
  return created;
}

void ZAudioPluginListBase::DeleteAllModules() {
  if (Modules.empty()) return;
  // The host list names the modules' parameters: it goes with them and is built anew.
  ClearParameters();
  DeleteModules();
  Modules.shrink_to_fit();
}

int32_t ZAudioPluginListBase::GetLatency() const {
  int32_t latency = 0;
  for (int32_t i = 0; i < static_cast<int32_t>(Modules.size()); ++i) {
    auto& record = static_cast<Processor&>(RecordAt(i));
    if (!record.Enabled.IsOn()) continue;
    // A module set up on another thread holds its processing lock and rewrites what its figure
    // comes from; the set-up announces the new figure when it is done.
    const ZTryLockGuard module(record.Plugin->GetProcessingLock(), false);
    if (module.Held()) record.LatencySeen.store(record.Plugin->GetLatency(), std::memory_order_relaxed);
    latency += record.LatencySeen.load(std::memory_order_relaxed);
  }
  return latency;
}

int32_t ZAudioPluginListBase::GetLatencyCeiling() const {
  int32_t ceiling = 0;
  for (int32_t i = 0; i < static_cast<int32_t>(Modules.size()); ++i) {
    auto& record = static_cast<Processor&>(RecordAt(i));
    if (!record.Enabled.IsOn()) continue;
    const ZTryLockGuard module(record.Plugin->GetProcessingLock(), false);
    if (!module.Held()) return -1;
    ceiling += std::max(record.Plugin->GetLatencyCeiling(), record.Plugin->GetLatency());
  }
  return LatencyInForceFor(ceiling);
}

void ZAudioPluginListBase::ProcessUpdate() {
  try {
    ZAudioPluginModuleHost::ProcessUpdate();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString("ZAudioPluginListBase::ProcessUpdate"));
  }
}

template <class Run>
bool ZAudioPluginListBase::RunChain(float** inputs, float** outputs, int32_t count,
                                    bool skipBypassed, Run&& run) {
  const int32_t stride = GetChannelStride();
  const int32_t channels = std::min(ActiveChannelCount, stride);
  std::array<float*, kMaxChannelPointers> tableA{};
  std::array<float*, kMaxChannelPointers> tableB{};
  for (int32_t c = 0; c < stride; ++c) {
    tableA[static_cast<size_t>(c)] = outputs[c];
    tableB[static_cast<size_t>(c)] =
        c < channels ? scratch_.data() + static_cast<size_t>(c) * scratchLength_ : nullptr;
    float* side = GetInputBusCount() > 1 ? inputs[stride + c] : nullptr;
    tableA[static_cast<size_t>(stride + c)] = side;
    tableB[static_cast<size_t>(stride + c)] = side;
  }
  float** current = inputs;
  float** target = tableA.data();
  // One snapshot for the whole block: a new order from the editor never tears the chain.
  const ZItemOrder::Arrangement order = Order.Published();
  const int32_t modules = std::min(order.count, static_cast<int32_t>(Modules.size()));
  for (int32_t position = 0; position < modules; ++position) {
    const int32_t index = order.order[position];
    if (index >= static_cast<int32_t>(Modules.size())) continue;
    Processor& record = static_cast<Processor&>(RecordAt(index));
    if (!record.Enabled.IsOn()) continue;
    if (skipBypassed && record.Plugin->IsBypassOn()) continue;
    if (!run(index, record, current, target)) return false;
    current = target;
    target = target == tableA.data() ? tableB.data() : tableA.data();
  }
  if (current != tableA.data()) CopyChannels(current, outputs, count);
  return true;
}

void ZAudioPluginListBase::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  if (Modules.empty() || count > scratchLength_) {
    CopyChannels(inputs, outputs, count);
    return;
  }
  RunChain(inputs, outputs, count, false,
           [&](int32_t, Processor& record, float** in, float** out) {
             const bool bypassed = record.Plugin->IsBypassOn();
             if (!bypassed) record.MeasureInput(in, count, ActiveChannelCount);
             record.Plugin->ProcessBlock(in, out, count, GetPluginTransport());
             if (!bypassed) record.MeasureOutput(out, count, ActiveChannelCount);
             return true;
           });
}

int32_t ZAudioPluginListBase::ProcessModuleDirect(void* a, void* b, float** inputs,
                                                  float** outputs, int32_t count,
                                                  bool privateBuffers) {
  auto& context = *static_cast<ZHostContext*>(b);
  if (context.Serial != RoutingSerial.load(std::memory_order_acquire) ||
      context.Word56 != Order.Index.load(std::memory_order_relaxed))
    return 3;
  if (Modules.empty() || count > scratchLength_) {
    CopyChannels(inputs, outputs, count);
    return 0;
  }
  int32_t result = 0;
  RunChain(inputs, outputs, count, true,
           [&](int32_t index, Processor& record, float** in, float** out) {
             if (index >= context.Count) {
               result = 3;
               return false;
             }
             record.Plugin->UpdateTransport(GetPluginTransport());
             result = record.Plugin->ProcessChildLocked(a, &context.SubContext(index), in, out,
                                                        count, privateBuffers);
             return result != 3;
           });
  return result == 3 ? 3 : 0;
}

namespace {

void DestroyListContext(ZContextHeader& header) {
  ZProcessContexts::DestroySubContexts(reinterpret_cast<ZHostContext&>(header));
}

constexpr ZContextOperations kListContextOperations{&DestroyListContext,
                                                    &ZProcessContexts::ForwardSubContexts};

}  // namespace

int32_t ZAudioPluginListBase::BuildProcessContext(void* buffer) {
  const int32_t size = BuildHostContext(buffer, ZHostContext::kListOffsets, kListContextOperations);
  if (buffer != nullptr)
    static_cast<ZHostContext*>(buffer)->Word56 = Order.Index.load(std::memory_order_relaxed);
  return size;
}

void ZAudioPluginListBase::Store(ZStoreContext& context) {
  StoreModules(context);
  if (!context.IsStoring()) Order.SetCount(static_cast<int32_t>(Modules.size()));
  Order.Serialize(context, ZString("Order"));
}

void ZAudioPluginListBase::StoreModules(ZStoreContext& context) {
  PrepareLoad(context);
  ZXMLItem& element = *context.item;
  if (context.IsStoring()) {
    ZXMLItem* plugins = element.GetOrAddSubItem(ZString("Plugins"));
    plugins->Clear();
    for (int32_t i = 0; i < static_cast<int32_t>(Modules.size()); ++i)
      RecordAt(i).StoreSettings(ZStoreContext{ZStoreContext::kStoring,
                                              plugins->AddSubItem(ZString("Plugin"))});
    ZAudioPlugin::Store(context);
    return;
  }
  const auto load = [this, &element] {
    DeleteAllModules();
    const ZXMLItem* plugins = element.FindSubItem(ZString("Plugins"));
    for (ZXMLItem* plugin = plugins != nullptr ? plugins->FirstSubItem() : nullptr;
         plugin != nullptr; plugin = plugin->NextSibling()) {
      if (!SameText(plugin->GetName(), ZString("Plugin"))) continue;
      const ZModuleTypeEntry* type = FindStoredModuleType(*plugin);
      if (type == nullptr) continue;
      if (static_cast<int32_t>(Modules.size()) >= ZItemOrder::kCapacity) {
        ZDebugLog(ZString("A list holds at most 12 modules; the others were not loaded."));
        break;
      }
      CreateModule(*type, false).StoreSettings(ZStoreContext{0, plugin});
    }
  };
  LoadModuleSet(load, [this] { DeleteAllModules(); }, [] {});
  ZAudioPlugin::Store(context);
}

ZAudioPluginListBase::Processor::Processor(ZAudioPluginListBase& list,
                                           const ZModuleTypeEntry& type, const ZString& id)
    : ZModuleRecord(list, type, id), List(&list) {
  Enabled.OnChange.AddListener(this, &Processor::OnEnabledChanged);
  Plugin->LatencyChanged.AddListener(&list.LatencyChanged, &ZEvent<ZPluginEvent>::Forward);
}

void ZAudioPluginListBase::Processor::RegisterHostParameters(ZAudioPluginWithFX& plugin,
                                                             const ZString& prefix) {
  ZModuleRecord::RegisterHostParameters(plugin, prefix);
  plugin.AddParameter(&Enabled, prefix);
}

void ZAudioPluginListBase::Processor::OnEnabledChanged(ZParameterEvent*) {
  ZPluginEvent payload{nullptr, nullptr, nullptr};
  List->LatencyChanged.ExecuteImmediately(&payload);
}
