#pragma once

// ZListItem: one row of a list box, a menu or a selector: its check state, enabled and marked
// flags, whether it shows a check box, how it measures and paints, and how it orders against
// other rows.
//
// Threads: [main thread] everything.

#include <cstdint>

#include "core/ZString.h"
#include "draw/ZGeometry.h"
#include "plugin/multiparameters/ZMultiParameterControls.h"
#include "values/ZCaption.h"

class ZControl;
class ZDrawer;

class ZListItem : public ZSelectorItem {
 public:
  // Bits of the state byte.
  static constexpr uint8_t kCheckMask = 0x03;
  static constexpr uint8_t kEnabled = 0x04;
  static constexpr uint8_t kMarked = 0x08;
  static constexpr uint8_t kFourthFlag = 0x10;
  static constexpr uint8_t kHasCheckBox = 0x20;

  ZListItem() = default;
  ZListItem(const ZListItem&) = delete;
  ZListItem& operator=(const ZListItem&) = delete;
  ~ZListItem() override = default;

  virtual uint8_t GetState() const noexcept;
  virtual bool GetHasCheckBox() const noexcept { return hasCheckBox_ != 0; }
  virtual void SetHasCheckBox(bool has) noexcept { hasCheckBox_ = has ? 1 : 0; }
  // Two bits are kept.
  virtual int32_t GetCheck() const noexcept { return check_; }
  virtual void SetCheck(int32_t check) noexcept { check_ = static_cast<uint8_t>(check & kCheckMask); }
  virtual bool GetEnabled() const noexcept { return enabled_ != 0; }
  virtual void SetEnabled(bool enabled) noexcept { enabled_ = enabled ? 1 : 0; }
  virtual bool GetMarked() const noexcept { return marked_ != 0; }
  virtual void SetMarked(bool marked) noexcept { marked_ = marked ? 1 : 0; }
  // The row height the item needs; the base measures its caption at its natural height.
  virtual int32_t Measure(ZControl& control, ZDrawer& drawer, int32_t width, bool selected);
  // What the row shows; none for an item without a caption.
  virtual ZCaptionRef GetCaption() const { return {}; }
  // True when the item chose the row's fill and frame (0xAARRGGBB, alpha 0: none) instead of
  // the style's row background.
  virtual bool GetColors(ZControl&, uint8_t, const ZRect&, uint32_t&, uint32_t&) { return false; }
  // True when the item painted the whole row itself.
  virtual bool Paint(ZControl&, ZDrawer&, const ZRect&, int32_t, uint8_t) { return false; }
  // True when the row's text identifies it in stored state.
  virtual bool IsIdentifiedByText() const noexcept { return false; }
  virtual ZString GetText() const { return {}; }
  // True consumes the press.
  virtual bool OnMouseDown() { return false; }
  virtual bool OnDoubleClick() { return false; }
  virtual bool OnRightMouseDown() { return false; }
  virtual int32_t Compare(const ZListItem&) const { return 0; }
  virtual int32_t CompareText(const ZString&) const { return 0; }

  bool IsEnabled() const noexcept { return (GetState() & kEnabled) != 0; }

 protected:
  // Hands a caption width measured as the list box's column count measures it to the list box
  // measuring the row; nothing for other controls.
  static void NoteCaptionWidth(ZControl& control, int32_t width) noexcept;

 private:
  uint8_t check_ = 0;
  uint8_t enabled_ = 1;
  uint8_t marked_ = 0;
  uint8_t fourthFlag_ = 0;
  uint8_t hasCheckBox_ = 1;
};
