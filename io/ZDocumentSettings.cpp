#include "io/ZDocumentSettings.h"

#include <atomic>

namespace {
std::atomic<bool> zbxDisabled{false};
}  // namespace

bool ZDocumentSettings::IsZBXDisabled() noexcept { return zbxDisabled.load(std::memory_order_relaxed); }

void ZDocumentSettings::SetZBXDisabled(bool disabled) noexcept {
  zbxDisabled.store(disabled, std::memory_order_relaxed);
}
