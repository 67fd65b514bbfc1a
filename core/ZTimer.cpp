#include "core/ZTimer.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/ZException.h"
#include "core/ZTimerSchedule.h"
#include "platform/Semaphore.h"

namespace {

using Clock = ZTimerSchedule::Clock;

// The wait's time-out in whole milliseconds, rounded up so that the tick is never early.
int32_t WaitMs(Clock::time_point due, Clock::time_point now) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - now).count();
  return static_cast<int32_t>(std::clamp<decltype(left)>(left, 1, 1 << 30));
}

}  // namespace

// The one thread that ticks every running timer. It sleeps on a semaphore, which any thread
// releases without a lock: a change of the schedule and a request alike wake it.
class ZTimerThread {
 public:
  static ZTimerThread& Get() {
    static ZTimerThread instance;
    return instance;
  }

  ~ZTimerThread() {
    std::unique_lock<std::mutex> lock(mutex_);
    schedule_ = ZTimerSchedule();
    changed_.notify_all();
    lock.unlock();
    wake_.Release();
    if (thread_.joinable()) thread_.join();
  }

  void Add(ZTimer* timer, int32_t periodMs, ZTimerSchedule::Kind kind) {
    std::thread finished;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      const auto period = std::chrono::milliseconds(std::max<int32_t>(periodMs, 1));
      schedule_.Add(timer, period, kind, Clock::now());
      timer->scheduled_.store(true, std::memory_order_seq_cst);
      // A request made before the start (or one that lost the race with it) is looked at.
      requests_.store(true, std::memory_order_relaxed);
      if (!running_) {
        // A thread that ran out of timers has left its loop; it only needs joining.
        finished = std::move(thread_);
        running_ = true;
        thread_ = std::thread([this] { Run(); });
      }
    }
    wake_.Release();
    if (finished.joinable()) finished.join();
  }

  void Remove(ZTimer* timer) {
    std::thread finished;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      schedule_.Remove(timer);
      timer->scheduled_.store(false, std::memory_order_seq_cst);
      wake_.Release();
      if (std::this_thread::get_id() == thread_.get_id()) return;
      changed_.wait(lock, [&] { return ticking_ != timer; });
      if (schedule_.Empty() && running_) {
        changed_.wait(lock, [&] { return !running_; });
        finished = std::move(thread_);
      }
    }
    if (finished.joinable()) finished.join();
  }

  // [any thread] Lock-free: the thread looks at the timers' requests when it wakes.
  void Wake() noexcept {
    requests_.store(true, std::memory_order_release);
    wake_.Release();
  }

  bool Contains(const ZTimer* timer) {
    const std::lock_guard<std::mutex> lock(mutex_);
    return schedule_.Contains(timer);
  }

  bool IsCurrentThread() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return std::this_thread::get_id() == thread_.get_id();
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!schedule_.Empty()) {
      const Clock::time_point now = Clock::now();
      if (requests_.exchange(false, std::memory_order_acq_rel)) {
        schedule_.RequestEach(
            [](ZTimer& timer) {
              return timer.tickRequested_.load(std::memory_order_acquire);
            },
            now);
      }
      if (ZTimer* timer = schedule_.TakeDue(now)) {
        ticking_ = timer;
        // The request stays marked until its tick, so that the requests made before it wake
        // no one; one made from here on asks for the next tick.
        timer->tickRequested_.exchange(false, std::memory_order_acq_rel);
        lock.unlock();
        Tick(*timer);
        lock.lock();
        ticking_ = nullptr;
        changed_.notify_all();
        continue;
      }
      const Clock::time_point due = schedule_.NextDue();
      lock.unlock();
      wake_.Wait(due == ZTimerSchedule::kNever ? platform::Semaphore::kInfinite
                                               : WaitMs(due, now));
      lock.lock();
    }
    running_ = false;
    changed_.notify_all();
  }

  static void Tick(ZTimer& timer) {
    try {
      timer.OnTimer();
    } catch (const ZException&) {
    } catch (...) {
      ZReportSystemException("ZTimer::OnTimer");
    }
  }

  std::mutex mutex_;
  // Tells the threads that wait in Remove that a tick ended or the thread left.
  std::condition_variable changed_;
  // One unit at most: wakes that come while it is set are one wake.
  platform::Semaphore wake_{0, 1};
  std::atomic<bool> requests_{false};
  ZTimerSchedule schedule_;
  std::thread thread_;
  ZTimer* ticking_ = nullptr;
  bool running_ = false;
};

ZTimer::~ZTimer() { Stop(); }

void ZTimer::Start(int32_t periodMs) { StartAs(periodMs, false); }

void ZTimer::StartOnRequest(int32_t periodMs) { StartAs(periodMs, true); }

void ZTimer::StartAs(int32_t periodMs, bool onRequest) {
  ZTimerThread::Get().Add(
      this, periodMs, onRequest ? ZTimerSchedule::Kind::kOnRequest : ZTimerSchedule::Kind::kPeriodic);
}

void ZTimer::Stop() { ZTimerThread::Get().Remove(this); }

bool ZTimer::IsRunning() const { return ZTimerThread::Get().Contains(this); }

void ZTimer::RequestTick() noexcept {
  // A request already waiting for its tick has the thread's schedule: nothing to wake.
  if (tickRequested_.exchange(true, std::memory_order_seq_cst)) return;
  // A timer the thread holds was started, so the thread's object exists and Get() only reads.
  if (scheduled_.load(std::memory_order_seq_cst)) ZTimerThread::Get().Wake();
}

bool ZTimer::IsTimerThread() { return ZTimerThread::Get().IsCurrentThread(); }
