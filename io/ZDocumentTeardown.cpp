#include "io/ZDocumentTeardown.h"

#include <mutex>
#include <new>
#include <vector>

#include "core/ZThreadPool.h"
#include "io/ZXMLItem.h"

namespace {

// The list the teardown waits in: after any work that someone waits for.
constexpr int32_t kDocumentTeardownList = 0;

class ZDocumentTeardownTask final : public ZTask {
 public:
  explicit ZDocumentTeardownTask(ZThreadPool& pool) : pool_(pool) {}
  ~ZDocumentTeardownTask() override { Drain(); }

  void Hand(std::unique_ptr<ZXMLItem> document) {
    {
      const std::lock_guard<std::mutex> guard(lock_);
      pending_.push_back(std::move(document));
    }
    // A running task runs once more for what came in meanwhile.
    pool_.AddTask(this, kDocumentTeardownList, true);
  }

  void Run(ZThreadPool*, ZThreadPoolWorker*) override { FreePending(); }

  // The next hand-over queues the task again.
  void Drain() noexcept {
    pool_.WaitForTask(this);
    SpinWait(false);
    FreePending();
  }

 private:
  void FreePending() noexcept {
    for (;;) {
      std::vector<std::unique_ptr<ZXMLItem>> taken;
      {
        const std::lock_guard<std::mutex> guard(lock_);
        taken.swap(pending_);
      }
      if (taken.empty()) return;
      // Freed outside the lock: a hand-over never waits for a teardown.
      taken.clear();
    }
  }

  std::mutex lock_;
  std::vector<std::unique_ptr<ZXMLItem>> pending_;
  ZThreadPool& pool_;
};

ZDocumentTeardownTask& TheDocumentTeardownTask() {
  // The pool is made first: it outlives the task.
  static ZDocumentTeardownTask task(ZThreadPool::Started());
  return task;
}

}  // namespace

void ZDocumentTeardown::Deleter::operator()(ZXMLItem* document) const noexcept {
  std::unique_ptr<ZXMLItem> owned(document);
  if (owned == nullptr) return;
  try {
    TheDocumentTeardownTask().Hand(std::move(owned));
  } catch (const std::bad_alloc&) {
  }
}

void ZDocumentTeardown::Drain() noexcept { TheDocumentTeardownTask().Drain(); }
