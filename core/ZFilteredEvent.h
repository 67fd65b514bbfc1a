#pragma once

// The event variant of controls and the GUI object: each listener record carries a filter, and
// a payload reaches only the listeners whose filter matches it. Before a matching listener is
// called, its record's user value is copied into the payload.

#include <cstdint>

#include "core/ZEvent.h"

// Base of objects that a listener record owns through its user value.
class ZEventUserObject {
 public:
  virtual ~ZEventUserObject() = default;
};

struct ZEventUserValue {
  // kOwnedObject: value is a ZEventUserObject that the listener record owns and deletes.
  static constexpr int32_t kOwnedObject = 2;
  int32_t tag = 0;
  int64_t value = 0;
};

struct ZFilteredPayload {
  ZEventQueue* queue = nullptr;
  void* sender = nullptr;
  uint64_t reserved = 0;  // posts leave it 0
  int32_t code = 0;
  uint8_t bits = 0;
  int64_t message = 0;
  uint8_t kind = 0;
  ZEventUserValue user;  // filled in by delivery
};
static_assert(sizeof(ZFilteredPayload) == 64);

class ZListenerFilter {
 public:
  ZListenerFilter() = default;
  // A record matches a payload of the same kind and code whose bits, with their three lowest
  // bits cleared, equal the record's bits, or with subset, contain every bit of them.
  ZListenerFilter(int32_t code, uint8_t bits, bool subset, uint8_t kind, ZEventUserValue user = {})
      : code_(code), bits_(bits), subset_(subset ? 1 : 0), kind_(kind), user_(user) {}
  ZListenerFilter(ZListenerFilter&& other) noexcept;
  ZListenerFilter(const ZListenerFilter&) = delete;
  ZListenerFilter& operator=(const ZListenerFilter&) = delete;
  ZListenerFilter& operator=(ZListenerFilter&&) = delete;
  ~ZListenerFilter();

  bool Matches(const ZFilteredPayload& payload) const;
  void Apply(ZFilteredPayload& payload) const { payload.user = user_; }

 private:
  int32_t code_ = 0;
  uint8_t bits_ = 0;
  uint8_t subset_ = 0;
  uint8_t kind_ = 0;
  ZEventUserValue user_;
};

using ZFilteredEvent = ZEvent<ZFilteredPayload, ZListenerFilter>;
