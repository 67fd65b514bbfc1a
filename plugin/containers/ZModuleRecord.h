#pragma once
// ZModuleRecord: one module inside a container. The record owns the module plug-in and carries
// the module's names, its "Enabled" switch and six meters; the containers derive their own
// record kinds from it (the modular container's ZAudioPluginModular::Processor).
//
// Life: built by the container under its locks (the module plug-in is made by the type's
// factory and attached to the container as its child), then moved into the container's
// Modules, which owns it. Destruction uninitialises the module plug-in, destroys the meters and
// the switch, destroys the module plug-in and finally leaves every event the record listens to.

#include <cstdint>
#include <memory>

#include "core/ZEvent.h"
#include "core/ZParkedEventSource.h"
#include "core/ZString.h"
#include "plugin/audioplugin/ZAudioPluginWithFX.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"

class ZAudioPluginModuleHost;
struct ZModuleTypeEntry;

class ZModuleRecord : public ZAudioPluginWithFX::Slot,
                      public ZEventLinks,
                      private ZParkedEventSource {
 public:
  // Makes the module plug-in through the type's factory in the owner's creation context and
  // attaches it to the owner; the caller appends the record to the owner's Modules. A factory
  // that throws leaves nothing behind.
  ZModuleRecord(ZAudioPluginModuleHost& owner, const ZModuleTypeEntry& type, const ZString& id);
  ~ZModuleRecord() override;

  ZAudioPlugin& GetModule() override { return *Plugin; }
  // The prefix of the module's host parameters: its id.
  ZString GetName() const override { return Id; }
  bool IsEnabled() const override { return Enabled.IsOn(); }
  // The container's processing settings (rate, block size, channels) to the module, which is
  // then set up.
  void SetupChild() override;
  // The meters, with the prefix, to the host list that plugin builds; nothing for a MIDI-only
  // container or while the owner's meters are off.
  void RegisterHostParameters(ZAudioPluginWithFX& plugin, const ZString& prefix) override;
  // True unless the module is MIDI-only.
  bool IsActive() const override;
  // The module was renamed: marked, and the container's editor refreshes its values.
  virtual void OnModuleChanged(ZPluginEvent* event);

  // "Name", "FullName", "Enabled", then StorePluginSettings. A load never changes the element.
  virtual void StoreSettings(const ZStoreContext& context);
  // "Renamed" and the module plug-in's whole state in "PluginSettings" (left out when empty).
  // What the module plug-in throws stays there; it reaches the load report.
  void StorePluginSettings(const ZStoreContext& context);

  // [audio thread] The module's level detector and gain-reduction signals (the container's
  // ReceiveLevelSignals and ReceiveGainSignals).
  void UpdatePeakMeter(double peak, int32_t samples) override;
  void UpdateGainReductionMeter(double gain, int32_t samples) override;

  // [audio thread] The peak of a block before and after the module: the linear meter takes its
  // square root, the dB meter its level. Nothing without channels or while the owner's meters
  // are off. The four meters' posts leave once per block, with the output's measure, which
  // takes the peak that the module's block limit found unless `rewritten` (the container wrote
  // the outputs since).
  void MeasureInput(const float* const* channels, int32_t count, int32_t channelCount);
  void MeasureOutput(const float* const* channels, int32_t count, int32_t channelCount,
                     bool rewritten = false);

  ZAudioPluginModuleHost* Owner;
  // The registry entry the module was made from.
  const ZModuleTypeEntry* TypeEntry;
  std::unique_ptr<ZAudioPlugin> Plugin;
  // The type's short name, replaced by Name whenever the settings are loaded or stored.
  ZString LoadedName;
  // The module's identity inside its container ("FullName" in the settings).
  ZString Id;
  // The registry type name ("Name" in the settings).
  ZString Name;
  bool Renamed = false;
  ZOnOffParameter Enabled;
  ZNumberParameter MeterIn;
  ZNumberParameter MeterInDb;
  ZNumberParameter MeterOut;
  ZNumberParameter MeterOutDb;
  ZNumberParameter MeterGainReduction;
  ZNumberParameter MeterLevelDetector;

 private:
  void SetupMeters();
  // Moves the pair of meters whose bits begin at firstBit to the channels' peak (scanned unless
  // `known` is above 0); their posts join meterPosts_.
  void Measure(int32_t firstBit, const float* const* channels, int32_t count,
               int32_t channelCount, float known);
  bool MetersEnabled() const;
  // The meters that Measure moves, in the order of their post bits.
  ZNumberParameter* MeasuredMeter(int32_t bit);
  // Posts the measured meters whose bits are set.
  void DeliverParked(uint32_t bits) override;

  // [audio thread] The measured meters moved since the last park: one park per block rather
  // than one per meter.
  uint32_t meterPosts_ = 0;
};
