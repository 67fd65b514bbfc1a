#pragma once
// ZParameterLink: one link from a modulation source (a macro control, an LFO, the arpeggiator,
// a MIDI mapping) to one target parameter of the plug-in, named by its host name, with the
// working range ("Value", "MaxValue", "Range", range mode, invert), an optional shape and an
// optional formula that turn the source's position into the target's. The source owns its links
// in a ZParameterLinkList and guards them with its lock.
//
// Lock order: the source's lock, then a link's expression lock, then a multiparameter's
// dependents lock.

#include <cstdint>
#include <memory>

#include "core/ZString.h"
#include "platform/CriticalSection.h"
#include "plugin/parameters/ZLinkExpression.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZTargetValueParameter.h"

class ZHostParameterAccess;
class ZParameterLinkList;
class ZXMLItem;

// The rendered shape curve of a link. The curve classes live with the modulators, which install
// a creator; while none is installed a link's shape is the identity line.
class ZLinkShape {
 public:
  // Builds the curve from the stored "Shape" element.
  using Creator = std::unique_ptr<ZLinkShape> (*)(const ZXMLItem& document);

  virtual ~ZLinkShape() = default;
  // [audio thread] The curve at u; searches from the segment found last time.
  virtual double Evaluate(double u) = 0;

  static Creator& Installed() noexcept;
};

// What registering a link's expression dependencies needs of the plug-in's multiparameters.
class ZLinkDependents {
 public:
  virtual int32_t GetMultiParameterCount() const = 0;
  // The multiparameter whose value parameter is host entry index; -1 for any other entry.
  virtual int32_t FindMultiParameterOfEntry(int32_t index) const = 0;
  // Adds source to, or removes it from, multiparameter's dependents.
  virtual void ChangeDependent(int32_t multiParameter, int32_t source, bool add) = 0;

 protected:
  ~ZLinkDependents() = default;
};

class ZParameterLink {
 public:
  // The value backup that means none.
  static constexpr double kNoBackup = -1.0;

  explicit ZParameterLink(ZHostParameterAccess* plugin);
  ZParameterLink(const ZParameterLink&) = delete;
  ZParameterLink& operator=(const ZParameterLink&) = delete;
  virtual ~ZParameterLink();

  // Finds the target index again from ParameterName (which follows a renamed target); an empty
  // name disables the link with target index 0 and gives false.
  bool ResolveTarget();

  // Stores or loads the link's attributes and its range parameters. Loading an element without
  // a target name disables the link and reads nothing further.
  void Store(const ZStoreContext& context);
  // Store, then the "ValueBackup" attribute (the MIDI mapping's saved value). extra is the
  // source that owns the list; the link itself does not read it.
  void StoreWithBackup(const ZStoreContext& context, void* extra);

  // The working range at the bipolar position b (-1..1, already inverted): the range mode m with
  // base v, width r and end M; a mode outside 0..4 gives v. Unclamped. Links of every source
  // (multiparameters and modulator sets) map through this one formula.
  static double MapRange(double b, int32_t mode, double v, double r, double M) noexcept;
  // MapRange with the range of this link.
  double MapThroughRange(double b) noexcept;
  // The link whose range applies to the link at position of list: the first link when
  // UseFirstRange is set and position is above 0, else this one.
  ZParameterLink& RangeSource(const ZParameterLinkList& list, int32_t position) noexcept;
  // [any thread] The target's new normalised position for the source position u (0..1): shape,
  // pre-formula and clamp, invert, range (this link's, or the first link's with UseFirstRange),
  // clamp, post-formula and clamp.
  double MapValue(double u, int32_t position, const ZParameterLinkList& list) {
    double t = 0.0;
    TryMapValue(u, position, list, true, t);
    return t;
  }
  // MapValue into t; without wait the expression lock is only tried, and false (t untouched)
  // tells that it was taken.
  bool TryMapValue(double u, int32_t position, const ZParameterLinkList& list, bool wait,
                   double& t);
  // The shape curve at u; u itself without a rendered curve.
  double EvaluateShape(double u) {
    return shapeCurve_ != nullptr ? shapeCurve_->Evaluate(u) : u;
  }

  // Brings the compiled formula in line with ParameterExpression (compiled again only when the
  // text changed, ignoring case). lockHeld: the caller holds the expression lock.
  void CompileExpression(bool lockHeld);
  // Enters source into (add) or removes it from the dependents of every multiparameter that the
  // formula reads, and of the multiparameter whose value is this link's target.
  void RegisterDependents(ZLinkDependents& dependents, int32_t source, bool add);
  platform::SlimLock& GetExpressionLock() noexcept { return expressionLock_; }
  // The compiled formula, null before the first compilation. Under the expression lock.
  ZLinkExpression* GetCompiledExpression() noexcept { return compiled_.get(); }
  // Enabled, compiled and not the identity. Under the expression lock.
  bool HasActiveExpression() const noexcept {
    return expressionEnabled_ && compiled_ != nullptr && !compiled_->IsIdentity();
  }

  // Set by the source after a load: the plug-in and the lock under which the Value parameter
  // reaches its target.
  void Attach(ZHostParameterAccess* plugin, ZLockable* lock);

  ZHostParameterAccess* GetPlugin() const noexcept { return plugin_; }
  int32_t GetTargetIndex() const noexcept { return targetIndex_; }
  void SetTargetIndex(int32_t index) noexcept { targetIndex_ = index; }
  const ZString& GetParameterName() const noexcept { return parameterName_; }
  void SetParameterName(const ZString& name) { parameterName_ = name; }
  const ZString& GetName() const noexcept { return name_; }
  void SetName(const ZString& name) { name_ = name; }

  ZTargetValueParameter& Value() noexcept { return value_; }
  ZTargetValueParameter& MaxValue() noexcept { return maxValue_; }
  ZPercentParameter& Range() noexcept { return range_; }

  int32_t GetFullRange() const noexcept { return fullRange_; }
  void SetFullRange(int32_t mode) noexcept { fullRange_ = mode; }
  bool IsInverted() const noexcept { return invert_; }
  void SetInverted(bool on) noexcept { invert_ = on; }
  bool UsesFirstRange() const noexcept { return useFirstRange_; }
  void SetUseFirstRange(bool on) noexcept { useFirstRange_ = on; }
  bool IsEnabled() const noexcept { return enabled_; }
  void SetEnabled(bool on) noexcept { enabled_ = on; }
  bool IsShapeEnabled() const noexcept { return shapeEnabled_; }
  void SetShapeEnabled(bool on) noexcept { shapeEnabled_ = on; }
  // Replaces the stored shape and renders it.
  void SetShape(const ZXMLItem& document);
  double GetValueBackup() const noexcept { return valueBackup_; }
  void SetValueBackup(double value) noexcept { valueBackup_ = value; }
  const ZString& GetExpression() const noexcept { return expression_; }
  void SetExpression(const ZString& text) { expression_ = text; }
  bool IsExpressionEnabled() const noexcept { return expressionEnabled_; }
  void SetExpressionEnabled(bool on) noexcept { expressionEnabled_ = on; }
  bool IsExpressionPostProcess() const noexcept { return expressionPostProcess_; }
  void SetExpressionPostProcess(bool on) noexcept { expressionPostProcess_ = on; }

 private:
  void Load(const ZStoreContext& context);
  void Save(const ZStoreContext& context);
  void LoadShape(const ZStoreContext& context);

  ZHostParameterAccess* plugin_;
  int32_t targetIndex_ = 0;
  ZString parameterName_;
  ZString name_;
  ZTargetValueParameter value_{0.0};
  ZTargetValueParameter maxValue_{1.0};
  ZPercentParameter range_;
  int32_t fullRange_ = 4;
  bool invert_ = false;
  bool useFirstRange_ = false;
  bool enabled_ = true;
  bool shapeEnabled_ = false;
  // The formula step of MapValue: under the expression lock, u becomes the formula at u when it
  // is active; false when the lock was only tried and is taken.
  bool ApplyExpression(double& u, bool wait);

  // The stored shape curve, kept as the document holds it so that it round-trips, and its
  // rendering.
  std::unique_ptr<ZXMLItem> shape_;
  std::unique_ptr<ZLinkShape> shapeCurve_;
  double valueBackup_ = kNoBackup;
  std::unique_ptr<ZLinkExpression> compiled_;
  ZString expression_;
  platform::SlimLock expressionLock_;
  bool expressionEnabled_ = false;
  bool expressionPostProcess_ = false;
};
