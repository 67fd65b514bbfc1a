#pragma once
// Tempo synchronisation of an oscillator: the sync parameters (Length, Type, Phase, Count and
// Modify) reduced to one rate in cycles per whole note, and the host's tempo and position turned
// into a phase increment per sample and an absolute phase. The LFO and the modulation modules
// embed one; they read its results only while its "Synchronization" switch is on.

#include <atomic>
#include <cstdint>

#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"

class ZParameterOwner;
struct ZStoreContext;
struct ZTransportInfo;

// The switch and key suffix every sync block shares.
class ZSyncSettingsBase {
 public:
  ZSyncSettingsBase();
  virtual ~ZSyncSettingsBase() = default;
  ZSyncSettingsBase(const ZSyncSettingsBase&) = delete;
  ZSyncSettingsBase& operator=(const ZSyncSettingsBase&) = delete;

  // Registers the switch "Synchronization" (key "sync"), both followed by the key suffix, with
  // the owner when one is given.
  void CreateParameters(ZParameterOwner* owner);
  // The switch as the head of the sync panel: name, key, help text, short caption "Sync" and
  // the panel colour.
  void SetupPanel(ZParameterOwner* owner);

  // [any thread]
  bool IsEnabled() const { return Enable.IsOn(); }
  // -1 until the first UpdateLength.
  double GetRate() const { return rate_.load(std::memory_order_relaxed); }
  // How the editor lays out the sync panel: 2 or 3 controls a row.
  int32_t GetPanelLayout() const { return panelLayout_; }

  // Appended to every key of the block, and after a blank to the switch's name.
  ZString KeySuffix;
  // Put before every key of the block (an owner with several sync blocks keeps them apart).
  ZString KeyPrefix;
  ZOnOffParameter Enable;

 protected:
  ZString Keyed(const char* key) const;
  void SetRate(double rate) { rate_.store(rate, std::memory_order_relaxed); }
  void SetPanelLayout(int32_t layout) { panelLayout_ = layout; }

 private:
  std::atomic<bool> enabled_{false};
  std::atomic<double> rate_{-1.0};
  int32_t panelLayout_ = 2;
};

class ZSyncSettings : public ZSyncSettingsBase {
 public:
  // Option bits.
  static constexpr uint8_t kHasPhase = 0x01;
  // Count exists since version 110300 (kCountEarly) or 160900 (kCountLate).
  static constexpr uint8_t kCountEarly = 0x02;
  static constexpr uint8_t kCountLate = 0x04;
  static constexpr uint8_t kHasModify = 0x08;
  // Length shows the labels one octave shorter for the same rates.
  static constexpr uint8_t kAlternativeLabels = 0x10;

  static constexpr int32_t kLengthCount = 15;
  static constexpr int32_t kTypeCount = 4;

  ZSyncSettings();

  // Owners set these before CreateParameters.
  uint8_t Options = kHasPhase | kCountLate;

  // Registers the switch, then Length, Type and, by the options, Phase, Modify and Count, with
  // the owner when one is given.
  void CreateParameters(ZParameterOwner* owner);
  // [audio thread] rate = Length's value x Type's factor / Count / Modify, in cycles per whole
  // note.
  virtual void UpdateLength();
  // Phase's processing value with kHasPhase, else 0.
  virtual double GetPhaseOffset() const;
  // [audio thread] With sync on and a tempo known, increment = tempo x rate / (sampleRate x 240)
  // cycles per sample; with a position known too, phase = offset + position / 4 x rate cycles,
  // not wrapped. What cannot be known is left as it was.
  void PhaseAt(const ZTransportInfo& transport, double& phase, double& increment,
               double sampleRate) const;
  // The block's keys in the owner's item: "Enabled", "Length" (index - 7), "Type", "Phase",
  // "Count" and "Modify", each left out at the value a missing key loads. Loading ends with
  // UpdateLength.
  void Store(const ZStoreContext& context);

  // Cycles per whole note of a Length index.
  static double LengthValue(int32_t index);
  bool HasCount() const { return (Options & (kCountEarly | kCountLate)) != 0; }

  ZSwitchParameter Length;
  ZSwitchParameter Type;
  ZNumberParameter Phase;
  ZIntParameter Count;
  ZNumberParameter Modify;
};
