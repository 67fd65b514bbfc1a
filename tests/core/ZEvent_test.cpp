#include "core/ZEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/ZAudioThreadScope.h"
#include "core/ZFilteredEvent.h"
#include "core/ZGlobalEventLock.h"
#include "tests/core/ZBlockWhileHeld.h"

namespace {

struct Payload {
  ZEventQueue* queue;
  int value;
};

// Records every payload it is given.
class Recorder : public ZEventLinks {
 public:
  void OnEvent(Payload* payload) {
    values.push_back(payload->value);
    queues.push_back(payload->queue);
  }
  int OnEventCounted(Payload* payload) {
    values.push_back(-payload->value);
    return 0;
  }
  void Throws(Payload*) { throw ZException(ZString(), "refused", 0); }
  void ThrowsOther(Payload*) { throw std::runtime_error("boom"); }
  std::vector<int> values;
  std::vector<ZEventQueue*> queues;
};

TEST(ZEvent, PostingWithoutListenersQueuesNothing) {
  ZEvent<Payload> event;
  ZEventQueue queue;
  EXPECT_FALSE(event.Post(&queue, Payload{nullptr, 1}));
  EXPECT_EQ(queue.Count(), 0);
  EXPECT_EQ(event.PendingCount(), 0);
}

TEST(ZEvent, ThreePostsDeliverThreePayloadsInOrderToEveryListenerWithTheQueue) {
  ZEvent<Payload> event;
  ZEventQueue queue;
  Recorder a, b;
  event.AddListener(&a, &Recorder::OnEvent);
  event.AddListener(&b, &Recorder::OnEvent);
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(event.Post(&queue, Payload{nullptr, i}));
  EXPECT_EQ(queue.Count(), 3);
  EXPECT_TRUE(a.values.empty());
  queue.ExecutePendingEvents();
  EXPECT_EQ(a.values, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(b.values, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(a.queues, (std::vector<ZEventQueue*>{&queue, &queue, &queue}));
  EXPECT_EQ(queue.Count(), 0);
}

// Long queues drain from the front without shifting; entries taken from the middle, executed
// singly or cancelled must still leave the rest in posting order.
TEST(ZEvent, LongQueuesKeepPostingOrderThroughEveryKindOfRemoval) {
  ZEvent<Payload> kept, cancelled;
  ZEventQueue queue;
  Recorder recorder;
  kept.AddListener(&recorder, &Recorder::OnEvent);
  cancelled.AddListener(&recorder, &Recorder::OnEvent);
  std::vector<int> expected;
  for (int i = 0; i < 300; ++i) {
    kept.Post(&queue, Payload{nullptr, i});
    cancelled.Post(&queue, Payload{nullptr, -1});
  }
  kept.ExecutePendingEvent();  // payload 0, out of the queue's order
  expected.push_back(0);
  cancelled.CancelPendingEvents();
  EXPECT_EQ(queue.Count(), 299);
  EXPECT_EQ(kept.PendingCount(), 299);
  for (int i = 1; i < 300; ++i) expected.push_back(i);
  queue.ExecutePendingEvents();
  EXPECT_EQ(recorder.values, expected);
  EXPECT_EQ(queue.Count(), 0);
  EXPECT_EQ(kept.PendingCount(), 0);
}

TEST(ZEvent, PayloadsPostedDuringADrainWaitForTheNextDrain) {
  ZEvent<Payload> event;
  ZEventQueue queue;
  struct Reposter : ZEventLinks {
    void OnEvent(Payload* payload) {
      ++calls;
      if (payload->value > 0) event->Post(payload->queue, Payload{nullptr, payload->value - 1});
    }
    ZEvent<Payload>* event;
    int calls = 0;
  } reposter;
  reposter.event = &event;
  event.AddListener(&reposter, &Reposter::OnEvent);
  event.Post(&queue, Payload{nullptr, 2});
  queue.ExecutePendingEvents();
  EXPECT_EQ(reposter.calls, 1);
  queue.ExecutePendingEvents();
  queue.ExecutePendingEvents();
  EXPECT_EQ(reposter.calls, 3);
  EXPECT_EQ(queue.Count(), 0);
}

TEST(ZEvent, AddListenerTwiceCallsTwiceAndAddListenerOnceDoesNot) {
  ZEvent<Payload> event;
  Recorder recorder;
  event.AddListener(&recorder, &Recorder::OnEvent);
  event.AddListener(&recorder, &Recorder::OnEvent);
  event.AddListenerOnce(&recorder, &Recorder::OnEvent);
  event.AddListenerOnce(&recorder, &Recorder::OnEventCounted);
  EXPECT_EQ(event.ListenerCount(), 3);
  EXPECT_EQ(recorder.LinkCount(), 1);
  Payload payload{nullptr, 5};
  EXPECT_TRUE(event.ExecuteImmediately(&payload));
  EXPECT_EQ(recorder.values, (std::vector<int>{5, 5, -5}));
  EXPECT_EQ(recorder.queues, (std::vector<ZEventQueue*>{nullptr, nullptr}));
}

TEST(ZEvent, CancellingRemovesEveryQueueEntryButKeepsTheListeners) {
  ZEvent<Payload> event, other;
  ZEventQueue queue;
  Recorder recorder;
  event.AddListener(&recorder, &Recorder::OnEvent);
  other.AddListener(&recorder, &Recorder::OnEvent);
  event.Post(&queue, Payload{nullptr, 1});
  other.Post(&queue, Payload{nullptr, 2});
  event.Post(&queue, Payload{nullptr, 3});
  event.CancelPendingEvents();
  EXPECT_EQ(queue.Count(), 1);
  queue.ExecutePendingEvents();
  EXPECT_EQ(recorder.values, (std::vector<int>{2}));
  EXPECT_EQ(event.ListenerCount(), 1);
}

TEST(ZEvent, AThrowingListenerDoesNotStopTheOthers) {
  ZEvent<Payload> event;
  Recorder recorder;
  event.AddListener(&recorder, &Recorder::Throws);
  event.AddListener(&recorder, &Recorder::ThrowsOther);
  event.AddListener(&recorder, &Recorder::OnEvent);
  Payload payload{nullptr, 7};
  EXPECT_TRUE(event.ExecuteImmediately(&payload));
  EXPECT_EQ(recorder.values, (std::vector<int>{7}));

  ZEvent<Payload> failing;
  failing.AddListener(&recorder, &Recorder::Throws);
  EXPECT_FALSE(failing.ExecuteImmediately(&payload));
}

TEST(ZEvent, ForwardPostsThroughTheSameQueueOrDeliversAtOnce) {
  ZEvent<Payload> source, target;
  ZEventQueue queue;
  Recorder recorder;
  source.AddListener(&target, &ZEvent<Payload>::Forward);
  target.AddListener(&recorder, &Recorder::OnEvent);
  Payload now{nullptr, 1};
  source.ExecuteImmediately(&now);
  EXPECT_EQ(recorder.values, (std::vector<int>{1}));
  source.Post(&queue, Payload{nullptr, 2});
  queue.ExecutePendingEvents();  // delivers to target's Forward, which posts again
  EXPECT_EQ(recorder.values, (std::vector<int>{1}));
  queue.ExecutePendingEvents();
  EXPECT_EQ(recorder.values, (std::vector<int>{1, 2}));
  EXPECT_EQ(recorder.queues.back(), &queue);
}

TEST(ZEvent, DestroyingAListenerRemovesItsRecordsFromEveryEvent) {
  ZEvent<Payload> first, second;
  {
    Recorder recorder;
    first.AddListener(&recorder, &Recorder::OnEvent);
    second.AddListener(&recorder, &Recorder::OnEvent);
    second.AddListener(&recorder, &Recorder::OnEvent);
    EXPECT_EQ(recorder.LinkCount(), 2);
  }
  EXPECT_EQ(first.ListenerCount(), 0);
  EXPECT_EQ(second.ListenerCount(), 0);
}

TEST(ZEvent, DestroyingAnEventRemovesItsQueueEntriesAndLinks) {
  ZEventQueue queue;
  Recorder recorder;
  ZEvent<Payload> survivor;
  survivor.AddListener(&recorder, &Recorder::OnEvent);
  {
    ZEvent<Payload> event;
    event.AddListener(&recorder, &Recorder::OnEvent);
    event.Post(&queue, Payload{nullptr, 1});
    survivor.Post(&queue, Payload{nullptr, 2});
    event.Post(&queue, Payload{nullptr, 3});
    EXPECT_EQ(recorder.LinkCount(), 2);
  }
  EXPECT_EQ(recorder.LinkCount(), 1);
  EXPECT_EQ(queue.Count(), 1);
  queue.ExecutePendingEvents();
  EXPECT_EQ(recorder.values, (std::vector<int>{2}));
}

TEST(ZEvent, EventsGoneInAnyOrderLeaveTheListenerLinkedToTheRest) {
  // First, last and middle ones go; the survivors still deliver to the listener, which then
  // leaves them all.
  Recorder recorder;
  std::vector<std::unique_ptr<ZEvent<Payload>>> events;
  for (int i = 0; i < 8; ++i) {
    events.push_back(std::make_unique<ZEvent<Payload>>());
    events.back()->AddListener(&recorder, &Recorder::OnEvent);
  }
  for (const size_t gone : {size_t{0}, size_t{7}, size_t{3}}) events[gone].reset();
  EXPECT_EQ(recorder.LinkCount(), 5);
  for (int i = 0; i < 8; ++i) {
    Payload payload{nullptr, i};
    if (events[static_cast<size_t>(i)] != nullptr)
      events[static_cast<size_t>(i)]->ExecuteImmediately(&payload);
  }
  EXPECT_EQ(recorder.values, (std::vector<int>{1, 2, 4, 5, 6}));
  recorder.DetachAll();
  EXPECT_EQ(recorder.LinkCount(), 0);
  for (const auto& event : events) {
    if (event != nullptr) {
      EXPECT_EQ(event->ListenerCount(), 0);
    }
  }
  // Unlinked from everything, it links anew.
  events[1]->AddListener(&recorder, &Recorder::OnEvent);
  EXPECT_EQ(recorder.LinkCount(), 1);
  Payload payload{nullptr, 9};
  events[1]->ExecuteImmediately(&payload);
  EXPECT_EQ(recorder.values.back(), 9);
}

TEST(ZEvent, ADeliveryAtOnceTakesThePayloadsQueueEntry) {
  ZEventQueue queue;
  Recorder recorder;
  {
    ZEvent<Payload> event;
    event.AddListener(&recorder, &Recorder::OnEvent);
    event.Post(&queue, Payload{nullptr, 1});
    event.Post(&queue, Payload{nullptr, 2});
    event.ExecutePendingEvent();
    EXPECT_EQ(queue.Count(), 1);
    event.ExecutePendingEvent();
    EXPECT_EQ(queue.Count(), 0);
    event.Post(&queue, Payload{nullptr, 3});
  }
  EXPECT_EQ(queue.Count(), 0);
  queue.ExecutePendingEvents();
  EXPECT_EQ(recorder.values, (std::vector<int>{1, 2}));
  EXPECT_EQ(recorder.queues, (std::vector<ZEventQueue*>{&queue, &queue}));
}

TEST(ZEvent, EachQueueDeliversItsOwnPayloadsAndKeepsNoEntryOfAnEventThatIsGone) {
  ZEventQueue first, second;
  Recorder recorder;
  {
    ZEvent<Payload> event;
    event.AddListener(&recorder, &Recorder::OnEvent);
    event.Post(&first, Payload{nullptr, 1});
    event.Post(&second, Payload{nullptr, 2});
    event.Post(&first, Payload{nullptr, 3});
    second.ExecutePendingEvents();
    EXPECT_EQ(recorder.values, (std::vector<int>{2}));
    EXPECT_EQ(recorder.queues, (std::vector<ZEventQueue*>{&second}));
    event.Post(&second, Payload{nullptr, 4});
  }
  EXPECT_EQ(first.Count(), 0);
  EXPECT_EQ(second.Count(), 0);
  first.ExecutePendingEvents();
  second.ExecutePendingEvents();
  EXPECT_EQ(recorder.values, (std::vector<int>{2}));
}

TEST(ZEvent, ADestroyedQueueDropsOnlyThePayloadsPostedToIt) {
  ZEvent<Payload> event;
  Recorder recorder;
  event.AddListener(&recorder, &Recorder::OnEvent);
  ZEventQueue kept;
  {
    ZEventQueue gone;
    event.Post(&gone, Payload{nullptr, 1});
    event.Post(&kept, Payload{nullptr, 2});
  }
  EXPECT_EQ(event.PendingCount(), 1);
  kept.ExecutePendingEvents();
  EXPECT_EQ(recorder.values, (std::vector<int>{2}));
  EXPECT_EQ(recorder.queues, (std::vector<ZEventQueue*>{&kept}));
}

// An event delivered at once makes its room for payloads only with a post: before that every
// pending-side call finds none, and after it posts follow the ordinary rules.
TEST(ZEvent, AnImmediateEventTakesPostsInTheRoomTheFirstPostMakes) {
  Recorder recorder;
  ZEventQueue kept;
  {
    detail::ZImmediateEvent<Payload> event;
    event.AddListener(&recorder, &Recorder::OnEvent);
    EXPECT_EQ(event.PendingCount(), 0);
    event.ExecutePendingEvent();
    event.CancelPendingEvents();
    Payload now{nullptr, 5};
    EXPECT_TRUE(event.ExecuteImmediately(&now));
    {
      ZEventQueue gone;
      EXPECT_TRUE(event.Post(&gone, Payload{nullptr, 1}));
      EXPECT_TRUE(event.Post(&kept, Payload{nullptr, 2}));
    }
    EXPECT_EQ(event.PendingCount(), 1);
    event.Post(&kept, Payload{nullptr, 3});
    event.ExecutePendingEvent();
    event.Post(&kept, Payload{nullptr, 4});
    EXPECT_EQ(kept.Count(), 2);
  }
  // The event took its entries with it.
  EXPECT_EQ(kept.Count(), 0);
  EXPECT_EQ(recorder.values, (std::vector<int>{5, 2}));
  EXPECT_EQ(recorder.LinkCount(), 0);
}

TEST(ZEvent, AListenerRemovedDuringADeliveryIsNotCalledPastTheRemainingRecords) {
  ZEvent<Payload> event;
  Recorder later;
  struct Remover : ZEventLinks {
    void OnEvent(Payload*) { event->DetachListener(victim); }
    ZEvent<Payload>* event;
    ZEventLinks* victim;
  } remover;
  remover.event = &event;
  remover.victim = &later;
  event.AddListener(&remover, &Remover::OnEvent);
  event.AddListener(&later, &Recorder::OnEvent);
  Payload payload{nullptr, 1};
  event.ExecuteImmediately(&payload);
  EXPECT_TRUE(later.values.empty());
  EXPECT_EQ(event.ListenerCount(), 1);
}

class OwnedValue : public ZEventUserObject {
 public:
  explicit OwnedValue(int* live) : live_(live) { ++*live_; }
  ~OwnedValue() override { --*live_; }

 private:
  int* live_;
};

class FilteredRecorder : public ZEventLinks {
 public:
  void OnEvent(ZFilteredPayload* payload) { users.push_back(payload->user.value); }
  std::vector<int64_t> users;
};

TEST(ZFilteredEvent, SubsetRecordsMatchEveryPayloadThatHoldsTheirBits) {
  const struct {
    bool subset;
    uint8_t payloadBits;
    bool matches;
  } cases[] = {{true, 0x17, true},  {true, 0x30, true},   {true, 0x20, false}, {false, 0x17, true},
               {false, 0x10, true}, {false, 0x30, false}, {false, 0x08, false}};
  for (const auto& c : cases) {
    ZFilteredEvent event;
    FilteredRecorder recorder;
    event.AddListener(&recorder, &FilteredRecorder::OnEvent,
                      ZListenerFilter(5, 0x10, c.subset, 1, {1, 99}));
    ZFilteredPayload payload;
    payload.code = 5;
    payload.kind = 1;
    payload.bits = c.payloadBits;
    event.ExecuteImmediately(&payload);
    EXPECT_EQ(recorder.users.size(), c.matches ? 1u : 0u)
        << int(c.payloadBits) << " subset " << c.subset;
    if (c.matches) {
      EXPECT_EQ(recorder.users[0], 99);
    }
  }
}

TEST(ZFilteredEvent, KindAndCodeMustMatchAndOwnedUserValuesGoWithTheirRecord) {
  int live = 0;
  {
    ZFilteredEvent event;
    FilteredRecorder recorder;
    const auto owned =
        reinterpret_cast<intptr_t>(static_cast<ZEventUserObject*>(new OwnedValue(&live)));
    event.AddListener(&recorder, &FilteredRecorder::OnEvent,
                      ZListenerFilter(5, 0, false, 1, {ZEventUserValue::kOwnedObject, owned}));
    event.AddListener(
        &recorder, &FilteredRecorder::OnEvent,
        ZListenerFilter(
            5, 0, false, 2,
            {ZEventUserValue::kOwnedObject,
             reinterpret_cast<intptr_t>(static_cast<ZEventUserObject*>(new OwnedValue(&live)))}));
    EXPECT_EQ(live, 2);
    ZFilteredPayload payload;
    payload.code = 5;
    payload.kind = 1;
    ZEventQueue queue;
    event.Post(&queue, payload);
    queue.ExecutePendingEvents();
    EXPECT_EQ(recorder.users, (std::vector<int64_t>{owned}));
    event.DetachListener(&recorder);
    EXPECT_EQ(live, 0);
  }
}

// Switches the global event lock on for a test, as the started library does.
class ZEventThreads : public ::testing::Test {
 protected:
  void SetUp() override { SetGlobalEventLockEnabled(true); }
  void TearDown() override { SetGlobalEventLockEnabled(false); }
};

TEST_F(ZEventThreads, PostsFromWorkerThreadsAreDeliveredInOrderOnTheDrainingThread) {
  ZEventQueue queue;
  constexpr int kThreads = 4, kPosts = 500;
  std::vector<ZEvent<Payload>> events(kThreads);
  std::vector<Recorder> recorders(kThreads);
  for (int t = 0; t < kThreads; ++t) events[t].AddListener(&recorders[t], &Recorder::OnEvent);
  std::atomic<int> finished{0};
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t)
    senders.emplace_back([&, t] {
      for (int i = 0; i < kPosts; ++i) events[t].Post(&queue, Payload{nullptr, i});
      ++finished;
    });
  // Drain on this thread while the senders post.
  while (finished < kThreads || queue.Count() > 0) queue.ExecutePendingEvents();
  for (auto& sender : senders) sender.join();
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(recorders[t].values.size(), static_cast<size_t>(kPosts));
    for (int i = 0; i < kPosts; ++i) ASSERT_EQ(recorders[t].values[i], i);
  }
}

}  // namespace

namespace {

// Whether another thread finds the global event lock free.
bool FreeOnAnotherThread() {
  bool free = false;
  std::thread([&] {
    free = GlobalEventCriticalSection().Lock(false, true, false);
    if (free) GlobalEventCriticalSection().Unlock(true);
  }).join();
  return free;
}

TEST(ZGlobalEventLockThreads, IsTakenOnlyWhileSwitchedOnAndAlwaysLeftBalanced) {
  EXPECT_FALSE(GlobalEventLock());
  GlobalEventUnlock(false);
  SetGlobalEventLockEnabled(true);
  const bool entered = GlobalEventLock();
  EXPECT_TRUE(entered);
  EXPECT_FALSE(FreeOnAnotherThread());
  // Switched off while held: the holder still leaves what it entered.
  SetGlobalEventLockEnabled(false);
  GlobalEventUnlock(entered);
  EXPECT_TRUE(FreeOnAnotherThread());
}

// A notice posted inside a block while another thread holds the event lock is skipped at once;
// outside a block the post waits for the lock, and a free lock is taken inside a block too.
TEST(ZGlobalEventLockThreads, ANoticeInsideABlockNeverWaitsForTheEventLock) {
  SetGlobalEventLockEnabled(true);
  bool busyHeld = true;
  EXPECT_TRUE(RunBlockWhileHeld(GlobalEventCriticalSection(), [&] {
    const ZGlobalEventNoticeGuard guard;
    busyHeld = guard.Held();
  }));
  EXPECT_FALSE(busyHeld);
  {
    const ZAudioThreadScope block;
    const ZGlobalEventNoticeGuard guard;
    EXPECT_TRUE(guard.Held());
  }
  {
    const ZGlobalEventNoticeGuard guard;
    EXPECT_TRUE(guard.Held());
    EXPECT_FALSE(FreeOnAnotherThread());
  }
  SetGlobalEventLockEnabled(false);
}

}  // namespace
