#pragma once
// ZAudioPluginModular: the container that runs other plug-ins as modules on a grid of lines
// (rows, the container's internal signal lines) and stages (columns). Each grid cell holds at
// most one module record; the records themselves are owned by Modules. Routing walks the grid
// stage by stage and builds what processing follows.
//
// Threads: modules are created, removed and routed on the loading or editing thread while that
// thread holds the root plug-in's locks (parameter list, processing, second, in that order);
// the audio thread only tries the processing lock and outputs silence while they are held.

#include <cstdint>
#include <vector>

#include "core/ZArray.h"
#include "plugin/containers/ZAudioPluginModuleHost.h"
#include "plugin/containers/ZLineBuffers.h"

class ZAudioPluginModular : public ZAudioPluginModuleHost {
 public:
  class Processor;

  struct GridPosition {
    int32_t Line;
    int32_t Stage;
  };

  // At most one mask bit a line.
  static constexpr int32_t kMaxLineCount = 64;

  // An empty registry, 6 lines by 16 stages.
  explicit ZAudioPluginModular(const ZPluginCreationContext& context);
  // The product's container: as above, then the product's module types are registered.
  ZAudioPluginModular(const ZPluginCreationContext& context, bool sideChain);
  ~ZAudioPluginModular() override;

  // The core's parameters, then LineEnabled and Grid sized to LineCount and StageCount.
  void CreateParameters() override;
  // The core's part, then every module goes.
  void Uninitialize() override;
  // Forgets the grid and destroys every module record; Latency and RoutingSerial stay.
  void RemoveAllModules();
  // Creates a module of the type in the cell (replacing the module there) under the root's
  // locks, with the root's automation muted meanwhile; the position lies inside the grid. The
  // routing is not rebuilt: the caller does that once after all modules exist.
  Processor& CreateModule(GridPosition position, const ZModuleTypeEntry& type);
  // base, a blank and the first number from 1 that no module's id equals (case ignored).
  ZString MakeUniqueModuleId(const ZString& base) const;
  // The first module whose id equals id (case ignored); throws ZException "Module with id {0}
  // has not been found." otherwise.
  Processor& FindModule(const ZString& id) const;
  // Rebuilds the routing under the root's processing and second locks, then announces a
  // latency change (outside the locks) when the latency moved.
  void RebuildRoutingLocked();

  // [set-up, locks held] The core's set-up, then each module's, the line buffers and the
  // routing.
  void Setup_Locked() override;
  int32_t GetLatency() const override { return Latency; }
  // [audio thread] Without module records every output bus is a copy of the input bus of its
  // number (silence beyond the inputs); with records but no routed module, silence.
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;

  int32_t StageCount = 16;
  // LineCount rows of StageCount cells; a cell points at a record of Modules or is null.
  std::vector<std::vector<Processor*>> Grid;
  // The per-line switches, 1 = on.
  ZArray<uint8_t, 6> LineEnabled;
  // The container's latency in samples, computed by routing.
  int32_t Latency = 0;
  ZLineBuffers LineBuffers;
  // The names of the container's input buses, as the routing offers them to the lines.
  std::vector<ZString> InputNames;

 protected:
  // The routing pass over the grid: every record takes its Enabled value as Active and
  // recomputes its line masks for its own line; the routing serial moves on. With setupAfter
  // the core's Setup follows. The caller holds the locks.
  void BuildRouting(bool setupAfter);

 private:
  void OnModuleEnabledChanged(ZParameterEvent* event);
  // Destroys record (found by pointer in Modules); the caller has cleared its cell.
  void DestroyRecord(const Processor* record);
};
