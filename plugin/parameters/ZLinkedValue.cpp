#include "plugin/parameters/ZLinkedValue.h"

#include <cmath>

#include "core/ZValueTexts.h"
#include "plugin/parameters/ZParameter.h"

namespace {

// Holds the re-entry flag for a scope; released on every exit.
class ZReentryGuard {
 public:
  explicit ZReentryGuard(std::atomic<int32_t>& flag) : flag_(flag) {
    int32_t expected = 0;
    entered_ = flag_.compare_exchange_strong(expected, 1, std::memory_order_acquire);
  }
  ZReentryGuard(const ZReentryGuard&) = delete;
  ZReentryGuard& operator=(const ZReentryGuard&) = delete;
  ~ZReentryGuard() {
    if (entered_) flag_.store(0, std::memory_order_release);
  }
  bool Entered() const noexcept { return entered_; }

 private:
  std::atomic<int32_t>& flag_;
  bool entered_ = false;
};

}  // namespace

ZString ZLinkedValue::NormalizedToDisplayText(double n) const {
  ZReentryGuard guard(busy_);
  if (!guard.Entered()) return {};
  const ZLockGuard lock = ZLockGuard::FromPointer(GetLinkLock(), true, true);
  if (const ZParameterBase* target = GetLinkTarget()) return target->NormalizedToText(n);
  return FormatPercent(NormalizedToValue(n));
}

bool ZLinkedValue::ReadDisplayText(const ZString& text, double& normalized) const {
  ZReentryGuard guard(busy_);
  if (!guard.Entered()) return false;
  const ZLockGuard lock = ZLockGuard::FromPointer(GetLinkLock(), true, true);
  if (const ZParameterBase* target = GetLinkTarget())
    return target->ReadNormalizedText(text, normalized);
  const double fraction = ReadTypedNumber(text) * 0.01;
  if (std::isnan(fraction)) return false;
  normalized = ValueToNormalized(fraction);
  return true;
}
