#pragma once

// ZEditorWindow: the plug-in editor's window while it holds no controls: it paints the product's
// background at its size and uses no input.

#include "gui/ZNativeWindow.h"
#include "gui/ZWindowClient.h"

class ZEditorWindow final : public ZWindowClient {
 public:
  ZEditorWindow(ZPoint size, uint32_t background) : size_(size), background_(background) {}

  void SetSize(ZPoint size) noexcept { size_ = size; }
  bool HasNativeWindow() const noexcept { return record_ != nullptr; }

  std::unique_ptr<ZNativeWindow>& NativeRecordSlot() override { return record_; }
  uint32_t WindowFlags() const override { return kInactiveMouseInput; }
  ZPoint Position() const override { return position_; }
  void SetPositionField(ZPoint position) override { position_ = position; }
  ZPoint PaintSize() const override { return size_; }
  ZPoint MinimalSize() const override { return {1, 1}; }
  ZPoint MaximalSize() const override { return {kNoMaximalSize, kNoMaximalSize}; }
  ZString TitleText() const override { return ZString("Lowdrift"); }
  int32_t ModalResult() const override { return 0; }
  void SetModalResult(int32_t /*result*/) override {}
  double StyleZoomX() const override { return 1.0; }
  int32_t RouteEvent(ZInputEvent& /*event*/) override { return 0; }
  ZWindowClient* FindDeepestChildAt(ZPoint /*point*/) override { return this; }
  int32_t DeliverEvent(ZInputEvent& /*event*/, bool /*passToWindow*/) override { return 0; }
  void UpdateCursor() override {}
  void ReleaseHover() override {}
  void ReleaseHoverTree() override {}
  void ActivateWindow() override {}
  void Close() override {}
  bool IsInputAllowed() const override { return true; }
  bool DeliverDroppedFiles(const std::vector<ZString>& /*files*/) override { return false; }
  void ResizeTo(int32_t width, int32_t height) override { size_ = {width, height}; }
  void RescaleWindow(double /*oldScale*/, double /*newScale*/) override {}
  void InvalidateAll() override {}
  void PerformPaintDispatch(ZBitmap& buffer) override;

 private:
  std::unique_ptr<ZNativeWindow> record_;
  ZPoint position_;
  ZPoint size_;
  uint32_t background_;
};
