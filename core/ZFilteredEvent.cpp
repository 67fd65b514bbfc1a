#include "core/ZFilteredEvent.h"

ZListenerFilter::ZListenerFilter(ZListenerFilter&& other) noexcept
    : code_(other.code_),
      bits_(other.bits_),
      subset_(other.subset_),
      kind_(other.kind_),
      user_(other.user_) {
  other.user_ = {};
}

ZListenerFilter::~ZListenerFilter() {
  if (user_.tag == ZEventUserValue::kOwnedObject)
    delete reinterpret_cast<ZEventUserObject*>(static_cast<intptr_t>(user_.value));
}

bool ZListenerFilter::Matches(const ZFilteredPayload& payload) const {
  if (payload.kind != kind_ || payload.code != code_) return false;
  const uint8_t bits = payload.bits & static_cast<uint8_t>(~7u);
  return subset_ != 0 ? (bits & bits_) == bits_ : bits == bits_;
}
