#pragma once
// ZParameterLink: one link from a modulation source (a macro control, an LFO, the arpeggiator,
// a MIDI mapping) to one target parameter of the plug-in, named by its host name, with the
// working range ("Value", "MaxValue", "Range", range mode, invert) that turns the source's
// position into the target's. The source owns its links in a ZParameterLinkList and guards them
// with its lock.

#include <cstdint>
#include <memory>

#include "core/ZString.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZTargetValueParameter.h"

class ZHostParameterAccess;
class ZXMLItem;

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
  // The stored shape curve, kept as the document holds it so that it round-trips.
  std::unique_ptr<ZXMLItem> shape_;
  double valueBackup_ = kNoBackup;
  ZString expression_;
  bool expressionEnabled_ = false;
  bool expressionPostProcess_ = false;
};
