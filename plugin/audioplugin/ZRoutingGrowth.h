#pragma once
// Routing growth the memory budget let through before the lines that carry it are laid. A
// module's latency grows in its own set-up, but its container lays the lines that align the
// rest with it only once every member is set up, and the containers above it later still: until
// then a sibling's admission would find the same budget free. Each admission reserves what it
// let through in the instance's pending total, which the budget counts beside the lines' claims.
//
// The lines are laid by the end of the top plug-in's set-up, which settles the total; a module
// set up on its own has its lines retuned by the next block of the top plug-in. So a
// reservation lapses at the start of the second block that starts after it was made: the block
// between retuned what it let through. The total counts the top plug-in's blocks, and every
// reservation is stamped with the count at the moment its bytes are there to be counted, so a
// block that starts while a reservation is being made on another thread moves the stamp on
// rather than ending it a block early.
//
// Each of the two slots holds the bytes of the reservations stamped with counts of its parity,
// tagged with that count; the audio thread clears a slot whose tag lapsed, any other thread
// reuses it, all by compare-and-swap: no lock, no allocation.

#include <algorithm>
#include <atomic>
#include <cstdint>

class ZRoutingGrowthTotal {
 public:
  // [any thread] What the live reservations hold.
  int64_t Bytes() const noexcept {
    const uint64_t blocks = blocks_.load();
    uint64_t bytes = 0;
    for (const std::atomic<uint64_t>& slot : slots_) {
      const uint64_t word = slot.load();
      if (Live(word, blocks)) bytes += word & kBytesMask;
    }
    return static_cast<int64_t>(bytes);
  }
  // [the top plug-in's set-up, once every line is laid] Drops every reservation.
  void Settle() noexcept {
    blocks_.fetch_add(2);
    for (std::atomic<uint64_t>& slot : slots_) slot.store(0);
  }
  // [the top plug-in's block, before it runs] Counts the block: the reservations stamped before
  // the last block lapse. An add and a load; a compare-and-swap when a slot lapses.
  void Advance() noexcept {
    const uint64_t blocks = blocks_.fetch_add(1) + 1;
    std::atomic<uint64_t>& slot = Of(blocks);
    uint64_t word = slot.load();
    // A slot a reserving thread took for this count meanwhile stays.
    if (word != 0 && !Live(word, blocks)) slot.compare_exchange_strong(word, 0);
  }

 private:
  friend class ZRoutingGrowthReservation;
  // A slot: the low bits of the stamp above the bytes (up to 1 TiB, far beyond any budget).
  static constexpr int kBytesBits = 40;
  static constexpr uint64_t kBytesMask = (uint64_t{1} << kBytesBits) - 1;
  static constexpr uint64_t kMaxBytes = kBytesMask;
  static constexpr uint64_t kTagRange = uint64_t{1} << (64 - kBytesBits);
  static uint64_t TagOf(uint64_t blocks) noexcept { return blocks << kBytesBits; }
  static uint64_t Tag(uint64_t word) noexcept { return word & ~kBytesMask; }
  // The tag stands for this block or the one before: a stamp older than that lapsed. A slot
  // holds a tag within two blocks of the count or nothing (the audio thread clears the others),
  // so the tag's few bits do not wrap.
  static bool Live(uint64_t word, uint64_t blocks) noexcept {
    return Tag(word) == TagOf(blocks) || Tag(word) == TagOf(blocks - 1);
  }
  // The slot holds bytes of a count after blocks (within half the tags' range); an empty one
  // is free whatever its tag.
  static bool Later(uint64_t word, uint64_t blocks) noexcept {
    const uint64_t ahead = (Tag(word) - TagOf(blocks)) >> kBytesBits;
    return (word & kBytesMask) != 0 && ahead != 0 && ahead < (kTagRange >> 1);
  }
  std::atomic<uint64_t>& Of(uint64_t blocks) noexcept { return slots_[blocks & 1]; }

  // Adds bytes (> 0) to the slot of the block count in force and returns that count, the
  // reservation's stamp.
  uint64_t Deposit(uint64_t bytes) noexcept {
    for (;;) {
      const uint64_t blocks = blocks_.load();
      std::atomic<uint64_t>& slot = Of(blocks);
      uint64_t word = slot.load();
      bool deposited = false;
      // A slot tagged with a later count belongs to the blocks since: the count is read again.
      while (!Later(word, blocks)) {
        // This count's slot, or one whose tag lapsed (two or more blocks before), taken anew.
        const uint64_t next = Tag(word) == TagOf(blocks) ? word + bytes : TagOf(blocks) | bytes;
        if (slot.compare_exchange_weak(word, next)) {
          deposited = true;
          break;
        }
      }
      if (!deposited) continue;
      if (blocks_.load() == blocks) return blocks;
      // A block started before the bytes were there: stamped with its count instead.
      Withdraw(blocks, bytes);
    }
  }
  // Takes bytes back from the slot stamped blocks, unless that lapsed since.
  void Withdraw(uint64_t stamp, uint64_t bytes) noexcept {
    std::atomic<uint64_t>& slot = Of(stamp);
    uint64_t word = slot.load();
    while (Tag(word) == TagOf(stamp) && (word & kBytesMask) >= bytes &&
           !slot.compare_exchange_weak(word, word - bytes)) {
    }
  }
  bool Holds(uint64_t stamp) const noexcept { return blocks_.load() - stamp <= 1; }

  // What the reservations of the even and of the odd counts hold, each with its count's tag.
  std::atomic<uint64_t> slots_[2] = {0, 0};
  std::atomic<uint64_t> blocks_{0};
};

// One admitter's part of a pending total.
class ZRoutingGrowthReservation {
 public:
  ZRoutingGrowthReservation() = default;
  ZRoutingGrowthReservation(const ZRoutingGrowthReservation&) = delete;
  ZRoutingGrowthReservation& operator=(const ZRoutingGrowthReservation&) = delete;
  ~ZRoutingGrowthReservation() { Reserve(nullptr, 0); }

  // [the admitter's set-up, one thread at a time] Reserves bytes of total in place of what it
  // reserved before (given back to the total it went to, unless that lapsed since).
  void Reserve(ZRoutingGrowthTotal* total, int64_t bytes) noexcept {
    if (Bytes() != 0) total_->Withdraw(stamp_, static_cast<uint64_t>(bytes_));
    total_ = total;
    bytes_ = total != nullptr ? std::clamp<int64_t>(bytes, 0, ZRoutingGrowthTotal::kMaxBytes) : 0;
    if (bytes_ != 0) stamp_ = total_->Deposit(static_cast<uint64_t>(bytes_));
  }
  // [the admitter's set-up] Gives back what it holds and returns that much, so that an ask made
  // now replaces the last one instead of standing beside it; the admitter then reserves the
  // larger of the two.
  int64_t SetAside() noexcept {
    const int64_t held = Bytes();
    Reserve(total_, 0);
    return held;
  }
  // [the admitter's set-up] What it holds of its total: nothing once it lapsed.
  int64_t Bytes() const noexcept {
    return total_ != nullptr && bytes_ != 0 && total_->Holds(stamp_) ? bytes_ : 0;
  }

 private:
  ZRoutingGrowthTotal* total_ = nullptr;
  int64_t bytes_ = 0;
  uint64_t stamp_ = 0;
};
