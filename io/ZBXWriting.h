#pragma once
// The parts of the ZBX writer that a whole save and a streamed one (ZBXStreamedSave) share: the
// magic, the walk over a run of sub-items, and the runs that the task pool writes side by side.

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "core/ZMemoryStream.h"
#include "core/ZThreadPool.h"

class ZBXWriter;
class ZXMLItem;

namespace detail {

inline constexpr uint8_t kZBXMagic[4] = {0x00, 'Z', 'B', 'X'};
// The quality (1 to 100) a compressed document is written with.
inline constexpr int32_t kZBXSaveQuality = 100;

// An item with this many sub-items has them written in runs side by side on the task pool, each
// into bytes of its own that follow each other in order: the same bytes as one walk. The walk of
// a large document waits on memory more than it computes.
inline constexpr int32_t kZBXSideBySideItems = 1024;
inline constexpr int32_t kZBXRunItems = 256;

// True while this thread writes a run: the run's own items are written one walk at a time.
bool InZBXRun() noexcept;

// Writes count sub-items from first on, at depth. It never reads past the last of them, so their
// parent may gain sub-items on another thread meanwhile.
void WriteZBXItems(const ZXMLItem* first, int32_t count, int32_t depth, ZBXWriter& out);

// A run of sub-items, written once into bytes of its own on whichever thread comes first.
class ZBXRun final : public ZTask {
 public:
  using Walk = std::function<void(ZBXWriter&)>;
  explicit ZBXRun(Walk walk) : walk_(std::move(walk)) {}

  void Run(ZThreadPool*, ZThreadPoolWorker*) override { Write(); }
  void Write() noexcept;
  // True once its bytes (or what it threw) are complete.
  bool IsWritten() const noexcept { return written_.load(std::memory_order_acquire); }
  // Once written: true when the walk threw.
  bool Failed() const noexcept { return failure_ != nullptr; }
  // After the run: its bytes onto out, or what it threw.
  void Emit(ZBXWriter& out);

 private:
  Walk walk_;
  ZMemoryStream bytes_;
  std::atomic<bool> claimed_{false};
  std::atomic<bool> written_{false};
  std::exception_ptr failure_;
};

// The runs of one item, queued as they are added; their bytes go out in order.
class ZBXRuns {
 public:
  ZBXRuns() : pool_(ZThreadPool::Started()) {}
  // Waits for the runs a worker still writes.
  ~ZBXRuns();
  ZBXRuns(const ZBXRuns&) = delete;
  ZBXRuns& operator=(const ZBXRuns&) = delete;

  void Add(ZBXRun::Walk walk);
  // The bytes of the runs written by now, in order, up to the first that is not or that failed
  // (Emit throws its failure).
  void EmitWritten(ZBXWriter& out);
  // The bytes of every run not out yet, in order; the ones no worker took are written here.
  void Emit(ZBXWriter& out);

 private:
  ZThreadPool& pool_;
  std::vector<std::unique_ptr<ZBXRun>> runs_;
  size_t emitted_ = 0;
};

}  // namespace detail
