#pragma once
// Answers modal windows of one type on the real nested loop: each step of a script runs on a
// later GUI tick with the newest modal window of the type open on top, in order; native keys
// and the window's close reach it through the fake's queue.

#include <cstdint>
#include <functional>
#include <vector>

#include "tests/gui/ZWindowsFixture.h"

template <class T>
class ZModalScriptTest : public ZWindowsTest {
 protected:
  using Step = std::function<void(T&)>;

  void TearDown() override {
    if (timer_ >= 0) system.Timers().Remove(timer_);
    ZWindowsTest::TearDown();
  }

  void Script(std::vector<Step> steps) {
    steps_ = std::move(steps);
    next_ = 0;
    if (timer_ >= 0) system.Timers().Remove(timer_);
    timer_ = system.Timers().Add(5, [this] { RunStep(); }, fake.NowMs());
  }
  T* TopModal() {
    const auto& open = module->Windows().OpenWindows();
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
      auto* window = dynamic_cast<T*>(*it);
      if (window != nullptr && window->HasFlag(ZControlFlag::ModalWindow)) return window;
    }
    return nullptr;
  }
  void Key(T& window, uint32_t key) {
    for (auto kind : {platform::NativeEventKind::KeyDown, platform::NativeEventKind::KeyUp}) {
      platform::NativeEvent event;
      event.kind = kind;
      event.window = Handle(window);
      event.key = key;
      fake.Queue(event);
    }
  }
  void CloseWindow(T& window) {
    platform::NativeEvent event;
    event.kind = platform::NativeEventKind::Close;
    event.window = Handle(window);
    fake.Queue(event);
  }

  size_t stepsRun = 0;

 private:
  void RunStep() {
    T* window = TopModal();
    if (window == nullptr || next_ >= steps_.size()) return;
    const Step step = steps_[next_++];
    ++stepsRun;
    step(*window);
  }

  std::vector<Step> steps_;
  size_t next_ = 0;
  int32_t timer_ = -1;
};
