#include "plugin/parameters/ZParameterLink.h"

#include <climits>
#include <cmath>

#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "plugin/parameters/ZHostParameterAccess.h"
#include "plugin/parameters/ZParameterSetup.h"
#include "plugin/parameters/ZParameterStore.h"
#include "plugin/parameters/ZSettingStore.h"

namespace {

constexpr double kStoredValueDefault = 0.5;
constexpr double kStoredMaxValueDefault = 1.0;
constexpr double kRangeDefault = 1.0;

void WriteFlag(const ZStoreContext& context, const ZString& key, bool on) {
  detail::SetAttribute(context, key, ZVariant(static_cast<int8_t>(on ? 1 : 0)));
}

// Written when true.
void StoreFlag(const ZStoreContext& context, const ZString& key, bool& flag) {
  detail::StoreFlag(context, key, flag, false);
}

ZString TextOr(const ZStoreContext& context, const ZString& key, const ZString& absent) {
  const ZVariant* stored = detail::FindAttribute(context, key);
  return stored != nullptr ? stored->ToString() : absent;
}

bool IsIdentityText(const ZString& text) {
  return text.CompareNoCase(0, ZString("x"), 0, INT_MAX) == 0;
}

}  // namespace

ZParameterLink::ZParameterLink(ZHostParameterAccess* plugin)
    : plugin_(plugin), range_(ZValueRef<double>::Own(kRangeDefault), 0.0, 1.0), expression_("x") {
  ZParameter::SetupSimple(value_, nullptr, ZString("Value"), ZString(), ZString());
  ZParameter::SetupSimple(maxValue_, nullptr, ZString("MaxValue"), ZString(), ZString());
  ZParameter::SetupSimple(range_, nullptr, ZString("Range"), ZString(), ZString());
  value_.GetValue().SetIncrements(0.00025, 0.0025);
  value_.SetTarget(plugin, &targetIndex_);
  maxValue_.SetTarget(plugin, &targetIndex_);
}

ZParameterLink::~ZParameterLink() = default;

void ZParameterLink::Attach(ZHostParameterAccess* plugin, ZLockable* lock) {
  plugin_ = plugin;
  value_.SetTarget(plugin, &targetIndex_);
  maxValue_.SetTarget(plugin, &targetIndex_);
  value_.SetTargetLock(lock);
}

bool ZParameterLink::ResolveTarget() {
  if (parameterName_.Length() == 0) {
    enabled_ = false;
    targetIndex_ = 0;
    return false;
  }
  if (plugin_ == nullptr) {
    targetIndex_ = -1;
    return true;
  }
  ZString resolved;
  targetIndex_ = plugin_->ResolveParameterName(parameterName_, &resolved);
  if (targetIndex_ >= 0 && resolved.Length() > 0) parameterName_ = resolved;
  return true;
}

void ZParameterLink::Store(const ZStoreContext& context) {
  if (context.item == nullptr) return;
  if (context.IsStoring())
    Save(context);
  else
    Load(context);
}

void ZParameterLink::Save(const ZStoreContext& context) {
  if (!enabled_) WriteFlag(context, "ParameterEnabled", false);
  detail::SetAttribute(context, ZString("ParameterName"), ZVariant(parameterName_));
  if (name_.Length() > 0) detail::SetAttribute(context, ZString("Name"), ZVariant(name_));
  value_.SerializeWithDefault(context, ZString("Value"), kStoredValueDefault);
  maxValue_.SerializeWithDefault(context, ZString("MaxValue"), kStoredMaxValueDefault);
  ZRealSetting::Store(range_, context, ZString("Range"), kRangeDefault);
  detail::SetAttribute(context, ZString("FullRange"), ZVariant(fullRange_));
  StoreFlag(context, "Invert", invert_);
  StoreFlag(context, "UseFirstRange", useFirstRange_);
  StoreFlag(context, "ParameterExpressionEnabled", expressionEnabled_);
  StoreFlag(context, "ParameterExpressionPostProcess", expressionPostProcess_);
  if (!IsIdentityText(expression_))
    detail::SetAttribute(context, ZString("ParameterExpression"), ZVariant(expression_));
  StoreFlag(context, "ShapeEnabled", shapeEnabled_);
  if (shapeEnabled_) {
    ZXMLItem* shape = context.item->AddSubItem(ZString("Shape"));
    if (shape_ != nullptr) shape->Assign(*shape_);
    shape->SetName(ZString("Shape"));
  }
}

void ZParameterLink::Load(const ZStoreContext& context) {
  const ZVariant* enabled = detail::FindAttribute(context, ZString("ParameterEnabled"));
  enabled_ = enabled == nullptr || enabled->GetBool();
  parameterName_ = TextOr(context, "ParameterName", ZString());
  if (!ResolveTarget()) return;
  name_ = TextOr(context, "Name", ZString());
  value_.SerializeWithDefault(context, ZString("Value"), kStoredValueDefault);
  maxValue_.SerializeWithDefault(context, ZString("MaxValue"), kStoredMaxValueDefault);
  ZRealSetting::Store(range_, context, ZString("Range"), kRangeDefault);
  const ZVariant* mode = detail::FindAttribute(context, ZString("FullRange"));
  fullRange_ = mode != nullptr ? mode->GetInt() : 0;
  StoreFlag(context, "Invert", invert_);
  StoreFlag(context, "UseFirstRange", useFirstRange_);
  StoreFlag(context, "ParameterExpressionEnabled", expressionEnabled_);
  StoreFlag(context, "ParameterExpressionPostProcess", expressionPostProcess_);
  expression_ = TextOr(context, "ParameterExpression", ZString("x"));
  // Without a "Shape" element the flag keeps its constructed value.
  const ZXMLItem* shape = context.item->FindSubItem(ZString("Shape"));
  if (shape == nullptr) return;
  StoreFlag(context, "ShapeEnabled", shapeEnabled_);
  if (!shapeEnabled_) return;
  shape_ = std::make_unique<ZXMLItem>(ZString("Shape"));
  shape_->Assign(*shape);
}

void ZParameterLink::StoreWithBackup(const ZStoreContext& context, void*) {
  Store(context);
  if (context.item == nullptr) return;
  if (context.IsStoring()) {
    if (std::fabs(valueBackup_ - kNoBackup) >= 1e-10)
      detail::SetAttribute(context, ZString("ValueBackup"), ZVariant(valueBackup_));
    return;
  }
  const ZVariant* stored = detail::FindAttribute(context, ZString("ValueBackup"));
  valueBackup_ = stored != nullptr ? stored->GetDouble() : kNoBackup;
}
