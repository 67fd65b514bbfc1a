#include "plugin/containers/ZModuleOrder.h"

#include <algorithm>

#include "core/ZAudioThreadScope.h"
#include "core/ZLockable.h"
#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "values/ZValue.h"

ZModuleOrder::ZModuleOrder() {
  for (int32_t i = 0; i < kCapacity; ++i) Order[i] = i;
}

void ZModuleOrder::SetCount(int32_t count) {
  {
    const ZLockGuard guard = ZLockGuard::FromPointer(Lock, true, true);
    Count = std::clamp(count, 0, kCapacity);
    Number.store(0, std::memory_order_relaxed);
  }
  Update();
}

void ZModuleOrder::Update() {
  // Host automation moves the number inside audio blocks, where the lock is only tried: a
  // writer holding it recomputes the order itself.
  const ZWaitOrTryLockGuard guard(Lock, !ZAudioThreadScope::Active(), true);
  if (!guard.Held() || Count <= 0) return;
  // Why unsigned: a negative number still picks some order instead of negative digits.
  Decode(static_cast<uint32_t>(Number.load(std::memory_order_relaxed)), Count, Order);
}

void ZModuleOrder::Decode(uint32_t number, int32_t count, int32_t* order) noexcept {
  count = std::clamp(count, 0, kCapacity);
  bool used[kCapacity] = {};
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t left = static_cast<uint32_t>(count - i);
    uint32_t digit = number % left;
    number /= left;
    for (int32_t index = 0; index < count; ++index) {
      if (used[index]) continue;
      if (digit-- == 0) {
        used[index] = true;
        order[i] = index;
        break;
      }
    }
  }
}

void ZModuleOrder::Store(const ZStoreContext& context, const ZString& name) {
  const ZXMLKey key(name);
  if (context.IsStoring()) {
    const int32_t number = Number.load(std::memory_order_relaxed);
    if (number != 0) context.item->SetAttribute(key, ZVariant(number));
    return;
  }
  Number.store(context.item->HasAttribute(key) ? context.item->GetAttribute().GetInt() : 0,
               std::memory_order_relaxed);
  Update();
}
