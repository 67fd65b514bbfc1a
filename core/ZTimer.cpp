#include "core/ZTimer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "core/ZException.h"

using ZTimerClock = std::chrono::steady_clock;

// The one thread that ticks every running timer.
class ZTimerThread {
 public:
  static ZTimerThread& Get() {
    static ZTimerThread instance;
    return instance;
  }

  ~ZTimerThread() {
    std::unique_lock<std::mutex> lock(mutex_);
    entries_.clear();
    changed_.notify_all();
    lock.unlock();
    if (thread_.joinable()) thread_.join();
  }

  void Add(ZTimer* timer, int32_t periodMs) {
    std::thread finished;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      Erase(timer);
      const auto period = std::chrono::milliseconds(std::max<int32_t>(periodMs, 1));
      entries_.push_back({timer, period, ZTimerClock::now() + period});
      if (!running_) {
        // A thread that ran out of timers has left its loop; it only needs joining.
        finished = std::move(thread_);
        running_ = true;
        thread_ = std::thread([this] { Run(); });
      }
      changed_.notify_all();
    }
    if (finished.joinable()) finished.join();
  }

  void Remove(ZTimer* timer) {
    std::thread finished;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      Erase(timer);
      changed_.notify_all();
      if (std::this_thread::get_id() == thread_.get_id()) return;
      changed_.wait(lock, [&] { return ticking_ != timer; });
      if (entries_.empty() && running_) {
        changed_.wait(lock, [&] { return !running_; });
        finished = std::move(thread_);
      }
    }
    if (finished.joinable()) finished.join();
  }

  bool Contains(const ZTimer* timer) {
    const std::lock_guard<std::mutex> lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.timer == timer; });
  }

  bool IsCurrentThread() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return std::this_thread::get_id() == thread_.get_id();
  }

 private:
  struct Entry {
    ZTimer* timer;
    ZTimerClock::duration period;
    ZTimerClock::time_point due;
  };

  void Erase(const ZTimer* timer) {
    std::erase_if(entries_, [&](const Entry& e) { return e.timer == timer; });
  }

  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!entries_.empty()) {
      const auto next = std::min_element(
          entries_.begin(), entries_.end(),
          [](const Entry& a, const Entry& b) { return a.due < b.due; });
      if (next->due > ZTimerClock::now()) {
        // A copy: the list may change while the thread waits.
        const ZTimerClock::time_point due = next->due;
        changed_.wait_until(lock, due);
        continue;
      }
      ZTimer* timer = next->timer;
      // The next tick keeps the period's grid; ticks missed while busy are dropped.
      next->due = std::max(next->due + next->period, ZTimerClock::now());
      ticking_ = timer;
      lock.unlock();
      Tick(*timer);
      lock.lock();
      ticking_ = nullptr;
      changed_.notify_all();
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
  std::condition_variable changed_;
  std::vector<Entry> entries_;
  std::thread thread_;
  ZTimer* ticking_ = nullptr;
  bool running_ = false;
};

ZTimer::~ZTimer() { Stop(); }

void ZTimer::Start(int32_t periodMs) { ZTimerThread::Get().Add(this, periodMs); }

void ZTimer::Stop() { ZTimerThread::Get().Remove(this); }

bool ZTimer::IsRunning() const { return ZTimerThread::Get().Contains(this); }

bool ZTimer::IsTimerThread() { return ZTimerThread::Get().IsCurrentThread(); }
