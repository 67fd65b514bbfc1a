#pragma once
// ZWindowDrawer: the software drawer over a window's back buffer. It draws like every
// ZDrawerToZBitmap but does not know a style: its style services pass on, unchanged, to the
// drawer set as its inner drawer (none when it is made). Its line chains are the software
// drawer's own.

#include <cstdint>
#include <typeinfo>

#include "draw/ZDrawerToZBitmap.h"

class ZWindowDrawer : public ZDrawerToZBitmap {
 public:
  explicit ZWindowDrawer(ZBitmap* backBuffer)
      : ZDrawerToZBitmap(typeid(ZWindowDrawer), backBuffer) {
    SetWindowFlag(1);
  }

  ZAlphaMask* GetStdAlphaMask(int32_t index) override { return ZDrawer::GetStdAlphaMask(index); }
  ZBitmap* GetStdBitmap(int32_t index) override { return ZDrawer::GetStdBitmap(index); }
  ZFont* GetFont(int32_t index) override { return ZDrawer::GetFont(index); }
  uint32_t& GetColor(uint32_t& color, int32_t index) override {
    return ZDrawer::GetColor(color, index);
  }
  uint32_t& AdjustColor(uint32_t& out, uint32_t color) override {
    return ZDrawer::AdjustColor(out, color);
  }
  int32_t GetMetric(int32_t index) override { return ZDrawer::GetMetric(index); }
  int32_t ScaleX(int32_t length) override { return ZDrawer::ScaleX(length); }
  int32_t ScaleY(int32_t length) override { return ZDrawer::ScaleY(length); }
  uint8_t& GetPaintState(uint8_t& state) override { return ZDrawer::GetPaintState(state); }
  void SetPaintState(uint8_t state) override { ZDrawer::SetPaintState(state); }
};
