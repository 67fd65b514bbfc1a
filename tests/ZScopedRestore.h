#pragma once
// ZScopedRestore: puts a process-wide setting back when the scope ends, however the test leaves
// it (an ASSERT's early return, an exception), so later tests start from the defaults.

#include <utility>

template <typename Restore>
class ZScopedRestore {
 public:
  explicit ZScopedRestore(Restore restore) : restore_(std::move(restore)) {}
  ~ZScopedRestore() { restore_(); }
  ZScopedRestore(const ZScopedRestore&) = delete;
  ZScopedRestore& operator=(const ZScopedRestore&) = delete;

 private:
  Restore restore_;
};

// Sets target to value for the scope; the value it had comes back at its end.
template <typename T>
[[nodiscard]] auto ZScopedValue(T& target, T value) {
  T kept = std::exchange(target, std::move(value));
  return ZScopedRestore([&target, kept = std::move(kept)]() mutable { target = std::move(kept); });
}
