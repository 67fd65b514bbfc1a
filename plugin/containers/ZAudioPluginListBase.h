#pragma once
// ZAudioPluginListBase: the serial container. Its modules run one after another, each on the
// previous one's output, in the order that the "Order" parameter picks among all permutations
// of the modules (ZItemOrder, at most 12 modules). Every module sees the chain's signal on
// bus 0 and the container's side-chain input on bus 1.
//
// Threads: modules are created and deleted on the loading or editing thread under the root's
// locks (parameter list, processing, second); the audio thread only tries the processing lock.

#include <atomic>
#include <cstdint>
#include <vector>

#include "plugin/containers/ZAudioPluginModuleHost.h"
#include "plugin/containers/ZItemOrder.h"
#include "plugin/containers/ZItemOrderParameter.h"
#include "plugin/containers/ZModuleRecord.h"

class ZAudioPluginListBase : public ZAudioPluginModuleHost {
 public:
  class Processor;

  // Two input buses (main and side chain), meters on.
  explicit ZAudioPluginListBase(const ZPluginCreationContext& context);
  // The product's list container: as above, then the product's module types are registered.
  ZAudioPluginListBase(const ZPluginCreationContext& context, bool sideChain);
  ~ZAudioPluginListBase() override;

  // The core's parameters, then "Order" (0 to 12! - 1, offered to the host) bound to the
  // order's number; the order's lock becomes the container's second lock.
  void CreateParameters() override;
  // [set-up, locks held] The core's set-up, then the scratch half of the ping-pong.
  void Setup_Locked() override;

  // Creates a module of the type with a fresh id under the root's locks and appends it; with
  // undo, an undo step is kept first and the module set change is announced. Throws ZException
  // when the list is full (the order holds 12 modules).
  Processor& CreateModule(const ZModuleTypeEntry& type, bool undo);
  // Deletes every record.
  void DeleteAllModules();

  // "Plugins" with one "Plugin" per module in creation order, the core's keys, then "Order"
  // (written when not 0). A load never changes the document; problems go to the load report,
  // and a failure leaves the list empty.
  void Store(ZStoreContext& context) override;
  void StoreModules(ZStoreContext& context);

  // The core's host list, then the modules' ids to "Order" for its texts.
  void BuildHostParameterList() override;

  // [audio thread] The enabled modules in the published order, ping-pong between the outputs and the
  // container's own scratch buffers.
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;
  // [GUI thread] Exceptions end quietly.
  void ProcessUpdate() override;
  // The sum of the enabled modules' own latencies (bypassed ones count too).
  int32_t GetLatency() const override;
  // The sum of the enabled modules' ceilings (their own figures where they name none); -1 while
  // a module's set-up elsewhere holds its lock.
  int32_t GetLatencyCeiling() const override;

  // --- Processing contexts [audio thread] ---
  int32_t BuildProcessContext(void* buffer) override;
  // The context form of ProcessBasicPlugin: 3 when the context is stale, the order changed
  // since it was built, or a module refused it.
  int32_t ProcessModuleDirect(void* a, void* b, float** inputs, float** outputs, int32_t count,
                              bool privateBuffers) override;

  ZItemOrder Order;
  // Shown to hosts by the modules' ids, which each build of the host list gives it.
  ZItemOrderParameter OrderParameter;
  // A position in the order; outside 0 .. modules - 1 nothing is selected.
  int32_t SelectedPosition = 0;

 private:
  void OnOrderChanged(ZParameterEvent* event);
  // The chain over the enabled modules; run processes one module and returns false to stop.
  template <class Run>
  bool RunChain(float** inputs, float** outputs, int32_t count, bool skipBypassed, Run&& run);

  // c buffers of the largest block, the second half of the ping-pong.
  std::vector<float> scratch_;
  int32_t scratchLength_ = 0;
};

class ZAudioPluginListBase::Processor : public ZModuleRecord {
 public:
  // The base record; switching the module on or off announces a latency change of the list.
  Processor(ZAudioPluginListBase& list, const ZModuleTypeEntry& type, const ZString& id);

  // The meters, then Enabled.
  void RegisterHostParameters(ZAudioPluginWithFX& plugin, const ZString& prefix) override;

  ZAudioPluginListBase* List;
  // The module's latency as the list last read it: what the list counts while the module is
  // being set up on another thread.
  std::atomic<int32_t> LatencySeen{0};

 private:
  void OnEnabledChanged(ZParameterEvent* event);
};
