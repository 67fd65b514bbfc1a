#include "modulation/ZEnvelopeParameters.h"

#include <algorithm>
#include <cmath>

#include "core/ZAudioThreadScope.h"
#include "core/ZGlobalEventLock.h"
#include "core/ZLockable.h"
#include "core/ZStringFormatter.h"
#include "core/ZValueTexts.h"
#include "dsp/curves/ZEnvelope.h"
#include "plugin/audioplugin/ZPluginConfiguration.h"
#include "values/ZValue.h"

namespace {

// The components a point's flags hold: x fixed, y fixed, and locked for all four.
constexpr uint8_t kEnvelopeComponentHold[4] = {ZControlPoint::kXFixed | ZControlPoint::kLocked,
                                               ZControlPoint::kYFixed | ZControlPoint::kLocked,
                                               ZControlPoint::kLocked, ZControlPoint::kLocked};
constexpr const char* kEnvelopeComponentNames[4] = {"Point {0} X", "Point {0} Y",
                                                    "Point {0} curvature",
                                                    "Point {0} smoothness"};

bool AcmOn() {
  const uint8_t acm = ZPluginOptions::Global().ACM;
  return acm != 0 && acm != ZPluginOptions::kNotLoaded;
}

}  // namespace

ZEnvelopeParameters::~ZEnvelopeParameters() {
  if (!registered_) return;
  std::vector<ZParameterProvider*>& providers = plugin_->GetProviders(0);
  providers.erase(std::remove(providers.begin(), providers.end(), this), providers.end());
}

void ZEnvelopeParameters::Attach(ZAudioPluginBase* plugin, ZEnvelope* envelope,
                                 const ZString& name, bool registerGroup) {
  plugin_ = plugin;
  envelope_ = envelope;
  name_ = name;
  envelope_->OnChange.AddListener(this, &ZEnvelopeParameters::OnEnvelopeChanged);
  if (registerGroup && plugin_ != nullptr) {
    plugin_->GetProviders(0).push_back(this);
    registered_ = true;
  }
  UpdateItems();
}

bool ZEnvelopeParameters::UpdateItems() {
  const bool wanted = envelope_->Assignable || AcmOn();
  if (wanted == !proxies_.empty()) return wanted;
  if (!wanted) {
    proxies_.clear();
    return true;
  }
  proxies_.reserve(4 * kMaxPoints);
  for (int32_t i = 0; i < 4 * kMaxPoints; ++i) {
    auto proxy = std::make_unique<ZIndexedProxyParameter>(*this, i);
    proxy->SetVersion(Version);
    const uint8_t flags = proxy->GetFlagsA() & ~ZParameterBase::kHostFirst;
    const bool front = FrontOption && i < 4 * kFrontPoints;
    proxy->SetFlagsA(static_cast<uint8_t>(front ? flags | ZParameterBase::kHostFirst : flags));
    proxies_.push_back(std::move(proxy));
  }
  return true;
}

bool ZEnvelopeParameters::IsModulated(const ZAudioPluginBase& plugin) const {
  if (!envelope_->Assignable) return false;
  return std::any_of(proxies_.begin(), proxies_.end(),
                     [&](const auto& proxy) { return plugin.IsParameterModulated(proxy.get()); });
}

void ZEnvelopeParameters::AddHostParameters(ZAudioPluginBase& plugin, const ZString& prefix) {
  envelope_->SetFlags(envelope_->GetFlags() | ZEnvelope::kBoundToParameters);
  const ZString group = JoinWithDash(prefix, name_);
  for (const auto& proxy : proxies_) plugin.AddParameter(proxy.get(), group);
}

void ZEnvelopeParameters::OnEnvelopeChanged(ZEnvelopeChange* change) {
  if (!proxies_.empty()) {
    const int32_t p = change->pointIndex;
    int32_t first = 0;
    int32_t end = 0;
    if (p < 0) {
      end = std::min(kMaxPoints, envelope_->GetPointCount());
    } else if (4 * p < GetProxyCount()) {
      first = p;
      end = p + 1;
    }
    // Host and editor see the new values; the processing side takes them too.
    for (int32_t i = 4 * first; i < 4 * end; ++i) GetProxy(i).NotifyChanged(true, false, true);
    if (envelope_->HasFlag(ZEnvelope::kKeepCache)) return;
  }
  ZLockGuard guard = ZLockGuard::FromPointer(envelope_->GetLock(), true, true);
  RefreshCache();
}

void ZEnvelopeParameters::RefreshCache() {
  envelope_->RefreshCachedPoints();
  envelope_->BumpRevision();
}

const ZControlPoint* ZEnvelopeParameters::LivePoint(int32_t index) const {
  if (index < 0 || index >= GetProxyCount()) return nullptr;
  const int32_t point = index / 4;
  return point < envelope_->GetPointCount() ? &envelope_->GetPoint(point) : nullptr;
}

double ZEnvelopeParameters::ToNormalized(const ZControlPoint& point, int32_t component) const {
  switch (component) {
    case kX:
      return std::clamp((point.x - envelope_->MinX) / (envelope_->MaxX - envelope_->MinX), 0.0,
                        1.0);
    case kY:
      return std::clamp((point.y - envelope_->MinY) / (envelope_->MaxY - envelope_->MinY), 0.0,
                        1.0);
    case kCurvature: return point.curvature * 0.5 + 0.5;
    default: return point.smoothX1;
  }
}

void ZEnvelopeParameters::WriteComponent(ZControlPoint& target, int32_t index,
                                         double normalized) const {
  const int32_t component = index % 4;
  if ((target.flags & kEnvelopeComponentHold[component]) != 0) return;
  switch (component) {
    case kX: {
      double x = envelope_->MinX + normalized * (envelope_->MaxX - envelope_->MinX);
      const int32_t point = index / 4;
      if (point > 0) x = std::max(x, envelope_->GetPoint(point - 1).x + 1e-10);
      if (point + 1 < envelope_->GetPointCount())
        x = std::min(x, envelope_->GetPoint(point + 1).x - 1e-10);
      target.x = x;
      break;
    }
    case kY: target.y = envelope_->MinY + normalized * (envelope_->MaxY - envelope_->MinY); break;
    case kCurvature: target.curvature = 2.0 * normalized - 1.0; break;
    default:
      target.smoothX1 = normalized;
      target.smoothX2 = normalized;
      break;
  }
}

ZEnvelopeParameters::ParkedWrites::ParkedWrites(ZEnvelopeParameters& owner) : owner_(owner) {
  writes_.Reserve(4 * kMaxPoints);
}

void ZEnvelopeParameters::ParkedWrites::Post(int32_t index, double normalized) noexcept {
  if (writes_.Post(index, normalized)) Park(1);
}

void ZEnvelopeParameters::ParkedWrites::Drain() {
  writes_.Drain([this](int32_t index, double normalized) {
    owner_.SetProcessingValue(index, normalized);
  });
}

void ZEnvelopeParameters::ParkedWrites::DeliverParked(uint32_t) {
  const ZLockGuard guard = ZLockGuard::FromPointer(owner_.envelope_->GetLock(), true, true);
  Drain();
}

void ZEnvelopeParameters::SetProcessingValue(int32_t index, double normalized) {
  if (LivePoint(index) == nullptr || index / 4 >= ZEnvelope::kCachedPointCount) return;
  const ZWaitOrTryLockGuard guard(envelope_->GetLock(), !ZAudioThreadScope::Active(), true);
  if (!guard.Held()) {
    parked_.Post(index, normalized);
    return;
  }
  // What waited goes first, so that it never overwrites a newer value.
  parked_.Drain();
  WriteComponent(envelope_->GetCachedPoint(index / 4), index, normalized);
  envelope_->BumpRevision();
}

bool ZEnvelopeParameters::SetValue(int32_t index, double normalized) {
  if (LivePoint(index) == nullptr) return false;
  {
    // A link moving the point inside a block never waits: a busy envelope keeps its point.
    const ZWaitOrTryLockGuard guard(envelope_->GetLock(), !ZAudioThreadScope::Active(), true);
    if (!guard.Held()) return false;
    WriteComponent(envelope_->GetPoint(index / 4), index, normalized);
    if (!envelope_->HasFlag(ZEnvelope::kKeepCache)) RefreshCache();
  }
  const ZGlobalEventNoticeGuard events;
  ZEvent<ZEnvelopePointMoved>& moved = envelope_->OnPointMoved;
  if (events.Held() && moved.ListenerCount() > 0 && moved.PendingCount() == 0)
    moved.Post(&ZEventQueue::Global(), ZEnvelopePointMoved{nullptr, envelope_});
  return true;
}

double ZEnvelopeParameters::GetNormalizedValue(int32_t index) const {
  if (proxies_.empty() || index < 0 || index / 4 >= ZEnvelope::kCachedPointCount) return 0.0;
  return ToNormalized(envelope_->GetCachedPoint(index / 4), index % 4);
}

double ZEnvelopeParameters::GetValue(int32_t index) const {
  double value = 0.0;
  GetValues(&index, 1, &value);
  return value;
}

void ZEnvelopeParameters::GetValues(const int32_t* indexes, int32_t count, double* values) const {
  ZLockGuard guard = ZLockGuard::FromPointer(envelope_->GetLock(), true, false);
  for (int32_t k = 0; k < count; ++k) {
    const ZControlPoint* point = LivePoint(indexes[k]);
    values[k] = point != nullptr ? ToNormalized(*point, indexes[k] % 4) : 0.0;
  }
}

void ZEnvelopeParameters::OnHostTableBuilt(int32_t) {
  ZLockGuard guard = ZLockGuard::FromPointer(envelope_->GetLock(), true, true);
  envelope_->RefreshCachedPoints();
}

ZString ZEnvelopeParameters::GetName(int32_t index) const {
  if (proxies_.empty() || index < 0) return {};
  return ZStringFormatter(ZString::FromCString(kEnvelopeComponentNames[index % 4]))
      .AppendInt(index / 4 + 1)
      .GetOutput();
}

ZString ZEnvelopeParameters::ValueToText(int32_t index, double normalized) const {
  if (proxies_.empty() || index < 0) return {};
  return FormatPercent(index % 4 == kCurvature ? 2.0 * normalized - 1.0 : normalized);
}

bool ZEnvelopeParameters::ReadValueText(int32_t index, const ZString& text,
                                        double& normalized) const {
  const double v = ReadTypedNumber(text);
  if (proxies_.empty() || index < 0 || std::isnan(v)) return false;
  normalized = index % 4 == kCurvature ? v * 0.005 + 0.5 : v * 0.01;
  return true;
}
