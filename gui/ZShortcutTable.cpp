#include "gui/ZShortcutTable.h"

bool ZShortcutTable::Entry::Matches(uint32_t k, uint8_t pressed, bool p) const noexcept {
  if (k != key || p != preview) return false;
  const auto bits = static_cast<uint8_t>(pressed & ~kMouseButtons);
  return subset ? (bits & modifiers) == modifiers : bits == modifiers;
}

ZShortcutTable::Entry* ZShortcutTable::Find(uint32_t key, uint8_t modifiers, bool preview) const {
  for (const auto& entry : entries_) {
    if (entry->Matches(key, modifiers, preview)) return entry.get();
  }
  return nullptr;
}

bool ZShortcutTable::Matches(uint32_t key, uint8_t modifiers, bool preview) const {
  ZGlobalEventGuard guard;
  return Find(key, modifiers, preview) != nullptr;
}

bool ZShortcutTable::Trigger(ZEventQueue& queue, void* control, uint32_t key, uint8_t modifiers,
                             ZPoint point, bool preview) {
  ZGlobalEventGuard guard;
  Entry* entry = Find(key, modifiers, preview);
  if (entry == nullptr) return false;
  ZFilteredPayload payload;
  payload.sender = control;
  payload.code = static_cast<int32_t>(key);
  payload.bits = modifiers;
  payload.message = PackPoint(point);
  payload.kind = preview ? 1 : 0;
  // Each entry's event holds only its own handler, so the first match alone is queued.
  entry->event.Post(&queue, payload);
  return true;
}

bool ZShortcutTable::IsEmpty() const {
  ZGlobalEventGuard guard;
  return entries_.empty();
}
