#pragma once
// ZDrawerToZBitmap: the software drawer. Each drawing operation writes the 32-bit pixels of its
// target bitmap directly, inside the target's clip rectangle, in one of the blend modes; the
// mode picks one pixel loop per call. Built on the stack for one paint or measuring pass; owns
// nothing. A drawer without a target serves only the style services and draws nothing.
//
// Every drawing operation contains its failures: a ZException ends it silently, anything else
// ends it too and is reported to ZDebugLog as "SYSTEM EXCEPTION! ZDrawerToZBitmap::<operation>".
//
// Built here: the clip rectangle, PatBlt, BitBlt and AlphaMask in every mode, SetPixel, the
// rectangle fills, gradients and outlines, and the line chains. LineTo and LineToF share one point
// count and draw from the target's pen points, which both move with every chain call; each joint
// of a chain is written once. Float points that are not finite draw nothing.
//
// Operations whose loops are not built keep the base's default of drawing nothing.

#include <cstdint>

#include "core/ZException.h"
#include "draw/ZDrawer.h"
#include "draw/ZDrawerWithStyle.h"
#include "draw/blend/ZBlendDispatch.h"

class ZDrawerToZBitmap : public ZDrawerWithStyle<ZDrawer> {
 public:
  explicit ZDrawerToZBitmap(ZBitmap* target, ZStyleInterface* style = nullptr,
                            const ZControl* control = nullptr, uint8_t paintState = 0);

  ZBitmap* GetTarget() const noexcept { return target_; }
  void SetTarget(ZBitmap* target) noexcept { target_ = target; }
  // Set by a window's own drawer; read by no drawing operation.
  uint8_t GetWindowFlag() const noexcept { return windowFlag_; }
  void SetWindowFlag(uint8_t flag) noexcept { windowFlag_ = flag; }
  // LineTo / LineToF calls since the current chain began.
  int32_t GetPointCount() const noexcept { return pointCount_; }

  int32_t GetWidth() const override;
  int32_t GetHeight() const override;

  // The target's clip rectangle (empty without a target).
  ZRect GetClipRect() const override;
  // Replaces the target's clip by rect clamped to the target; never intersects.
  void SetClipRect(const ZRect& rect) override;

  // Tiles the pattern rectangle anchored at the target's own top-left corner, whatever the clip.
  void PatBlt(const ZRect& target, const ZBitmap& pattern, const ZRect& patternRect,
              uint8_t alpha, ZBlendMode mode) override;
  using ZDrawer::AlphaMask;
  void AlphaMask(const ZRect& target, const ZAlphaMask& mask, ZPoint sourceOrigin, uint32_t color,
                 ZBlendMode mode) override;
  using ZDrawer::BitBlt;
  void BitBlt(const ZRect& target, const ZBitmap& source, ZPoint sourceOrigin, uint8_t alpha,
              ZBlendMode mode) override;
  void LineTo(ZPoint point, const ZPen& pen) override;
  void Line(ZPoint from, ZPoint to, const ZPen& pen) override;
  void LineToF(ZDoublePoint point, const ZPen& pen) override;
  void Line(ZDoublePoint from, ZDoublePoint to, const ZPen& pen) override;
  void EndLineChain() override;
  void Rectangle(ZRect& rect, uint32_t color, ZBlendMode mode) override;
  void FillRectangle(ZRect& rect, uint32_t color, ZBlendMode mode) override;
  void FillRectangleGradient(ZRect& rect, uint32_t from, uint32_t to, int32_t direction,
                             ZBlendMode mode) override;
  void SetPixel(ZPoint point, uint32_t color) override;

 protected:
  // Called by each drawing operation inside its containment, just before its pixel loop runs.
  virtual void EnterLoop(const char* operation);

  // Runs work inside the containment of the operation of that qualified name.
  template <class Work>
  void Contain(const char* operation, Work&& work) noexcept {
    try {
      work();
    } catch (const ZException&) {
    } catch (...) {
      ZReportSystemException(ZString::FromCString(operation));
    }
  }

  // Runs loop(std::integral_constant of the mode) inside the containment of the operation, just
  // after EnterLoop; a mode outside 1..26 reaches no loop.
  template <class Loop>
  void ContainInMode(const char* operation, ZBlendMode mode, Loop&& loop) noexcept {
    Contain(operation, [&] {
      ZWithBlendMode(mode, [&](auto m) {
        EnterLoop(operation);
        loop(m);
      });
    });
  }

 private:
  ZBitmap* target_;
  uint8_t windowFlag_ = 0;
  int32_t pointCount_ = 0;
  // The chain has written the pixels at its pen point: the next segment leaves them alone.
  bool jointDrawn_ = false;
};
