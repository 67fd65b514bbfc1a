#pragma once
// An editor window that records what the plug-in and the adapters ask of it.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/EmbeddedView.h"

class ZRecordingView final : public platform::EmbeddedView {
 public:
  struct KeyEvent {
    int32_t kind;
    uint32_t keyCode;
    char16_t character;
    bool operator==(const KeyEvent&) const = default;
  };

  void GetSize(int32_t& w, int32_t& h) override {
    w = width;
    h = height;
  }
  bool Open(platform::WindowHandle p) override {
    ++opens;
    parent = p;
    return p != 0;
  }
  void Close() override { parent = 0; }
  bool IsOpen() const override { return parent != 0; }
  bool CanResize() const override { return true; }
  void ConstrainSize(int32_t&, int32_t&) override {}
  void Resize(int32_t w, int32_t h) override {
    width = w;
    height = h;
  }
  bool ResizeHostFrames(int32_t w, int32_t h) override {
    frameSizes.push_back({w, h});
    return IsOpen();
  }
  void RefreshContentScale() override {
    ++scaleReads;
    if (rescale) rescale();
  }
  void Tick() override {
    ++ticks;
    if (tick) tick();
  }
  uint32_t TickPeriodMs() const override { return 33; }
  std::vector<int> EventFds() override { return {}; }
  void OnEventsReady() override {}
  bool HostKeyEvent(int32_t kind, uint32_t keyCode, char16_t character) override {
    keys.push_back({kind, keyCode, character});
    return usesKeys;
  }
  uint8_t ModifierKeys() override { return modifiers; }
  void InitializeForHost(bool fit) override {
    ++initializations;
    fittedToScreen = fit;
  }

  bool WriteScreenshot(const char*, double, int32_t) override { return false; }
  bool WriteHelp(const char*, double) override { return false; }
  int32_t HostParameterAt(int32_t x, int32_t) override { return x < 100 ? parameterAtLeft : -1; }
  void SetHostIdle(std::function<void()>) override {}

  int32_t width = 640;
  int32_t height = 400;
  platform::WindowHandle parent = 0;
  int opens = 0;
  int ticks = 0;
  int initializations = 0;
  int scaleReads = 0;
  bool fittedToScreen = false;
  bool usesKeys = true;
  int32_t parameterAtLeft = -1;
  uint8_t modifiers = 0;
  std::vector<KeyEvent> keys;
  std::vector<std::pair<int32_t, int32_t>> frameSizes;
  // What a re-read scale does to the window: its resizes and their reports.
  std::function<void()> rescale;
  // What a tick does besides being counted.
  std::function<void()> tick;
};
