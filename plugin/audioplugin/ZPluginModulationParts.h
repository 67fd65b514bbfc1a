#pragma once
// The modulation sub-objects that a plug-in creates from its class properties: multiparameters,
// modulator sets, the arpeggiator, the parameter lock and the MIDI controller and note
// controller mappings. The plug-in base class only creates, lists, sets up and destroys them and
// asks them the few questions below; each kind is built by its own subsystem, which installs a
// creator here. A kind without a creator is not created, so a plug-in of this build has none of
// it.

#include <cstdint>
#include <memory>

class ZAudioPlugin;
class ZParameter;
class ZParameterBase;
struct ZStoreContext;

class ZPluginModulationPart {
 public:
  ZPluginModulationPart() = default;
  ZPluginModulationPart(const ZPluginModulationPart&) = delete;
  ZPluginModulationPart& operator=(const ZPluginModulationPart&) = delete;
  virtual ~ZPluginModulationPart() = default;

  // Prepares the part for the owner's processing rate.
  virtual void Setup() = 0;
  // A modulator set that is on and enabled computes an empty block, which primes its output
  // values; the other kinds do nothing.
  virtual void PrimeOutputs(int32_t /*channelCount*/) {}
  // Adds the part's parameters to the owner's host parameter list; identifiers from idOffset.
  virtual void AddHostParameters(int32_t idOffset) = 0;
  // Creates or drops the per-link parameters; true when the set changed.
  virtual bool RefreshHostParameters() = 0;
  // Empties the link list (before a settings load).
  virtual void ClearLinks() = 0;
  // Re-resolves every link's target from its stored name.
  virtual void ResolveTargets() = 0;
  // Whether a link (or the mapping) of the part drives the parameter.
  virtual bool Drives(const ZParameterBase* parameter) const = 0;
  // Clears the running state (the arpeggiator's steps, a mapping's target).
  virtual void Reset() = 0;
  // Destroys the part's editor controls (a multiparameter's); the other kinds have none.
  virtual void ClearControls() {}
  // The value parameter of a multiparameter; null for the other kinds.
  virtual ZParameter* GetValueParameter() { return nullptr; }

  // --- Per-block work [audio thread]; the kinds that have none keep these ---
  // A modulator set whose on switch is set and whose two disable flags are clear.
  virtual bool IsRunning() const { return false; }
  // A modulator set that is on and has at least one link: only then do the owner's sets get
  // per-block work. Asked on the thread that switches a set or replaces its links.
  virtual bool IsOnAndLinked() const { return false; }
  // A modulator set computes count samples from the inputs' first channelCount channels.
  virtual void ProcessBlock(float** /*inputs*/, int32_t /*count*/, int32_t /*channelCount*/) {}
  // A multiparameter that may move by itself at all (it has links and a speed, a switch time,
  // or is a trigger or a meter); only then is it asked BlockPasses.
  virtual bool MayNeedBlockWork() const { return false; }
  // The passes a part asks for this block: kAnimationPass (with kMeterPass) for a
  // multiparameter whose value moves by itself (a switch or trigger that the value crossed
  // starts moving here), kMeterPass for one that follows a level meter. The owner asks every
  // part in a block where one moved or a change was counted (NoteMultiParameterChange), and
  // keeps the answers while all rest.
  static constexpr uint8_t kAnimationPass = 1;
  static constexpr uint8_t kMeterPass = 2;
  virtual uint8_t BlockPasses() { return 0; }
  virtual bool IsMeterMode() const { return false; }
  virtual void UpdateMeter() {}
  virtual void Animate(int32_t /*count*/) {}
  // The arpeggiator moves count samples on.
  virtual void Process(int32_t /*count*/) {}
  // The arpeggiator's sequence is at its first step: a modulator set that follows it restarts
  // its phase.
  virtual void OnArpeggiatorRestart() {}
  // Clears what the owner's parameter clearing leaves stale; true when there was any.
  virtual bool ClearAndTest() { return false; }
  // [GUI thread] A modulator set refreshes what the editor shows of it.
  virtual void ProcessUpdate() {}

  // --- The settings document [main thread]; the kinds without a section keep these ---
  // A multiparameter in use, a modulator set with an active link: it gets an element.
  virtual bool NeedsStoring() const { return false; }
  // A multiparameter's or modulator set's element in two passes: the settings, then (after the
  // host parameter table was rebuilt) the parameters.
  virtual void StoreSettings(const ZStoreContext& /*context*/) {}
  virtual void StoreParameters(const ZStoreContext& /*context*/) {}
  // The arpeggiator's and the parameter lock's element.
  virtual void Store(const ZStoreContext& /*context*/) {}
  // A multiparameter forgets which multiparameters drive it; RegisterDrivers adds number to the
  // drivers of every multiparameter that one of this part's expression links refers to.
  virtual void ClearDrivers() {}
  virtual void RegisterDrivers(int32_t /*number*/) {}
  // The parameter lock keeps its targets' values across a store or load.
  virtual void RememberValues() {}
  virtual void RestoreValues() {}

  // --- A multiparameter's value in the compact host state ---
  virtual double GetCurrentValue() const { return 0.0; }
  // Whether a compact load sets this multiparameter (not a randomised trigger, and storable in
  // a host state or, with presetDocument, in a preset).
  virtual bool TakesCompactValue(bool /*presetDocument*/) const { return false; }
  // Clamps value to the range and makes it the target and the current value.
  virtual void ApplyCompactValue(double /*value*/) {}
  virtual bool ControlsMultiParameters() const { return false; }
  // Tells the value parameter's listeners and the editor the current value.
  virtual void AnnounceValue() {}
  // Pushes the value through the links to their targets.
  virtual void PropagateValue() {}
  // [main thread, under the store's locks] A motion under way (a glide, a switch's transition)
  // ends where it is heading, targets and all: a state saved now holds the value the user or
  // the host set, and the instance sounds as the state loads.
  virtual void SettleForStore() {}
};

namespace detail {
// The plug-in core's own parameter lock (ZParameterLock.cpp).
std::unique_ptr<ZPluginModulationPart> CreateParameterLock(ZAudioPlugin& owner, int32_t index);
// The framework's multiparameter (ZMultiParameter.cpp).
std::unique_ptr<ZPluginModulationPart> CreateMultiParameter(ZAudioPlugin& owner, int32_t index);
}  // namespace detail

struct ZPluginModulationFactory {
  using Creator = std::unique_ptr<ZPluginModulationPart> (*)(ZAudioPlugin& owner, int32_t index);

  Creator multiParameter = &detail::CreateMultiParameter;
  Creator modulatorSet = nullptr;
  Creator arpeggiator = nullptr;
  Creator parameterLock = &detail::CreateParameterLock;
  Creator controllerMapping = nullptr;
  Creator noteControllerMapping = nullptr;

  // The creators of the process; installed by the subsystems at start-up, before the first
  // plug-in is constructed. The parameter lock belongs to the plug-in core and is always there, and so is the framework's multiparameter.
  static ZPluginModulationFactory& Installed() noexcept;
};
