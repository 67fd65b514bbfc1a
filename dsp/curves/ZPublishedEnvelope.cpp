#include "dsp/curves/ZPublishedEnvelope.h"

#include <algorithm>
#include <vector>

#include "dsp/curves/ZEnvelope.h"

// Each field of a point is an atomic of its own, so a reader that meets a copy being written
// reads stale or new values (and retries), never a torn one.
struct ZPublishedEnvelope::Slot {
  std::array<std::atomic<double>, 6> values{};
  // flags | type << 8 | smoothing type << 16
  std::atomic<uint32_t> kinds{0};
};

namespace {

constexpr std::memory_order kPublishedStore = std::memory_order_release;
constexpr std::memory_order kPublishedLoad = std::memory_order_acquire;

}  // namespace

ZPublishedEnvelope::ZPublishedEnvelope(int32_t capacity)
    : capacity_(std::max(capacity, 0)),
      slots_(std::make_unique<Slot[]>(static_cast<size_t>(capacity_))) {}

ZPublishedEnvelope::~ZPublishedEnvelope() = default;

// The odd count goes out before any field (each field's store releases it), and a reader takes
// every field before it looks at the count again (each field's load acquires).
bool ZPublishedEnvelope::Publish(const ZEnvelope& envelope) noexcept {
  const int32_t n = envelope.GetPointCount();
  if (n > capacity_) return false;
  const uint32_t s = sequence_.load(std::memory_order_relaxed);
  sequence_.store(s + 1, std::memory_order_relaxed);
  for (int32_t i = 0; i < n; ++i) {
    const ZControlPoint& p = envelope.GetPoint(i);
    Slot& slot = slots_[static_cast<size_t>(i)];
    const double values[] = {p.x, p.y, p.curvatureX, p.curvature, p.smoothX1, p.smoothX2};
    for (size_t v = 0; v < slot.values.size(); ++v) slot.values[v].store(values[v], kPublishedStore);
    slot.kinds.store(static_cast<uint32_t>(p.flags) | (static_cast<uint32_t>(p.type) & 0xFFu) << 8 |
                         (static_cast<uint32_t>(p.smoothingType) & 0xFFu) << 16,
                     kPublishedStore);
  }
  count_.store(n, kPublishedStore);
  sequence_.store(s + 2, std::memory_order_release);
  return true;
}

uint32_t ZPublishedEnvelope::Read(ZEnvelope& out) const {
  std::vector<ZControlPoint> points(static_cast<size_t>(capacity_));
  for (;;) {
    const uint32_t before = sequence_.load(kPublishedLoad);
    const int32_t n = std::clamp(count_.load(kPublishedLoad), 0, capacity_);
    for (int32_t i = 0; i < n; ++i) {
      const Slot& slot = slots_[static_cast<size_t>(i)];
      ZControlPoint& p = points[static_cast<size_t>(i)];
      double* fields[] = {&p.x, &p.y, &p.curvatureX, &p.curvature, &p.smoothX1, &p.smoothX2};
      for (size_t v = 0; v < slot.values.size(); ++v) *fields[v] = slot.values[v].load(kPublishedLoad);
      const uint32_t kinds = slot.kinds.load(kPublishedLoad);
      p.flags = static_cast<uint8_t>(kinds & 0xFFu);
      p.type = static_cast<int32_t>((kinds >> 8) & 0xFFu);
      p.smoothingType = static_cast<int32_t>((kinds >> 16) & 0xFFu);
    }
    // A copy is written in microseconds, so a reader that met one retries at once.
    if ((before & 1u) != 0 || sequence_.load(std::memory_order_relaxed) != before) continue;
    out.RemoveAllPoints();
    for (int32_t i = 0; i < n; ++i) out.PushPoint(points[static_cast<size_t>(i)]);
    out.BumpRevision();
    return before;
  }
}
