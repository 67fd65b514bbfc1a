#pragma once
// ZMultiParameter: a macro control of a plug-in. One value from 0 to 1 that it pushes through its
// links into any number of target parameters of the same plug-in: directly, gliding at a set
// speed, as a switch or trigger with a timed transition, by blending per-link bank values (also
// as an XY pad with its successor), or, as a meter, following its first target instead. It keeps
// its settings in the plug-in's settings document and its value in presets.
//
// Threads: the value may change on any thread (host automation, the editor, the audio thread
// when another multiparameter drives it); each change propagates on the thread that made it.
// One propagation of a multiparameter runs at a time: a second one from another thread marks a
// re-run that the running one performs when it ends, and a call that re-enters on the same thread
// (a cycle through links or dependents) is dropped. The per-block motion runs on the audio thread
// and never waits for a lock. Settings and links are loaded on the main thread under the
// plug-in's locks. Lock order: the plug-in's second lock, the source's lock, a link's expression
// lock; the dependents lock only after those are released.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/ZString.h"
#include "platform/CriticalSection.h"
#include "plugin/audioplugin/ZPluginModulationParts.h"
#include "plugin/multiparameters/ZMultiParameterControls.h"
#include "plugin/multiparameters/ZMultiParameterLink.h"
#include "plugin/multiparameters/ZMultiParameterMeterDisplay.h"
#include "plugin/multiparameters/ZMultiParameterValue.h"
#include "plugin/parameters/ZCountParameter.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"
#include "plugin/parameters/ZParameterLinkOwner.h"

class ZAudioPlugin;
class ZMultiParameterOrderControl;
class ZValueExpression;
class ZXMLItem;

class ZMultiParameter : public ZParameterLinkOwner, public ZPluginModulationPart {
 public:
  static constexpr int32_t kModeNormal = 0;
  static constexpr int32_t kModeSwitch = 1;
  static constexpr int32_t kModeTrigger = 2;
  static constexpr int32_t kModeBanks = 3;
  static constexpr int32_t kModeMeter = 4;
  // Editor modes: the bank-selector styles run from "Check-boxes" to "Selector (big)".
  static constexpr int32_t kEditorModeCheckBoxes = 9;
  static constexpr int32_t kEditorModeSelectorBig = 15;
  static constexpr int32_t kEditorModeTitleEnable = 17;
  static constexpr int32_t kEditorModeSpacer = 22;
  static constexpr int32_t kEditorModeMeterDownHorizontal = 25;
  static constexpr int32_t kEditorModeMeterDown = 27;
  static constexpr int32_t kEditorModeOrder = 31;
  static constexpr int32_t kEditorModeOrderBig = 32;
  // Value modes: how the value is shown and read.
  static constexpr int32_t kValuePercents = 0;
  static constexpr int32_t kValueSignedPercents = 1;
  static constexpr int32_t kValueFirstParameter = 2;
  static constexpr int32_t kValueBankName = 3;
  static constexpr int32_t kValueBankNamesWithPercents = 4;
  static constexpr int32_t kValueBankInterpolated = 5;
  static constexpr int32_t kValueBankInterpolatedLog = 6;
  static constexpr int32_t kValueBankNumber = 7;
  static constexpr int32_t kValueBankNumberAndName = 8;
  static constexpr int32_t kValueExpression = 9;
  // No colour: red, green and blue 128 with alpha 0.
  static constexpr uint32_t kNoColor = 0x00808080u;

  ZMultiParameter(ZAudioPlugin& owner, int32_t index);
  ~ZMultiParameter() override;

  // --- State ---
  // Every field back to its default; the links are deleted.
  void Reset() override;
  // Names the value parameter "Param " + index + 1.
  void SetDefaultName();
  // In use: a name, a "Spacer" or a meter, dependents, or an enabled link.
  bool HasContent() const;
  // Every link gets the plug-in and the lock; the value parameter's interpolation and immediate
  // bits follow the targets.
  void AttachLinks() override;
  bool UpdateRangeParameters() override;
  // The motion state agrees with the current value: no glide, no transition.
  void SnapToValue();
  void PrepareForProcessing() { SnapToValue(); }
  // A random value (slight: at most 0.1 away), propagated at once; only when GUIRandomizable.
  void Randomize(bool slight);
  // The value in a preset element: attribute index + 1, the stepped normalised value with 10
  // significant digits (%.10g).
  void StoreToPreset(ZXMLItem& element) const;
  // The value from a preset element (DefaultValue when the attribute is missing), propagated
  // unless this is a randomizing trigger. values, when given, receives the normalised value at
  // position index.
  void LoadFromPreset(const ZXMLItem& element, double* values);
  // The links from a preset node (see the base), under the plug-in's second lock; the
  // replacement log is shown afterwards and a loaded preset propagates.
  bool LoadPreset(const ZXMLItem& node) override;
  ZString GetGroupTag() const;
  void ResetBanks();
  void ResizeBankNames();

  // --- Dependents: the multiparameters whose link formulas read this one ---
  bool AddDependent(int32_t index);
  void RemoveDependent(int32_t index);
  void ClearDependents();
  std::vector<int32_t> GetDependents() const;

  // --- Propagation ---
  // Pushes the source value through the enabled links into their targets; afterwards the
  // dependents propagate. notify: also fire the value parameter's change. immediate: skip a
  // pending glide. False when the call was dropped or deferred, or for a meter or a disabled
  // multiparameter.
  bool PropagateValue(bool notify, bool immediate);
  // One link's bank value at bank position lower + fraction (nearest without interpolation).
  double BankValue(ZMultiParameterLink& link, int32_t lower, double fraction, int32_t nearest);
  double BankValueAt(ZMultiParameterLink& link, double x);
  // x through the first link's shape and range, without its formula; x in Banks mode. At least
  // one link must exist.
  double MapThroughFirstLink(double x);

  // --- Motion [audio thread] ---
  // Whether the plug-in's multiparameter makes per-block work possible at all.
  bool MayMove() const;
  // Starts a switch or trigger transition when the value crossed to the other side; whether
  // Advance has work this block.
  bool NeedsBlockWork();
  void Advance(int32_t sampleCount);
  void ProcessMeter();

  // --- Value texts [editor and host threads] ---
  // The text of value b in the value mode; "Off" at an end or the origin when so set; "Off" or
  // "On" for a switch whose mode shows percentages. A conversion that comes back into itself
  // (through a linked parameter's text) gives the percent text.
  ZString ValueToText(double b);
  // A switch in the plain percent mode: it shows and reads "Off" and "On".
  bool ShowsSwitchStates() const;
  // The value that a typed text stands for, unclamped; 0 for a conversion that comes back into
  // itself; NaN for a text that spells no number where the mode reads a number.
  double TextToValue(const ZString& text);

  // --- Editor and host hooks ---
  // A stepped control suits it: a switch, a trigger, or banks shown as a bank selector.
  bool IsContinuous() const;
  // The value parameter's step count (ZMultiParameterValue::GetStepCount).
  int32_t ValueStepCount() const;
  // The help text from Info, as markup: an Info with markup as it is, else its line breaks as
  // "<p>"; a leading "#" names a text of the library's dictionary; the order styles show only
  // what follows their items.
  ZString GetHelpText() const;

  // --- Editor controls [GUI thread] (ZMultiParameterControls.cpp) ---
  // Forgets the controls, the selection record and the title-enable source; deletes the
  // selector's entries.
  void ClearControls() override;
  // Enables, shows or hides the controls from this multiparameter's state and the plug-in's, and
  // moves the selector to the value; relayouts the editor when a visibility changed.
  void UpdateControls();
  static void UpdateAllControls(ZAudioPlugin& plugin);
  // Points every multiparameter of a "Title enable button"'s group at it: the neighbours on both
  // sides up to the first named one of another group.
  static void AssignTitleEnableSources(ZAudioPlugin& plugin);
  // The Trigger button: a value change and its transition, or, for a randomizer with no switch
  // time, a randomizing pulse recorded as one undo step. "Could not acquire lock." passes on.
  void OnButtonPressed();
  // The selector's index as the value.
  void OnSelectorChanged();
  // For a value list of entries entries (BuildValueList's): the entry the value selects, and
  // the value (propagated, not posted) of entry index.
  int32_t SelectedEntry(int32_t entries) const;
  void SelectEntry(int32_t index, int32_t entries);
  // The entries of a list or selector control, once per item list: the step texts (at least
  // two), or one per bank (numbers, or names, "~" names as markup). Makes the selection record,
  // at the value's index, in place; with items already there the record in place is kept.
  ZSelectionRecord* BuildValueList(std::vector<std::unique_ptr<ZSelectorItem>>& items,
                                   ZSelectionRecord*& place);
  // The list value of a menu (the selection record over SelectorItems); created: it was made
  // now, and the caller owns it.
  ZNormalizedValue* GetMenuValue(bool& created);
  // The entry chosen in the menu as the value, then the controls.
  void OnStepChosen();
  // Items, colours, item switches and help text of an order control from Info; false for an
  // empty Info. At most ZMultiParameterOrderControl::kMaxItems items are taken.
  bool FillOrderControl(ZMultiParameterOrderControl& control);
  // Listener of the posted changes of Enabled, Visible and Value, and of Bypass with HideOnBypass.
  void OnControlStateChanged(ZParameterEvent*) { UpdateControls(); }
  // The value as the controls show it: 0 for an empty range, snapped to the step grid.
  double EditorNormalizedValue() const;

  // --- The settings document ---
  void StoreSettings(const ZStoreContext& context) override;
  // The links as "Parameter" sub-elements; a load ends with SnapToValue.
  void StoreParameters(const ZStoreContext& context) override;

 protected:
  // The links with their bank values.
  void SerializeLinks(const ZStoreContext& context, ZParameterLinkList& list) override;

 public:

  // --- ZPluginModulationPart ---
  void Setup() override { PrepareForProcessing(); }
  // The value parameter, then with the group "MultiParameters - " + its name, Enabled and
  // Visible and, with the plug-in's extended option, the range parameters of the banks, Switch
  // time, Speed and Step count, each with the version since which hosts know it.
  void AddHostParameters(int32_t idOffset) override;
  bool RefreshHostParameters() override { return UpdateRangeParameters(); }
  void ClearLinks() override;
  void ResolveTargets() override;
  bool Drives(const ZParameterBase* parameter) const override;
  ZParameter* GetValueParameter() override { return &Value; }
  bool MayNeedBlockWork() const override { return MayMove(); }
  // Whether a switch or trigger has a transition to run.
  bool NeedsAnimation() { return NeedsBlockWork(); }
  uint8_t BlockPasses() override {
    const uint8_t moving = NeedsAnimation() ? kAnimationPass | kMeterPass : 0;
    // Mode read here, not through the virtual IsMeterMode: the parts are asked all at once.
    return moving | (Mode == kModeMeter ? kMeterPass : 0);
  }
  bool IsMeterMode() const override { return Mode == kModeMeter; }
  // Inline: the meter pass asks every part, and most are no meters.
  void UpdateMeter() override {
    if (Mode == kModeMeter) ProcessMeter();
  }
  void Animate(int32_t count) override { Advance(count); }
  bool NeedsStoring() const override { return HasContent(); }
  void ClearDrivers() override { ClearDependents(); }
  void RegisterDrivers(int32_t number) override;
  double GetCurrentValue() const override { return Value.Current(); }
  bool TakesCompactValue(bool presetDocument) const override;
  void ApplyCompactValue(double value) override;
  bool ControlsMultiParameters() const override { return ControlsMPs; }
  void AnnounceValue() override { Value.NotifyChanged(false, false, true); }
  void PropagateValue() override { PropagateValue(false, true); }
  void SettleForStore() override;

  int32_t GetIndex() const noexcept { return index_; }
  int32_t GetMode() const noexcept { return Mode; }
  int32_t GetBankCount() const noexcept { return BankCount; }
  // Banks are kept from 1 to ZMultiParameterLink::kMaxBanks.
  void SetBankCount(int32_t count);
  ZMultiParameterLink& LinkAt(int32_t position) const {
    return static_cast<ZMultiParameterLink&>(*GetLinks()[position]);
  }
  double GetGlidePosition() const noexcept { return glide_.load(std::memory_order_relaxed); }
  double GetTransitionPosition() const noexcept {
    return transitionPosition_.load(std::memory_order_relaxed);
  }
  bool IsTransitionRunning() const noexcept {
    return transitionRunning_.load(std::memory_order_relaxed);
  }
  ZAudioPlugin& GetOwner() const noexcept { return owner_; }

  // What the per-block questions read stands first, in the line of the part's table pointer:
  // the plug-in asks its multiparameters in every block where one moves or has changed. A new
  // mode counts as a change (ZAudioPlugin::NoteMultiParameterChange).
  int32_t Mode = kModeNormal;

 private:
  // A state the per-block question reads. A store may set the part moving, so each one counts
  // as a change for the owner's blocks (ZAudioPlugin::MultiParameterChanges).
  template <class T>
  class MotionCell {
   public:
    MotionCell(T value, std::atomic<uint32_t>& changes) noexcept
        : value_(value), changes_(changes) {}
    T load(std::memory_order order = std::memory_order_seq_cst) const noexcept {
      return value_.load(order);
    }
    void store(T value) noexcept {
      value_.store(value);
      changes_.fetch_add(1, std::memory_order_release);
    }
    T exchange(T value) noexcept {
      const T old = value_.exchange(value);
      changes_.fetch_add(1, std::memory_order_release);
      return old;
    }

   private:
    std::atomic<T> value_;
    std::atomic<uint32_t>& changes_;
  };
  // An audio-thread pass found a lock taken; the next block propagates again.
  MotionCell<bool> retry_;
  MotionCell<bool> transitionRunning_;
  MotionCell<double> glide_;
  MotionCell<double> transitionPosition_;
  MotionCell<double> transitionDirection_;

 public:
  // --- Settings (the names of the settings document) ---
  ZString Name;
  ZString Group;
  ZString Info;
  int32_t GUIEditorMode2 = 0;
  int32_t GUIPanelType = 0;
  bool GUISameRow = false;
  bool GUISeparateCollapse = false;
  bool GUICollapsed = false;
  bool GUIResizable = true;
  bool GUIResizableY = false;
  bool GUIShowName = true;
  bool GUIAllowSteppedContinous = false;
  bool GUIFineControl = false;
  bool GUIAdvanced = false;
  // Another multiparameter's lock state; while it is set, presets leave this value alone.
  const std::atomic<int8_t>* LockSource = nullptr;
  // The lock button's byte (0 or 1).
  std::atomic<int8_t> LockState{0};
  bool GUIRandomizable = true;
  bool MachineLearningEnable = true;
  bool HideOnBypass = false;
  bool GUIFuncDisabled = false;
  bool Storable = true;
  bool StorableInPresets = true;
  bool ControlsMPs = false;
  bool GenerateDoc = true;
  uint32_t GUIColor = kNoColor;
  uint32_t GUIGroupColor = kNoColor;
  int32_t GUISelectedTab = 0;
  ZOnOffParameter Enabled;
  ZOnOffParameter Visible;
  ZMultiParameterValue Value;
  int32_t ValueMode = 0;
  bool MinIsOff = false;
  bool MaxIsOff = false;
  bool OriginIsOff = false;
  ZString VMExpression;
  ZString VMExpressionToValue;
  bool Randomizer = false;
  bool ActLikeRandomizer = false;
  bool XYPad4Banks = false;
  double XYRatioPower = 3.0;
  double BankValuePower = 1.0;
  ZTimeParameter Speed{ZValueRef<double>::Own(0.0), 0.0, 10.0};
  ZTimeParameter SwitchTime{ZValueRef<double>::Own(0.0), 0.0, 60.0};
  ZCountParameter StepCount{ZValueRef<int32_t>::Own(1), 1, 1000};
  bool CyclicMode = false;
  int32_t BankCount = 4;
  std::vector<ZString> BankName;
  std::vector<ZString> BankNameCheck;

  // Editor state; the editor owns the controls and the selection record.
  std::vector<ZMultiParameterControl*> EditorControls;
  std::vector<std::unique_ptr<ZSelectorItem>> SelectorItems;
  ZSelectionRecord* SelectorValue = nullptr;
  ZMultiParameter* TitleEnableSource = nullptr;
  // The displays of its meter controls; the editor modes "Meter down horizontal" and "Meter
  // down" show the downward one.
  ZMultiParameterMeterDisplay UpwardMeter{false};
  ZMultiParameterMeterDisplay DownwardMeter{true};
  ZMultiParameterMeterDisplay& MeterDisplay() noexcept {
    return GUIEditorMode2 == kEditorModeMeterDownHorizontal || GUIEditorMode2 == kEditorModeMeterDown
               ? DownwardMeter
               : UpwardMeter;
  }

 private:
  // Lists the plug-in's multiparameters for the link dependencies.
  class Dependents;
  // Marks the per-block motion on this thread: the propagations it starts, also nested ones,
  // only try the locks, and a pass that finds one taken is repeated at the next block.
  struct BlockWorkScope {
    BlockWorkScope() noexcept;
    ~BlockWorkScope();
    BlockWorkScope(const BlockWorkScope&) = delete;
    BlockWorkScope& operator=(const BlockWorkScope&) = delete;
  };
  static bool InBlockWork() noexcept;

  // One pass of PropagateValue with the propagation held.
  bool RunPropagation(bool notify, bool immediate);
  // Step 7 and 8 of a pass, with the locks held.
  void DriveBanks(double x);
  void DriveLinks(double x);
  // Step 13: each dependent propagates in turn.
  void PropagateDependents();
  // The expression references of the link: multiparameter values and other links' targets.
  void FillReferences(ZParameterLink& link);
  // Hands v to the link's target: stores it, and when that changed it, applies it.
  void HandToTarget(const ZParameterLink& link, double v);
  // The multiparameter at index of the plug-in's list, or null.
  ZMultiParameter* Sibling(int32_t index) const;
  // The horizontal axis of an XY pad whose vertical axis is the successor.
  bool IsXYPadHorizontal() const;
  // The value parameter's increments and step count copy from the flags.
  void UpdateValueSteps();
  bool StepsContinuous() const;
  // GUIEditorMode2 is one of the bank-selector styles.
  bool IsBankSelectorStyle() const;
  // The source value of a pass (glide, transition or value) before step snapping.
  double SourceValue(bool immediate);
  void OnValueChanged(ZParameterEvent* event);
  // The divisor that turns a selector index into a value: the bank span in Banks mode, else the
  // entries less one.
  int32_t SelectorSpan(int32_t entries) const;
  void OnTimingChanged(ZParameterEvent* event);
  // Posts the value parameter's deferred change when it has listeners and none pending.
  void PostValueChange();

  // Value texts: the bank span D (BankCount, less one without cycling), a bank position as a
  // value, the bank name at an index modulo BankCount.
  double BankSpan() const;
  double BankPositionToValue(double p) const;
  ZString BankNameAt(int64_t index) const;
  ZString NearestBankName(double b) const;
  ZString InterpolatedBankText(double b, bool logarithmic) const;
  ZString FormatExpression(double b);
  ZValueExpression& GetValueExpression();
  // The first link's target parameter, or null. Under the source lock.
  ZParameter* FirstTarget() const;
  // The target's normalised value that text spells in its units (0 without a target); false
  // when the target refuses the text.
  bool FirstTargetValue(const ZString& text, double& position) const;
  ZString FirstParameterText(double b);
  // The value whose mapping through the first link gives the typed target value; false
  // without links.
  bool FirstParameterSearch(const ZString& text, double& value);
  // The value between the first neighbouring banks whose first-link values hold the typed
  // target value; false when none does.
  bool FindInBankValues(const ZString& text, double& value);
  // The same between the numbers that the bank names spell.
  bool FindInBankNumbers(double a, bool logarithmic, double& value) const;

  ZAudioPlugin& owner_;
  int32_t index_;
  std::atomic<double> randomizerInput_{0.0};
  // 1 while a pass runs; the thread that runs it; re-run requests (kRerun, kRerunNotify,
  // kRerunImmediate) left by callers from other threads.
  std::atomic<int32_t> propagating_{0};
  std::atomic<std::thread::id> propagatingThread_{};
  std::atomic<uint32_t> rerun_{0};
  std::vector<int32_t> dependents_;
  mutable platform::SlimLock dependentsLock_;
  // Set while a value text, respectively a typed text, is being converted.
  std::atomic<int32_t> valueTextBusy_{0};
  std::atomic<int32_t> textValueBusy_{0};
  std::once_flag valueExpressionOnce_;
  std::unique_ptr<ZValueExpression> valueExpression_;
};
