#pragma once
// ZValue: one number (or one choice among named entries) with what gives it meaning to people
// and documents: its range, default, steps, display format, the curve that maps it onto a
// normalized position 0..1 (a knob, a slider, a host automation lane), and the conversions
// between number, position and text. Parameters embed one value object; controls use value
// objects directly.
//
// Threads: the number itself lives in an atomic cell (the value's own, or a member of the owning
// plug-in that processing code reads), because the host, the GUI and the audio thread all write
// it; every access is relaxed, so the audio thread never waits. Range, default and format are set
// up by the owner before the value is shared and are not written concurrently.

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/ZCharFilter.h"
#include "core/ZCompactString.h"
#include "core/ZString.h"

class ZBXStreamedSave;
class ZXMLItem;

// What every store-or-load operation receives.
struct ZStoreContext {
  static constexpr uint8_t kStoring = 0x01;
  // On loading: attribute keys carry the "#" prefix; clear means the older "parameter" prefix.
  static constexpr uint8_t kHashKeys = 0x02;

  uint8_t flags = 0;
  ZXMLItem* item = nullptr;
  // A host's save of the document item roots, which may write the root's last element while it
  // grows (ZBXStreamedSave::Grew); null for every other store and load.
  ZBXStreamedSave* streamedSave = nullptr;

  bool IsStoring() const noexcept { return (flags & kStoring) != 0; }
  bool HasHashKeys() const noexcept { return (flags & kHashKeys) != 0; }
  // The "#" marker that tells the attribute keys' form: written when storing; found on load, it
  // sets kHashKeys.
  void Mark();
};

// An object attached to a value by its owner (kind 2: the value owns it).
class ZValueAttachment {
 public:
  virtual ~ZValueAttachment() = default;
};

// How a value is bound to its number: its own cell (starting at `number` when `changed` is set),
// or an outside cell whose content at construction becomes the default.
template <class T>
struct ZValueRef {
  T number{};
  std::atomic<T>* pointer = nullptr;
  bool changed = false;

  static ZValueRef Own(T number) { return {number, nullptr, true}; }
  static ZValueRef Bind(std::atomic<T>& cell, bool changed = false) {
    return {cell.load(std::memory_order_relaxed), &cell, changed};
  }
};

class ZValueEntryDialog;

class ZValue {
 public:
  static constexpr int32_t kAttachmentOwned = 2;

  ZValue() : key_(ZString("value")) {}
  ZValue(const ZValue&) = delete;
  ZValue& operator=(const ZValue&) = delete;
  virtual ~ZValue();

  virtual ZString GetText() const { return {}; }
  virtual void SetText(const ZString&) {}
  // True when the number changed.
  virtual bool ResetToDefault() = 0;
  virtual bool IsDefault() const { return false; }
  // Stores the text under the key unless the value is at its default; loading a document
  // without the attribute restores the default.
  virtual void Serialize(const ZStoreContext& context);
  // The characters the text-entry dialog lets the user type; they also choose its on-screen
  // keyboard's keys.
  virtual const ZCharFilter& GetTextFilter() const { return ZCharFilter::Any; }
  // Called by the text-entry dialog before it is shown: the panels that help type this value.
  virtual void PrepareTextEditor(ZValueEntryDialog& /*dialog*/) {}

  // The description item's "id" attribute, when present, becomes the key.
  void LoadId(ZXMLItem& item);

  ZString GetKey() const { return key_.ToString(); }
  void SetKey(const ZString& key) { key_.Assign(key); }

  // Replaces the attachment, deleting an owned one.
  void SetAttachment(ZValueAttachment* object, int32_t kind);
  ZValueAttachment* GetAttachment() const noexcept { return attachment_; }
  int32_t GetAttachmentKind() const noexcept { return attachmentKind_; }

 private:
  void ReleaseAttachment() noexcept;

  ZCompactString key_;
  int32_t attachmentKind_ = 0;
  ZValueAttachment* attachment_ = nullptr;
};

// The operations that numeric and choice values share, whichever their cell: what controls and
// parameters call without knowing the class.
class ZNormalizedValue : public ZValue {
 public:
  // A token per concrete class, for controls that specialise on the value's class.
  const void* GetTypeTag() const noexcept;
  // Reads the value's description item (range, default, format); the base reads the key.
  virtual void Load(ZXMLItem& item) { LoadId(item); }

  ZString GetDisplayText() const { return ValueToDisplayText(); }
  virtual ZString ValueToDisplayText() const = 0;
  // Typed text; true when the number changed. A text that does not match the format changes
  // nothing.
  virtual bool SetDisplayText(const ZString& text) = 0;
  // Brings the number into its range; sets the changed flag when it moves.
  virtual void Clamp() = 0;
  virtual bool Step(int32_t count, int32_t shift) = 0;
  virtual bool FineStep(int32_t count) = 0;
  virtual bool SetFromSeconds(double) { return false; }

  // Linear position -> normalized position, and back.
  virtual double ForwardCurve(double p) const { return p; }
  virtual double InverseCurve(double n) const { return n; }
  virtual void InverseCurveArray(double*, int32_t) const {}
  virtual void InverseCurveArray(float*, int32_t) const {}

  virtual double ValueToNormalized(double value) const = 0;
  virtual double GetNormalized() const = 0;
  virtual double GetNormalizedQuantized() const { return GetNormalized(); }
  virtual bool SetNormalized(double n) = 0;
  virtual ZString NormalizedToDisplayText(double n) const = 0;
  // The position that a typed text stands for; false, normalized untouched, when the text is
  // not taken (it spells no value of this one).
  virtual bool ReadDisplayText(const ZString& text, double& normalized) const = 0;
  // The same, 0 for a text that is not taken.
  double DisplayTextToNormalized(const ZString& text) const;
  virtual double GetOriginNormalized() const = 0;
  // 0: continuous.
  virtual int32_t GetStepCount() const = 0;
  // The text of the caption that a stepped control shows at an index.
  virtual ZString StepToDisplayText(int32_t index) const;
  virtual bool SetStep(int32_t index) = 0;
  // List values (integers and enumerations) are chosen item by item: cycled, or picked from a
  // chooser of all their items.
  virtual bool IsListValue() const { return false; }
  // The columns a chooser lays the items out in; 0: no grid.
  virtual int32_t GetColumnCount() const { return 0; }

  // Set by every write and clamp; owners clear it once they have taken the change.
  bool IsChanged() const noexcept { return changed_.load(std::memory_order_relaxed) != 0; }
  void SetChanged() noexcept { changed_.store(1, std::memory_order_relaxed); }
  void ClearChanged() noexcept { changed_.store(0, std::memory_order_relaxed); }

 private:
  std::atomic<uint8_t> changed_{0};
};

// The number that a typed text spells: a plain number with its unit word is read as it stands
// (ReadPlainNumber); any other text goes through the expression evaluator when one is installed
// at start-up. NaN when the text spells no number.
using ZTypedNumberEvaluator = double (*)(const ZString& text);
void SetTypedNumberEvaluator(ZTypedNumberEvaluator evaluator) noexcept;
double ReadTypedNumber(const ZString& text);
