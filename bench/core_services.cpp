// Core services against the standard library doing the same work: string-map insert and
// look-up, event post-and-drain, task dispatch through the pool, and the reader-writer lock under
// contention.

#include <benchmark/benchmark.h>

#include <atomic>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZReadWriteLock.h"
#include "core/ZStringMap.h"
#include "core/ZThreadPool.h"

namespace {

std::vector<std::u16string> Keys(int64_t count) {
  std::vector<std::u16string> keys;
  for (int64_t i = 0; i < count; ++i) {
    const std::string name = "Parameter" + std::to_string(i * 7919 % 100003);
    keys.emplace_back(name.begin(), name.end());
  }
  return keys;
}

void BM_ZStringMapFind(benchmark::State& state) {
  const auto keys = Keys(state.range(0));
  std::vector<ZString> texts;
  ZStringMap<int32_t> map;
  for (size_t i = 0; i < keys.size(); ++i) {
    texts.emplace_back(keys[i].data(), static_cast<int32_t>(keys[i].size()));
    map.Insert(texts.back(), static_cast<int32_t>(i));
  }
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.Find(texts[next]));
    next = next + 1 == texts.size() ? 0 : next + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ZStringMapFind)->Arg(16)->Arg(128)->Arg(1024)->Arg(16384);

// Filling a map of N keys from empty, reported per key: growth included.
void BM_ZStringMapInsert(benchmark::State& state) {
  const auto keys = Keys(state.range(0));
  std::vector<ZString> texts;
  for (const auto& key : keys) texts.emplace_back(key.data(), static_cast<int32_t>(key.size()));
  for (auto _ : state) {
    ZStringMap<int32_t> map;
    for (size_t i = 0; i < texts.size(); ++i) map.Insert(texts[i], static_cast<int32_t>(i));
    benchmark::DoNotOptimize(map.Count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ZStringMapInsert)->Arg(16)->Arg(128)->Arg(1024)->Arg(16384);

void BM_UnorderedMapInsert(benchmark::State& state) {
  const auto keys = Keys(state.range(0));
  for (auto _ : state) {
    std::unordered_map<std::u16string, int32_t> map;
    for (size_t i = 0; i < keys.size(); ++i) map.emplace(keys[i], static_cast<int32_t>(i));
    benchmark::DoNotOptimize(map.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UnorderedMapInsert)->Arg(16)->Arg(128)->Arg(1024)->Arg(16384);

void BM_UnorderedMapFind(benchmark::State& state) {
  const auto keys = Keys(state.range(0));
  std::unordered_map<std::u16string, int32_t> map;
  for (size_t i = 0; i < keys.size(); ++i) map.emplace(keys[i], static_cast<int32_t>(i));
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.find(keys[next]));
    next = next + 1 == keys.size() ? 0 : next + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UnorderedMapFind)->Arg(16)->Arg(128)->Arg(1024)->Arg(16384);

struct Payload {
  ZEventQueue* queue;
  int64_t value;
};

struct Sink : ZEventLinks {
  void OnEvent(Payload* payload) { sum += payload->value; }
  int64_t sum = 0;
};

// Posts a batch of payloads and drains the queue, with the global event lock switched on as in
// the running library; reported per payload.
void BM_EventPostAndDrain(benchmark::State& state) {
  SetGlobalEventLockEnabled(true);
  ZEventQueue queue;
  ZEvent<Payload> event;
  Sink sink;
  event.AddListener(&sink, &Sink::OnEvent);
  const int64_t batch = state.range(0);
  for (auto _ : state) {
    for (int64_t i = 0; i < batch; ++i) event.Post(&queue, Payload{nullptr, i});
    queue.ExecutePendingEvents();
  }
  benchmark::DoNotOptimize(sink.sum);
  state.SetItemsProcessed(state.iterations() * batch);
  SetGlobalEventLockEnabled(false);
}
BENCHMARK(BM_EventPostAndDrain)->Arg(1)->Arg(16)->Arg(1024)->Arg(16384);

class EmptyTask : public ZTask {
 public:
  void Run(ZThreadPool*, ZThreadPoolWorker*) override {
    runs.fetch_add(1, std::memory_order_relaxed);
  }
  std::atomic<int64_t> runs{0};
};

// One task queued and waited for: the round trip from AddTask to the worker's run and back.
void BM_TaskDispatchRoundTrip(benchmark::State& state) {
  ZThreadPool pool;
  pool.Start(-1);
  EmptyTask task;
  for (auto _ : state) {
    pool.AddTask(&task, 4);
    task.SpinWait(true);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TaskDispatchRoundTrip)->UseRealTime();

// A batch of tasks spread over all workers, waited for together.
void BM_TaskDispatchBatch(benchmark::State& state) {
  ZThreadPool pool;
  pool.Start(-1);
  std::vector<EmptyTask> tasks(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    for (EmptyTask& task : tasks) pool.AddTask(&task, 2);
    for (EmptyTask& task : tasks) task.SpinWait(false);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TaskDispatchBatch)->Arg(64)->UseRealTime();

// Nine shared holds to one exclusive hold, every thread on the same lock.
ZReadWriteLock sharedZLock;
std::shared_mutex sharedMutex;
int64_t guardedValue = 0;

void BM_ZReadWriteLockContention(benchmark::State& state) {
  int64_t i = 0;
  for (auto _ : state) {
    const bool exclusive = ++i % 10 == 0;
    sharedZLock.Lock(true, exclusive, false);
    if (exclusive)
      ++guardedValue;
    else
      benchmark::DoNotOptimize(guardedValue);
    sharedZLock.Unlock(exclusive);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ZReadWriteLockContention)->ThreadRange(1, 8)->UseRealTime();

void BM_SharedMutexContention(benchmark::State& state) {
  int64_t i = 0;
  for (auto _ : state) {
    if (++i % 10 == 0) {
      std::unique_lock lock(sharedMutex);
      ++guardedValue;
    } else {
      std::shared_lock lock(sharedMutex);
      benchmark::DoNotOptimize(guardedValue);
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SharedMutexContention)->ThreadRange(1, 8)->UseRealTime();

}  // namespace
