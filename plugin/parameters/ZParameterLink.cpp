#include "plugin/parameters/ZParameterLink.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>

#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "plugin/parameters/ZHostParameterAccess.h"
#include "plugin/parameters/ZParameterLinkList.h"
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

double Clamp01(double value) { return std::clamp(value, 0.0, 1.0); }

}  // namespace

ZLinkShape::Creator& ZLinkShape::Installed() noexcept {
  static Creator creator = nullptr;
  return creator;
}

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
  LoadShape(context);
  // The formula is ready before the first evaluation.
  if (expressionEnabled_) CompileExpression(false);
}

void ZParameterLink::LoadShape(const ZStoreContext& context) {
  // Without a "Shape" element the flag keeps its constructed value.
  const ZXMLItem* shape = context.item->FindSubItem(ZString("Shape"));
  if (shape == nullptr) return;
  StoreFlag(context, "ShapeEnabled", shapeEnabled_);
  if (shapeEnabled_) SetShape(*shape);
}

void ZParameterLink::SetShape(const ZXMLItem& document) {
  auto stored = std::make_unique<ZXMLItem>(ZString("Shape"));
  stored->Assign(document);
  const ZLinkShape::Creator create = ZLinkShape::Installed();
  shapeCurve_ = create != nullptr ? create(*stored) : nullptr;
  shape_ = std::move(stored);
}

double ZParameterLink::MapRange(double b, int32_t mode, double v, double r, double M) noexcept {
  const double g = (b + 1.0) / 2.0;
  switch (mode) {
    case 0:
      return v + b * std::min({v, 1.0 - v, r / 2.0});
    case 1:
      return std::max(std::min(v, 1.0 - r / 2.0), r / 2.0) + b * r / 2.0;
    case 2:
      return v + g * std::min(r, 1.0 - v);
    case 3:
      return v - g * std::min(r, v);
    case 4:
      return v + g * (M - v);
    default:
      return v;
  }
}

double ZParameterLink::MapThroughRange(double b) noexcept {
  return MapRange(b, fullRange_, value_.GetValue().Get(), range_.GetValue().Get(),
                  maxValue_.GetValue().Get());
}

ZParameterLink& ZParameterLink::RangeSource(const ZParameterLinkList& list,
                                            int32_t position) noexcept {
  return useFirstRange_ && position > 0 && list.Count() > 0 ? *list[0] : *this;
}

bool ZParameterLink::ApplyExpression(double& u, bool wait) {
  std::unique_lock<platform::SlimLock> hold(expressionLock_, std::defer_lock);
  if (wait)
    hold.lock();
  else if (!hold.try_lock())
    return false;
  if (HasActiveExpression()) u = compiled_->Evaluate(u);
  return true;
}

bool ZParameterLink::TryMapValue(double u, int32_t position, const ZParameterLinkList& list,
                                 bool wait, double& t) {
  if (shapeEnabled_) u = EvaluateShape(u);
  if (!expressionPostProcess_) {
    if (!ApplyExpression(u, wait)) return false;
    u = Clamp01(u);
  }
  double b = 2.0 * u - 1.0;
  if (invert_) b = -b;
  double mapped = Clamp01(RangeSource(list, position).MapThroughRange(b));
  if (expressionPostProcess_) {
    if (!ApplyExpression(mapped, wait)) return false;
    mapped = Clamp01(mapped);
  }
  t = mapped;
  return true;
}

void ZParameterLink::CompileExpression(bool lockHeld) {
  std::unique_lock<platform::SlimLock> hold(expressionLock_, std::defer_lock);
  if (!lockHeld) hold.lock();
  if (compiled_ == nullptr) {
    compiled_ = std::make_unique<ZLinkExpression>();
  } else if (compiled_->GetLastText().Length() == expression_.Length() &&
             compiled_->GetLastText().CompareNoCase(0, expression_, 0, INT_MAX) == 0) {
    return;
  }
  compiled_->Compile(expression_);
}

void ZParameterLink::RegisterDependents(ZLinkDependents& dependents, int32_t source, bool add) {
  const std::lock_guard<platform::SlimLock> hold(expressionLock_);
  if (compiled_ == nullptr || compiled_->IsIdentity()) return;
  const int32_t count = dependents.GetMultiParameterCount();
  for (const ZLinkExpression::Reference& reference : compiled_->References()) {
    if (reference.multiParameter && reference.index >= 0 && reference.index < count)
      dependents.ChangeDependent(reference.index, source, add);
  }
  // The target found again by name, without rewriting the name; only a multiparameter's own
  // value counts as one.
  if (plugin_ == nullptr || parameterName_.Length() == 0) return;
  const int32_t entry = plugin_->ResolveParameterName(parameterName_, nullptr);
  if (entry < 0) return;
  const int32_t target = dependents.FindMultiParameterOfEntry(entry);
  if (target >= 0 && target < count) dependents.ChangeDependent(target, source, add);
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
