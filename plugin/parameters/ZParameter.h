#pragma once
// The root of the parameter family: every value that a plug-in, a module, a modulator or a macro
// control exposes to the host, the editor and stored documents.
//
// ZParameterBase reports a number through its virtual operations and carries six change events,
// the host entries that hear four of them, an owner, a storage key and a help text; ZParameter
// adds the display names, attachment slots, a colour and the attached editor control;
// ZSimpleParameter adds the per-block ramp of the processing-side value and the optional
// per-parameter modulation settings.
//
// Every change is told at once (OnChange, on the thread that made it) and once deferred
// (OnChangePosted, at most one pending per parameter, delivered by whoever drains the global
// pending-event queue: the GUI timer). Notification takes only the global event lock. Inside an
// audio block (ZAudioThreadScope) it never waits and never posts: a notification that would have
// to wait, and every deferred one, is parked and delivered by the next drain of an event queue;
// while a parameter has immediate notifications parked, its later ones join them, so their order
// holds.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>

#include "core/ZCompactString.h"
#include "core/ZEvent.h"
#include "core/ZParkedEventSource.h"
#include "core/ZString.h"
#include "io/ZXMLKey.h"
#include "plugin/parameters/ZParameterModulation.h"
#include "values/ZValue.h"

class ZGeneratorItemSource;
class ZIntParameter;
class ZNormalizedValue;
class ZOnOffParameter;
class ZParameterBase;
class ZParameterOwner;
class ZPresetSelectorParameter;
class ZSwitchParameter;

struct ZParameterEvent {
  ZEventQueue* queue;
  ZParameterBase* sender;
  void* data;
};

struct ZParameterNotifyEvent {
  ZEventQueue* queue;
  ZParameterBase* sender;
  void* data;
  int64_t datum;
};

// A parameter's events rarely have more than one listener (its host entries listen to none).
template <>
inline constexpr int32_t kZEventInlineListeners<ZParameterEvent> = 1;
template <>
inline constexpr int32_t kZEventInlineListeners<ZParameterNotifyEvent> = 1;

// The host list entries of a parameter, at every level of a rack, as one object that the
// parameter calls itself: listener records in its events would cost every hosted parameter a
// heap block per event. The plug-in base implements it.
class ZParameterHostEntries {
 public:
  virtual ~ZParameterHostEntries() = default;
  virtual void HearEdit(ZParameterEvent* payload) = 0;
  virtual void HearChangeRequest(ZParameterEvent* payload) = 0;
  virtual void HearAutomationRefresh(ZParameterEvent* payload) = 0;
  virtual void HearValueNotify(ZParameterNotifyEvent* payload) = 0;
};

// The editor control attached to a parameter, as far as the parameter drives it; the GUI's
// control base implements it.
class ZParameterControl {
 public:
  virtual void SetEnabled(bool enabled) = 0;
  virtual void SetVisible(bool visible) = 0;
  // The on state of a control that shows a switch; other controls ignore it.
  virtual void SetOnState(bool /*on*/) {}

 protected:
  ~ZParameterControl() = default;
};

class ZParameterBase : public ZEventLinks, public ZParkedEventSource {
 public:
  // Flags A.
  static constexpr uint8_t kImmediate = 0x02;
  static constexpr uint8_t kHostFirst = 0x10;
  static constexpr uint8_t kRequestOnly = 0x20;
  static constexpr uint8_t kResetOnChange = 0x40;
  // Flags B.
  static constexpr uint8_t kControlEnabled = 0x04;
  static constexpr uint8_t kStored = 0x80;
  // Flags C.
  static constexpr uint8_t kTakesPartInPresets = 0x01;
  static constexpr uint8_t kSendAutomation = 0x08;
  static constexpr uint8_t kHasModulation = 0x10;
  static constexpr uint8_t kAlternateName = 0x20;
  // Stored even at its default when its group is stored from a header that has it too.
  static constexpr uint8_t kAlwaysStoreInGroup = 0x40;
  static constexpr uint8_t kKeepLastKeyChar = 0x80;
  // Flags D.
  static constexpr uint8_t kKeepSecondLastKeyChar = 0x01;
  // A command switch: moving it starts an action; its value is no setting.
  static constexpr uint8_t kCommand = 0x02;
  // An output the host may read (a level meter): its value is no setting.
  static constexpr uint8_t kOutput = 0x04;

  // Kinds.
  static constexpr int32_t kKindNumber = 1;
  static constexpr int32_t kKindInteger = 2;
  static constexpr int32_t kKindChoice = 3;
  static constexpr int32_t kKindOnOff = 4;
  static constexpr int32_t kKindPresetSelector = 7;
  static constexpr int32_t kKindTabState = 8;

  ZParameterBase() = default;
  ~ZParameterBase() override;

  virtual int32_t GetKind() const { return kKindNumber; }
  virtual ZNormalizedValue* GetValueObject() { return nullptr; }
  virtual ZString GetHelpText() const { return helpText_.ToString(); }
  // Applies the normalized position to the processing side and fires OnChange at once.
  virtual void Changed(double normalized);
  // Moves the value and posts the change; true when the value changed.
  virtual bool SetNormalized(double normalized);
  virtual double GetAppliedNormalized() const { return GetNormalized(); }
  virtual double GetNormalized() const { return 0.0; }
  // The numbered value GetNormalized reads, for a parameter that stands for one (see
  // ZIndexedProxyParameter); a null source for a parameter with a value of its own.
  struct SourceItem {
    const ZGeneratorItemSource* source;
    int32_t index;
  };
  virtual SourceItem GetSourceItem() const { return {nullptr, 0}; }
  virtual void ApplyNow() {}
  virtual void ResetRamp() {}
  virtual double GetDefaultNormalized() const { return 0.5; }
  virtual int32_t GetStepCount() const { return 0; }
  virtual void Clamp() {}
  virtual void Update() {}
  virtual void Randomize() {}
  virtual bool ApplyGainFactor(double) { return false; }
  virtual ZParameterModulation* GetModulationObject() const { return nullptr; }
  virtual ZString GetName(bool) const { return {}; }
  virtual bool HasHostName() const { return false; }
  virtual void GetHostName(ZString& name, bool) const { name = ZString(); }
  virtual ZString GetValueText() const { return NormalizedToText(GetNormalized()); }
  // The unit hosts show beside the value; empty for most parameters.
  virtual ZString GetUnit() const { return {}; }
  // The base shows the position itself, with four decimals.
  virtual ZString NormalizedToText(double normalized) const;
  // Typed text as a normalized value; false, normalized untouched, when the text is not taken
  // (it spells no value of this parameter). The base reads a position 0..1.
  virtual bool ReadNormalizedText(const ZString& text, double& normalized) const;
  // The same, 0 for a text that is not taken.
  double TextToNormalized(const ZString& text) const {
    double normalized = 0.0;
    return ReadNormalizedText(text, normalized) ? normalized : 0.0;
  }
  virtual void Serialize(const ZStoreContext&, bool) {}

  // The deferred notification: under the global event lock, posts {null, this, null} to the
  // global queue when OnChangePosted has a listener and none of its payloads is pending.
  // Always true. The post carries no value (its listeners read the parameter), so normalized
  // is not used; the form without it spares a caller working one out.
  bool PostChanged(double normalized);
  bool PostChanged();
  // Joins value and processing side after a writer set the value: applies it (or, for a
  // request-only parameter, fires OnChangeRequest), fires OnEdit when edited, posts when post.
  void NotifyChanged(bool edited, bool force, bool post);

  int32_t GetVersion() const noexcept { return version_; }
  void SetVersion(int32_t version) noexcept { version_ = version; }
  uint8_t GetFlagsA() const noexcept { return flagsA_; }
  void SetFlagsA(uint8_t flags) noexcept { flagsA_ = flags; }
  uint8_t GetFlagsB() const noexcept { return flagsB_; }
  void SetFlagsB(uint8_t flags) noexcept { flagsB_ = flags; }
  uint8_t GetFlagsC() const noexcept { return flagsC_; }
  void SetFlagsC(uint8_t flags) noexcept { flagsC_ = flags; }
  uint8_t GetFlagsD() const noexcept { return flagsD_; }
  void SetFlagsD(uint8_t flags) noexcept { flagsD_ = flags; }
  bool IsStored() const noexcept { return (flagsB_ & kStored) != 0; }
  bool IsCommand() const noexcept { return (flagsD_ & kCommand) != 0; }
  bool IsOutput() const noexcept { return (flagsD_ & kOutput) != 0; }

  ZParameterOwner* GetOwner() const noexcept { return owner_; }
  void SetOwner(ZParameterOwner* owner) noexcept { owner_ = owner; }
  // The ring of linked parameters: walk it until the start comes back. Null when not linked.
  ZParameterBase* GetNextLinked() const noexcept { return nextLinked_; }
  void SetNextLinked(ZParameterBase* next) noexcept { nextLinked_ = next; }
  int32_t GetHostIndex() const noexcept { return hostIndex_; }
  void SetHostIndex(int32_t index) noexcept { hostIndex_ = index; }
  ZString GetKey() const { return key_.ToString(); }
  // The key's units, valid until it changes.
  detail::ZTextRef GetKeyRef() const noexcept { return key_.Ref(); }
  void SetKey(const ZString& key) { key_.Assign(key); }
  void SetHelpText(const ZString& text) { helpText_.Assign(text); }

  // Fire OnAutomationRefresh and OnValueNotify at once on this thread: the host entries hear
  // them first, then the events' listeners.
  void FireAutomationRefresh();
  void FireValueNotify(ZParameterNotifyEvent* payload);

  // The host list entries that hear this parameter's edits, change requests, automation
  // refreshes and value notices, before each event's own listeners; null until the first
  // entry connects. Both take the global event lock: lists are rebuilt while audio runs.
  ZParameterHostEntries* GetHostEntries() const;
  // Takes entries unless the parameter has some already; returns the ones it keeps.
  ZParameterHostEntries& InstallHostEntries(std::unique_ptr<ZParameterHostEntries> entries);

  ZEvent<ZParameterEvent> OnChangePosted;
  // Delivered at once only: their bodies carry no room for posts.
  detail::ZImmediateEvent<ZParameterEvent> OnChange;
  // The same, made by the first call: the host entries hear these without listening, and
  // hardly anything else listens.
  detail::ZImmediateEvent<ZParameterEvent>& OnEdit() { return OwnEvents().edit; }
  detail::ZImmediateEvent<ZParameterEvent>& OnChangeRequest() {
    return OwnEvents().changeRequest;
  }
  detail::ZImmediateEvent<ZParameterEvent>& OnAutomationRefresh() {
    return OwnEvents().automationRefresh;
  }
  detail::ZImmediateEvent<ZParameterNotifyEvent>& OnValueNotify() {
    return OwnEvents().valueNotify;
  }

 protected:
  // Fires the event of parkBit at once with {null, this, null}; inside an audio block it parks
  // the event instead when it cannot without waiting.
  void Fire(uint32_t parkBit);

 private:
  static constexpr uint32_t kParkedChange = 0x01;
  static constexpr uint32_t kParkedChangeRequest = 0x02;
  static constexpr uint32_t kParkedEdit = 0x04;
  static constexpr uint32_t kParkedPost = 0x08;
  static constexpr uint32_t kParkedImmediate = kParkedChange | kParkedChangeRequest | kParkedEdit;

  struct RarelyHeard {
    detail::ZImmediateEvent<ZParameterEvent> edit;
    detail::ZImmediateEvent<ZParameterEvent> changeRequest;
    detail::ZImmediateEvent<ZParameterEvent> automationRefresh;
    detail::ZImmediateEvent<ZParameterNotifyEvent> valueNotify;
  };
  // Made under the global event lock, under which a delivery reads them.
  RarelyHeard& OwnEvents();
  // One of the rarely heard events at once: the host entries hear it, then the event's
  // listeners, when either was made (both read under the global event lock).
  template <class T>
  void Tell(void (ZParameterHostEntries::*hear)(T*),
            detail::ZImmediateEvent<T> RarelyHeard::*event, T* payload);

  void DeliverParked(uint32_t bits) override;
  // The event of the park bit, its host entries' handler first.
  void Deliver(uint32_t parkBit);
  void PostNow();

  int32_t version_ = 0;
  uint8_t flagsA_ = 0xD8;
  uint8_t flagsB_ = 0x85;
  uint8_t flagsC_ = 0x4F;
  uint8_t flagsD_ = 0x00;
  ZParameterOwner* owner_ = nullptr;
  ZParameterBase* nextLinked_ = nullptr;
  ZCompactString key_;
  ZCompactString helpText_;
  std::unique_ptr<ZParameterHostEntries> hostEntries_;
  std::unique_ptr<RarelyHeard> rarelyHeard_;
  // Last: a parameter's own small fields fill the room after it.
  int32_t hostIndex_ = 0;
};

class ZParameter : public ZParameterBase {
 public:
  // Flags E.
  static constexpr uint8_t kControlVisible = 0x02;
  static constexpr uint8_t kStripKeyIndex = 0x10;

  static constexpr int32_t kAttachmentSlots = 8;
  struct AttachmentSlot {
    int32_t index = -1;
    int32_t kind = 0;
    ZValueAttachment* object = nullptr;
  };

  ZParameter() = default;
  ~ZParameter() override;

  ZString GetName(bool alternate) const override;
  virtual void DetachControl() { control_ = nullptr; }
  // Pushes enabled and visible to the attached control.
  virtual void RefreshControl();
  virtual void Refresh() { RefreshControl(); }
  virtual double GetBound() const { return 1.7e308; }
  // The level query: fills the two out-values for the selector (a parameter that gives a
  // product's output ceiling answers selector 1 with the ceiling in first); 0 in both here.
  virtual void GetLevel(int32_t /*selector*/, double& first, double& second, double /*factor*/) {
    first = 0.0;
    second = 0.0;
  }

  // Names the parameter and appends it to the owner's list. The key "~" keeps the earlier key
  // and turns storing off; an empty key means the name; an empty name changes neither.
  static void Register(ZParameter& parameter, ZParameterOwner* owner, const ZString& name,
                       const ZString& key, const ZString& helpText);
  void Register(ZParameterOwner* owner, const ZString& name, const ZString& key,
                const ZString& helpText) {
    Register(*this, owner, name, key, helpText);
  }

  // Set-up functions: each registers the parameter and puts its value, processing side and
  // option bits into their starting state; range, default and format are set before. Defined in
  // ZParameterSetup.h.
  //
  // Number parameters (any layout; with or without end text, logarithmic or not): immediate off,
  // low option bits cleared, last applied value and processing side at the default.
  template <class P>
  static void SetupSimple(P& parameter, ZParameterOwner* owner, const ZString& name,
                          const ZString& key, const ZString& helpText);
  template <class P>
  static void SetupBasic(P& parameter, ZParameterOwner* owner, const ZString& name,
                         const ZString& key, const ZString& helpText);
  template <class P>
  static void SetupBasic2(P& parameter, ZParameterOwner* owner, const ZString& name,
                          const ZString& key, const ZString& helpText);
  template <class P>
  static void SetupList(P& parameter, ZParameterOwner* owner, const ZString& name,
                        const ZString& key, const ZString& helpText);
  template <class P>
  static void Bind(P& parameter, ZParameterOwner* owner, const ZString& name, const ZString& key,
                   const ZString& helpText);
  // A panel header with an on/off state.
  static void Setup(ZPresetSelectorParameter& parameter, ZParameterOwner* owner,
                    const ZString& name, const ZString& key, const ZString& helpText, bool option,
                    bool state);
  // A panel header without a stored state.
  static void SetupText(ZPresetSelectorParameter& parameter, ZParameterOwner* owner,
                        const ZString& name, const ZString& key, const ZString& helpText,
                        bool option);
  static void SetupNamed(ZOnOffParameter& parameter, ZParameterOwner* owner, const ZString& name,
                         const ZString& key, const ZString& helpText, bool state,
                         int32_t argument, bool option);
  // A switch stored by its entry name.
  static void SetupWithFlag(ZSwitchParameter& parameter, ZParameterOwner* owner,
                            const ZString& name, const ZString& key, const ZString& helpText,
                            int32_t index);
  static void SetupList2(ZSwitchParameter& parameter, ZParameterOwner* owner, const ZString& name,
                         const ZString& key, const ZString& helpText, int32_t index);
  static void SetupEx(ZIntParameter& parameter, ZParameterOwner* owner, const ZString& name,
                      const ZString& key, const ZString& helpText, int32_t value);
  // Puts prefix and " - " before the name; a parameter without a short name keeps its old name
  // as the short name, so that the short name carries no prefix.
  static void AddNamePrefix(ZParameter& parameter, const ZString& prefix);

  // The attribute key: "#" (or the older "parameter") and the key; with stripIndex and
  // kStripKeyIndex, blanks and digits at the key's end are removed, and the kept last
  // characters are put back.
  ZString FormatName(bool hashForm, bool stripIndex) const;
  // The same text as a document key, built in one piece: a load looks one up for every stored
  // setting.
  ZXMLKey FormatKey(bool hashForm, bool stripIndex) const;

  ZString GetDisplayName() const { return name_.ToString(); }
  void SetName(const ZString& name) { name_.Assign(name); }
  ZString GetSecondName() const { return secondName_.ToString(); }
  void SetSecondName(const ZString& name) { secondName_.Assign(name); }
  uint8_t GetFlagsE() const noexcept { return flagsE_.load(std::memory_order_relaxed); }
  void SetFlagsE(uint8_t flags) noexcept { flagsE_.store(flags, std::memory_order_relaxed); }
  uint8_t GetStyle(int32_t index) const noexcept { return style_[index]; }
  void SetStyle(int32_t index, uint8_t style) noexcept { style_[index] = style; }
  int32_t GetWidth() const noexcept { return width_; }
  void SetWidth(int32_t width) noexcept { width_ = width; }
  uint32_t GetColour() const noexcept { return colour_; }
  void SetColour(uint32_t colour) noexcept { colour_ = colour; }
  ZParameterControl* GetControl() const noexcept { return control_; }
  void AttachControl(ZParameterControl* control) noexcept { control_ = control; }

  const AttachmentSlot& GetAttachmentSlot(int32_t slot) const;
  // Fills a slot, emptying it first (an owned object, kind 2, is deleted).
  void SetAttachmentSlot(int32_t slot, int32_t index, ZValueAttachment* object, int32_t kind);
  void ClearAttachmentSlot(int32_t slot) noexcept;

 private:
  // FormatName's units into out when they fit in room; returns how many there are.
  int32_t FormatNameUnits(bool hashForm, bool stripIndex, char16_t* out, int32_t room) const;

  // First, in the room the base leaves after its last field: an instance holds thousands of
  // parameters. A module's GUI set-up shows and hides its controls here while a host's store,
  // which takes no lock, reads the name bits on its own thread.
  std::atomic<uint8_t> flagsE_{0x5E};
  uint8_t style_[3] = {0, 0, 1};
  int32_t width_ = 100;
  uint32_t colour_ = 0x00808080;
  ZCompactString name_;
  ZCompactString secondName_;
  // Made by the first fill: an instance holds thousands of parameters and few fill a slot.
  std::unique_ptr<std::array<AttachmentSlot, kAttachmentSlots>> slots_;
  ZParameterControl* control_ = nullptr;
};

class ZSimpleParameter : public ZParameter {
 public:
  ZSimpleParameter() = default;
  ~ZSimpleParameter() override;

  double GetBound() const override { return bound_; }
  void SetBound(double bound) noexcept { bound_ = bound; }
  ZParameterModulation* GetModulationObject() const override { return modulation_.get(); }
  // Turns the move since the last block into a linear gain ramp; the plain parameter has none:
  // start = step = 0, false.
  virtual bool ComputeGainRamp(int32_t count, double& start, double& step, double scale);
  // The processing-side number and the one the last block ended on, for the operations that
  // ramp a value themselves (pan, mix, width); the plain parameter has neither.
  virtual double GetProcessingNumber() const { return 0.0; }
  virtual double GetLastAppliedNumber() const { return 0.0; }
  virtual void SetLastAppliedNumber(double) {}

  // Creates the modulation settings on first use (through the installed factory); later calls
  // do nothing.
  void GetModulation(ZModulationContext* context);
  // Stores or loads the modulation settings under the sub-item "MOD" + key; an item left empty is
  // removed again.
  void StoreModulation(const ZStoreContext& context, const ZString& key);

  // Fills out[0..count) with the value in its own units for each sample of the block: the ramp
  // from ramp start to ramp end (a constant below a step of 1e-10 in normalized units), plus the
  // modulation when the modulation path is active. [audio thread] No allocation, no lock.
  void ComputeBlockRamp(ZModulationContext* context, int32_t count, float* out);
  // The samples [offset, offset + length) of that block of count samples, for callers that work
  // through a long block in pieces; the modulation is asked for the piece.
  void ComputeBlockRamp(ZModulationContext* context, int32_t count, int32_t offset, int32_t length,
                        float* out);

  // Modulated per sample: it has modulation settings and is not held to block rate.
  bool IsModulatedPerSample() const noexcept {
    return modulation_ != nullptr && !IsModulationHeld();
  }
  // [audio thread] The value in its own units at the start of a block of count samples, moved
  // by the block's modulation while the modulation path is active; else the processing value.
  double GetModulatedValue(ZModulationContext* context, int32_t count);
  // [audio thread] values[0..count): the ramp from the block's start to its end value (a
  // constant below a step of 1e-10 in normalized units) plus the per-sample modulation while the
  // modulation path is active, in the parameter's own units.
  void ComputeValueRamp(ZModulationContext* context, int32_t count, double* values) {
    ComputeValueRamp(context, count, 0, count, values);
  }
  void ComputeValueRamp(ZModulationContext* context, int32_t count, int32_t offset, int32_t length,
                        double* values);
  // [audio thread] values[0..count): the block's move from its start to its end value on the
  // logarithmic scale of the range (values below the minimum taken as the minimum), reaching the
  // end value one step after the block, plus the per-sample modulation while the modulation path
  // is active. A range that has no logarithmic scale (minimum not above 0, maximum not above the
  // minimum) ramps as ComputeValueRamp does.
  void FillLogRamp(ZModulationContext* context, int32_t count, double* values) {
    FillLogRamp(context, count, 0, count, values);
  }
  // The samples [offset, offset + length) of that block of count samples; the modulation is
  // asked for the piece.
  void FillLogRamp(ZModulationContext* context, int32_t count, int32_t offset, int32_t length,
                   double* values);

  // [any thread] The per-block flags and the ramp.
  bool IsSmoothing() const noexcept { return smoothing_.load(std::memory_order_relaxed) != 0; }
  void SetSmoothing(bool on) noexcept { smoothing_.store(on, std::memory_order_relaxed); }
  bool IsModulated() const noexcept { return modulated_.load(std::memory_order_relaxed) != 0; }
  void SetModulated(bool on) noexcept { modulated_.store(on, std::memory_order_relaxed); }
  bool IsModulationHeld() const noexcept { return held_.load(std::memory_order_relaxed) != 0; }
  void SetModulationHeld(bool on) noexcept { held_.store(on, std::memory_order_relaxed); }
  double GetRampStart() const noexcept { return rampStart_.load(std::memory_order_relaxed); }
  double GetRampEnd() const noexcept { return rampEnd_.load(std::memory_order_relaxed); }
  void SetRamp(double start, double end) noexcept {
    rampStart_.store(start, std::memory_order_relaxed);
    rampEnd_.store(end, std::memory_order_relaxed);
  }

 protected:
  void SetRampStart(double start) noexcept { rampStart_.store(start, std::memory_order_relaxed); }
  // The value's map between the parameter's units and normalized positions, for the block ramp;
  // identity for a parameter without a value.
  virtual double UnitsToNormalized(double units) const { return units; }
  virtual void NormalizedToUnits(float*, int32_t) const {}
  virtual void NormalizedToUnits(double*, int32_t) const {}
  // The range of the value in its own units; false for a parameter without a value.
  virtual bool GetUnitRange(double& /*minimum*/, double& /*maximum*/) const { return false; }

 private:
  std::atomic<uint8_t> smoothing_{0};
  std::atomic<uint8_t> modulated_{0};
  std::atomic<uint8_t> held_{0};
  std::atomic<double> rampStart_{0.0};
  std::atomic<double> rampEnd_{0.0};
  double bound_ = 1.7e308;
  std::unique_ptr<ZParameterModulation> modulation_;
};
