#include "views/shapes/ZGeneratorValueBindings.h"

#include <algorithm>

#include "modulation/ZSignalGenerator.h"

ZNumericValue& ZGeneratorValueBindings::Bind(std::unique_ptr<ZNumericValue> value, double* field,
                                             double defaultValue, double origin) {
  const double range = value->GetMax() - value->GetMin();
  const double fine = range / 4000.0 > 0.0 ? range / 4000.0 : 1.0;
  value->SetIncrements(fine, 10.0 * fine);
  value->SetDefault(defaultValue);
  value->SetOrigin(origin);
  {
    const ZWaitOrTryLockGuard lock = generator_.LockSettings();
    *field = std::clamp(*field, value->GetMin(), value->GetMax());
  }
  value->Set(*field);
  Entry entry;
  entry.value = std::move(value);
  entry.field = field;
  entries_.push_back(std::move(entry));
  return *entries_.back().value;
}

ZGeneratorValueBindings::Entry* ZGeneratorValueBindings::Find(const ZControl* control) {
  const auto found = std::find_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& e) { return e.control == control; });
  return found != entries_.end() ? &*found : nullptr;
}

void ZGeneratorValueBindings::Commit(const Entry& entry) {
  const ZWaitOrTryLockGuard lock = generator_.LockSettings();
  *entry.field = entry.value->Get();
}

void ZGeneratorValueBindings::Reload() {
  const ZWaitOrTryLockGuard lock = generator_.LockSettings();
  for (Entry& e : entries_) e.value->Set(*e.field);
}
