#pragma once

// A window of controls on the scripted window system with the GUI object, driven through the
// window procedure as a user would: presses, moves, releases and keys at window points. Each
// control records what reached it and what it was asked.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ZEvent.h"
#include "gui/ZControl.h"
#include "gui/ZHelpHooks.h"
#include "gui/ZMessageBoxes.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "gui/fake/ZFakeWindowServices.h"
#include "tests/gui/ZPointerEvent.h"

class ZProbe : public ZControl {
 public:
  ZProbe(ZControl* parent, const char* name) : ZControl(parent, ZString::FromUtf8(name)) {}

  struct DragCall {
    std::string what;  // "over", "drop", "finished"
    ZControl* other;
    std::string payload;
    ZPoint point;
    bool accepted;
  };

  int32_t OnEvent(ZInputEvent& event) override {
    events.push_back(event.type);
    if (handles) return 1;
    return ZControl::OnEvent(event);
  }
  int32_t OnUnhandledEvent(ZInputEvent& event) override {
    unhandled.push_back(event.type);
    return ZControl::OnUnhandledEvent(event);
  }
  bool DragOver(ZControl* source, const ZString& payload, ZPoint point) override {
    if (!draggable) return ZControl::DragOver(source, payload, point);
    drags.push_back({"over", source, payload.ToUtf8(), point, true});
    return true;
  }
  bool Drop(ZControl* source, const ZString& payload, ZPoint point) override {
    drags.push_back({"drop", source, payload.ToUtf8(), point, dropAnswer});
    return dropAnswer;
  }
  void DragFinished(ZControl* target, const ZString& payload, ZPoint point,
                    bool accepted) override {
    drags.push_back({"finished", target, payload.ToUtf8(), point, accepted});
  }
  bool AcceptFiles(const std::vector<ZString>& files) override {
    if (!takesFiles) return ZControl::AcceptFiles(files);
    for (const ZString& f : files) accepted.push_back(f.ToUtf8());
    return true;
  }

  int32_t Count(int32_t type) const {
    int32_t n = 0;
    for (int32_t t : events) n += t == type ? 1 : 0;
    return n;
  }

  bool handles = false;
  bool draggable = false;
  bool dropAnswer = true;
  bool takesFiles = false;
  std::vector<int32_t> events;
  std::vector<int32_t> unhandled;
  std::vector<DragCall> drags;
  std::vector<std::string> accepted;
};

// Counts the click events a control posts, by index, once the GUI tick ran them.
struct ZClickCounter : ZEventLinks {
  void Listen(ZControl& control) {
    for (int32_t i = 0; i < 7; ++i) {
      control.clickEvents[i].AddListener(this, kHandlers[i]);
    }
  }
  template <int I>
  void On(ZClickEventPayload*) {
    ++counts[I];
  }
  int32_t counts[7] = {};
  using Handler = void (ZClickCounter::*)(ZClickEventPayload*);
  static constexpr Handler kHandlers[7] = {&ZClickCounter::On<0>, &ZClickCounter::On<1>,
                                           &ZClickCounter::On<2>, &ZClickCounter::On<3>,
                                           &ZClickCounter::On<4>, &ZClickCounter::On<5>,
                                           &ZClickCounter::On<6>};
};

// Records the help menus run and the message boxes shown (the help texts, with the parent).
class ZHelpRecorder : public ZHelpHooks, public ZMessageBoxes {
 public:
  ZHelpRecorder() {
    ZHelpHooks::Install(this);
    ZMessageBoxes::Install(this);
  }
  ~ZHelpRecorder() override {
    ZHelpHooks::Install(nullptr);
    ZMessageBoxes::Install(nullptr);
  }
  int32_t RunHelpMenu(ZControl& control, const ZString& caption, const ZString& hint,
                      int32_t icon, int32_t command) override {
    menus.push_back({&control, caption.ToUtf8() + "|" + hint.ToUtf8() + "|" +
                                   std::to_string(icon) + "|" + std::to_string(command)});
    return menuAnswer;
  }
  bool AskQuestion(ZControl*, const ZString& question) override {
    questions.push_back(question.ToUtf8());
    return answer;
  }
  void ShowError(ZControl*, const ZString& message) override { errors.push_back(message.ToUtf8()); }
  void ShowInformation(ZControl* parent, const ZString& markup, const ZString& title) override {
    parents.push_back(parent);
    titles.push_back(title.ToUtf8());
    // The tag sets every text starts with end with the last set.
    const std::string text = markup.ToUtf8();
    const std::string last = "<b><cred></tagset>";
    const size_t at = text.find(last);
    shown.push_back(at == std::string::npos ? text : text.substr(at + last.size()));
  }
  struct Menu {
    ZControl* at;
    std::string item;
  };
  int32_t menuAnswer = 0;
  bool answer = true;
  std::vector<Menu> menus;
  // The help bodies shown, without the tag sets.
  std::vector<std::string> shown;
  std::vector<ZControl*> parents;
  std::vector<std::string> titles;
  std::vector<std::string> questions;
  std::vector<std::string> errors;
};

class ZInputTest : public ::testing::Test {
 protected:
  static constexpr ZPoint kWindowAt{100, 50};

  void SetUp() override {
    system.Initialize();
    window = std::make_unique<ZProbe>(nullptr, "window");
    Place(*window, {0, 0}, {200, 120});
    system.CreateNativeWindow(*window, ZString("Window"), false, kWindowAt, window->size, false);
    handle = system.GetNativeHandle(*window);
  }
  void TearDown() override {
    ZEventQueue::Global().ExecutePendingEvents();
    window.reset();
  }

  // A control of the window at a window point, whole and visible.
  static void Place(ZControl& control, ZPoint at, ZPoint extent) {
    control.windowPosition = at;
    control.size = extent;
    control.visibleRect = {0, 0, extent.x - 1, extent.y - 1};
    control.activeRect = control.visibleRect;
  }
  ZProbe& Add(ZControl& parent, const char* name, ZPoint at, ZPoint extent) {
    auto* probe = new ZProbe(&parent, name);
    Place(*probe, at, extent);
    return *probe;
  }

  int64_t Send(platform::NativeEventKind kind, ZPoint at, int32_t button = 0,
               uint8_t modifiers = 0) {
    platform::NativeEvent e = ZPointerEvent(kind, handle, at, button, modifiers);
    fake.SetCursorScreenPos(kWindowAt.x + at.x, kWindowAt.y + at.y);
    return system.WindowProc(e);
  }
  int64_t Press(ZPoint at, int32_t button = 0) {
    return Send(platform::NativeEventKind::ButtonDown, at, button);
  }
  int64_t Release(ZPoint at, int32_t button = 0) {
    return Send(platform::NativeEventKind::ButtonUp, at, button);
  }
  int64_t Move(ZPoint at) { return Send(platform::NativeEventKind::MouseMove, at); }
  int64_t Key(uint32_t key, uint8_t modifiers = 0, bool down = true) {
    platform::NativeEvent e;
    e.kind = down ? platform::NativeEventKind::KeyDown : platform::NativeEventKind::KeyUp;
    e.window = handle;
    e.key = key;
    fake.SetModifierState(modifiers);
    const int64_t result = system.WindowProc(e);
    fake.SetModifierState(0);
    return result;
  }
  int32_t Cursor() { return fake.Get(handle).standardCursor; }
  void Tick() { ZEventQueue::Global().ExecutePendingEvents(); }

  ZFakeWindowServices fake;
  ZWindowSystem system{fake};
  ZWindows gui{system};
  std::unique_ptr<ZProbe> window;
  platform::WindowHandle handle = 0;
};
