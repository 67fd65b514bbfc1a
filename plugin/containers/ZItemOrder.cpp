#include "plugin/containers/ZItemOrder.h"

#include <algorithm>
#include <cmath>

#include "core/ZAudioThreadScope.h"
#include "core/ZLockable.h"
#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "values/ZValue.h"

namespace {

// The published word: four bits per position, the count above them.
constexpr int32_t kCountShift = 4 * ZItemOrder::kCapacity;

ZWaitOrTryLockGuard TakeLock(ZLockable* lock) {
  return ZWaitOrTryLockGuard(lock, !ZAudioThreadScope::Active(), true);
}

}  // namespace

ZItemOrder::ZItemOrder() {
  for (int32_t i = 0; i < kCapacity; ++i) Order[i] = i;
}

void ZItemOrder::SetCount(int32_t count) {
  const ZLockGuard guard = ZLockGuard::FromPointer(Lock, true, true);
  Count = std::clamp(count, 0, kCapacity);
  Index.store(0, std::memory_order_relaxed);
  DecodeHeld();
  // Count 0 decodes nothing, yet readers must see the empty list.
  if (Count == 0) Publish(0, Order);
}

void ZItemOrder::Decode() {
  const ZWaitOrTryLockGuard guard = TakeLock(Lock);
  if (guard.Held()) {
    DecodeHeld();
    return;
  }
  // Count may be changing under the lock: the published count is the one readers see.
  const int32_t count = Published().count;
  if (count <= 0) return;
  int32_t order[kCapacity];
  DecodeIndex(Index.load(std::memory_order_relaxed), count, order);
  Publish(count, order);
  stale_.store(true, std::memory_order_release);
}

void ZItemOrder::Encode() {
  const ZLockGuard guard = ZLockGuard::FromPointer(Lock, true, true);
  CatchUp();
  EncodeHeld();
}

void ZItemOrder::RemoveItem(int32_t position) {
  const ZLockGuard guard = ZLockGuard::FromPointer(Lock, true, true);
  CatchUp();
  if (position < 0 || position >= Count) return;
  const int32_t removed = Order[position];
  for (int32_t p = position; p + 1 < Count; ++p) Order[p] = Order[p + 1];
  --Count;
  for (int32_t p = 0; p < Count; ++p)
    if (Order[p] > removed) --Order[p];
  EncodeHeld();
}

void ZItemOrder::MoveItem(int32_t from, int32_t to) {
  const ZLockGuard guard = ZLockGuard::FromPointer(Lock, true, true);
  CatchUp();
  if (from < 0 || from >= Count || to < 0 || to >= Count) return;
  const int32_t item = Order[from];
  if (from < to) std::copy(Order + from + 1, Order + to + 1, Order + from);
  else std::copy_backward(Order + to, Order + from, Order + from + 1);
  Order[to] = item;
  EncodeHeld();
}

void ZItemOrder::Serialize(const ZStoreContext& context, const ZString& key) {
  const ZXMLKey name(key);
  if (context.IsStoring()) {
    const int32_t index = Index.load(std::memory_order_relaxed);
    if (index != 0) context.item->SetAttribute(name, ZVariant(index));
    return;
  }
  const int32_t index = context.item->HasAttribute(name) ? context.item->GetAttribute().GetInt() : 0;
  const ZLockGuard guard = ZLockGuard::FromPointer(Lock, true, true);
  Index.store(index, std::memory_order_relaxed);
  DecodeHeld();
}

ZItemOrder::Arrangement ZItemOrder::Published() const noexcept {
  const uint64_t word = published_.load(std::memory_order_acquire);
  Arrangement arrangement;
  arrangement.count = static_cast<int32_t>(word >> kCountShift);
  for (int32_t p = 0; p < kCapacity; ++p)
    arrangement.order[p] = static_cast<int32_t>((word >> (4 * p)) & 0xF);
  return arrangement;
}

void ZItemOrder::DecodeIndex(int32_t index, int32_t count, int32_t* order) noexcept {
  count = std::clamp(count, 0, kCapacity);
  if (count == 0) return;
  int32_t left[kCapacity];
  for (int32_t i = 0; i < count; ++i) left[i] = i;
  // The digits above the last base are ignored: the order of index mod count!.
  auto v = static_cast<uint32_t>(std::max(index, 0));
  for (int32_t p = 0; p + 1 < count; ++p) {
    const auto base = static_cast<uint32_t>(count - p);
    const auto c = static_cast<int32_t>(v % base);
    v /= base;
    order[p] = left[c];
    std::copy(left + c + 1, left + (count - p), left + c);
  }
  order[count - 1] = left[0];
}

double ZItemOrder::IndexToValue(int32_t index) noexcept {
  return std::clamp(index * (1.0 / kLastIndex), 0.0, 1.0);
}

int32_t ZItemOrder::ValueToIndex(double value) noexcept {
  // NaN reads as the identity, like any other damaged value.
  const double v = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
  return static_cast<int32_t>(std::trunc(v * kLastIndex + 0.5));
}

void ZItemOrder::DecodeHeld() {
  stale_.store(false, std::memory_order_relaxed);
  if (Count <= 0) return;
  DecodeIndex(Index.load(std::memory_order_relaxed), Count, Order);
  Publish(Count, Order);
}

void ZItemOrder::EncodeHeld() {
  Index.store(EncodeIndex(Order, Count), std::memory_order_relaxed);
  Publish(Count, Order);
}

int32_t ZItemOrder::EncodeIndex(const int32_t* order, int32_t count) noexcept {
  count = std::clamp(count, 0, kCapacity);
  int32_t left[kCapacity];
  for (int32_t i = 0; i < count; ++i) left[i] = i;
  int32_t digits[kCapacity] = {};
  int32_t remaining = count;
  for (int32_t p = 0; p < count; ++p) {
    const int32_t* found = std::find(left, left + remaining, order[p]);
    // Not a permutation: no meaning, but no reading outside the list either.
    const int32_t c = found == left + remaining ? 0 : static_cast<int32_t>(found - left);
    digits[p] = c;
    if (found != left + remaining) {
      std::copy(left + c + 1, left + remaining, left + c);
      --remaining;
    }
  }
  int64_t a = 0;
  for (int32_t p = count - 2; p >= 0; --p) a = a * (count - p) + digits[p];
  return static_cast<int32_t>(a);
}

void ZItemOrder::CatchUp() {
  if (stale_.exchange(false, std::memory_order_acquire)) DecodeHeld();
}

void ZItemOrder::Publish(int32_t count, const int32_t* order) noexcept {
  uint64_t word = static_cast<uint64_t>(count) << kCountShift;
  for (int32_t p = 0; p < count; ++p) word |= static_cast<uint64_t>(order[p] & 0xF) << (4 * p);
  published_.store(word, std::memory_order_release);
}
