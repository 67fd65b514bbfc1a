#pragma once
// A style that answers every service with a value made from its arguments and records the last
// call, so that tests can see what a drawer asked of it.

#include <cstdint>
#include <string>

#include "draw/ZStyleInterface.h"

class ZFakeStyle : public ZStyleInterface {
 public:
  struct Call {
    std::string service;
    int32_t index = 0;
    const ZControl* control = nullptr;
    uint8_t paintState = 0;
  };

  ZAlphaMask* GetStdAlphaMask(int32_t index, const ZControl* control, uint8_t state) override {
    Record("GetStdAlphaMask", index, control, state);
    return nullptr;
  }
  ZBitmap* GetStdBitmap(int32_t index, const ZControl* control, uint8_t state) override {
    Record("GetStdBitmap", index, control, state);
    return nullptr;
  }
  ZFont* GetFont(int32_t index, const ZControl* control, uint8_t state) override {
    Record("GetFont", index, control, state);
    return nullptr;
  }
  uint32_t GetColor(int32_t index, const ZControl* control, uint8_t state) override {
    Record("GetColor", index, control, state);
    return 0xFF000000u + static_cast<uint32_t>(index);
  }
  uint32_t AdjustColor(uint32_t color, const ZControl* control, uint8_t state) override {
    Record("AdjustColor", 0, control, state);
    return color ^ 0x00FFFFFFu;
  }
  int32_t GetMetric(int32_t index) override {
    Record("GetMetric", index, nullptr, 0);
    return index * 10;
  }
  int32_t ScaleX(int32_t length) override { return length * 2; }
  int32_t ScaleY(int32_t length) override { return length * 3; }
  int32_t GetControlFontIndex(const ZControl&) override { return controlFontIndex; }

  int32_t controlFontIndex = 5;
  Call last;

 private:
  void Record(const char* service, int32_t index, const ZControl* control, uint8_t state) {
    last = {service, index, control, state};
  }
};
