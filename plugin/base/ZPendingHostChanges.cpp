#include "plugin/base/ZPendingHostChanges.h"

#include <cstring>

#include "platform/Thread.h"

ZPendingHostChanges::~ZPendingHostChanges() = default;

double ZPendingHostChanges::FromBits(uint64_t bits) noexcept {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

uint64_t ZPendingHostChanges::ToBits(double value) noexcept {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

int32_t ZPendingHostChanges::GetCapacity() const noexcept {
  return table_.load(std::memory_order_acquire)->size;
}

void ZPendingHostChanges::Reserve(int32_t count) {
  Table* old = table_.load();
  if (count <= old->size) return;
  auto grown = std::make_unique<Table>();
  grown->size = count;
  grown->slots = std::make_unique<std::atomic<uint64_t>[]>(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) grown->slots[i].store(kEmpty, std::memory_order_relaxed);
  table_.store(grown.get());
  // A writer that still holds the old table finishes before its changes move over.
  while (writers_.load() != 0) platform::CpuPause();
  bool moved = false;
  for (int32_t i = 0; i < old->size; ++i) {
    uint64_t expected = kEmpty;
    const uint64_t bits = old->slots[i].load();
    if (bits != kEmpty && grown->slots[i].compare_exchange_strong(expected, bits)) moved = true;
  }
  owned_ = std::move(grown);
  if (moved) pending_.store(true, std::memory_order_release);
}

bool ZPendingHostChanges::Post(int32_t index, double value) noexcept {
  writers_.fetch_add(1);
  Table* table = table_.load();
  const bool fits = index >= 0 && index < table->size;
  if (fits) table->slots[index].store(ToBits(value), std::memory_order_release);
  writers_.fetch_sub(1);
  if (fits) pending_.store(true, std::memory_order_release);
  return fits;
}
