#include "core/ZFeedGate.h"

#include "core/ZSpinWait.h"

// Both sides use sequentially consistent operations: either a feed's look at the flag comes
// after the closing store (and it feeds nothing), or its count is seen by the closing load.
ZFeedGate::Use::Use(const ZFeedGate& gate) noexcept : gate_(gate) {
  gate_.inside_.fetch_add(1, std::memory_order_seq_cst);
  open_ = gate_.open_.load(std::memory_order_seq_cst);
}

void ZFeedGate::Close() noexcept {
  open_.store(false, std::memory_order_seq_cst);
  const auto idle = [this] { return inside_.load(std::memory_order_seq_cst) == 0; };
  while (!idle()) ZBackoffPass(false, idle);
}
