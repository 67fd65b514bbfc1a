#pragma once

// ZShortcutTable: the keyboard shortcuts of a control. Each entry is {virtual key, modifier
// bits, subset flag, preview flag} with one handler; a key event triggers the first entry that
// matches it, whose handler is queued on an event queue with the event's key, modifiers and
// point, so that it runs after the event has been routed whole.
//
// Threads: [main thread] Add and Trigger; the entries are read under the global event lock.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZFilteredEvent.h"
#include "core/ZGlobalEventLock.h"
#include "gui/ZGeometry.h"

class ZShortcutTable {
 public:
  // The payload's message packs the point: x in the low 32 bits, y in the high ones.
  static int64_t PackPoint(ZPoint point) noexcept {
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(point.y)) << 32) |
                                static_cast<uint32_t>(point.x));
  }
  static ZPoint UnpackPoint(int64_t message) noexcept {
    const auto bits = static_cast<uint64_t>(message);
    return {static_cast<int32_t>(bits & 0xffffffffu), static_cast<int32_t>(bits >> 32)};
  }

  // With subset, every modifier bit of the entry must be pressed and others may be too;
  // without it, the pressed modifiers equal the entry's. Mouse-button bits never count.
  template <class L, class R>
  void Add(uint32_t key, uint8_t modifiers, bool subset, bool preview, L* listener,
           R (L::*handler)(ZFilteredPayload*)) {
    auto entry = std::make_unique<Entry>();
    entry->key = key;
    entry->modifiers = static_cast<uint8_t>(modifiers & ~kMouseButtons);
    entry->subset = subset;
    entry->preview = preview;
    entry->event.AddListener(listener, handler,
                             ZListenerFilter(static_cast<int32_t>(key), entry->modifiers, subset,
                                             preview ? 1 : 0));
    ZGlobalEventGuard guard;
    entries_.push_back(std::move(entry));
  }

  // Whether an entry of the preview kind matches the key and modifiers.
  bool Matches(uint32_t key, uint8_t modifiers, bool preview) const;
  // Queues the first matching entry's handler on the queue with payload {null, control, 0,
  // key, modifiers, point, preview}; false when none matches or the table is empty.
  bool Trigger(ZEventQueue& queue, void* control, uint32_t key, uint8_t modifiers, ZPoint point,
               bool preview);
  bool IsEmpty() const;

 private:
  static constexpr uint8_t kMouseButtons = 0x07;
  struct Entry {
    uint32_t key = 0;
    uint8_t modifiers = 0;
    bool subset = false;
    bool preview = false;
    ZFilteredEvent event;
    bool Matches(uint32_t k, uint8_t pressed, bool p) const noexcept;
  };
  Entry* Find(uint32_t key, uint8_t modifiers, bool preview) const;

  std::vector<std::unique_ptr<Entry>> entries_;
};
