#pragma once

// The twelve flag bytes of a control and their named bits. Each flag is written once in the list
// below; the enumeration and the table of names come from it.

#include <array>
#include <cstdint>
#include <string_view>

// X(name, byte, bit)
#define LOWDRIFT_CONTROL_FLAGS(X)                                                       \
  X(CreatesWindows, 0, 0x01) X(Enabled, 0, 0x02) X(Showable, 0, 0x04)                  \
  X(Visible, 0, 0x08) X(PlacementDone, 0, 0x10) X(WindowLaidOut, 0, 0x20)              \
  X(WindowUpdating, 0, 0x40) X(HasNativeWindow, 0, 0x80)                               \
  X(InvalidationQueued, 1, 0x01) X(TabStop, 1, 0x02) X(ModalWindow, 1, 0x04)           \
  X(ActiveWindow, 1, 0x08) X(CloseOnEscape, 1, 0x10) X(Collapsable, 1, 0x20)           \
  X(ResetFrameOnCollapse, 1, 0x40) X(GrewWindowWidth, 1, 0x80)                         \
  X(GrewWindowHeight, 2, 0x01) X(ManagedPosition, 2, 0x02) X(AutoWidth, 2, 0x04)       \
  X(AutoHeight, 2, 0x08) X(KeepOnClear, 2, 0x10) X(Styled, 2, 0x20)                    \
  X(LayoutSaveRatioX, 2, 0x40) X(LayoutSaveRatioY, 2, 0x80)                            \
  X(RatioFromMinimalSize, 3, 0x01) X(FixedMinimalSize, 3, 0x02) X(LayoutValid, 3, 0x04) \
  X(KeepWindowSize, 3, 0x08) X(WidthFollowsMinimum, 3, 0x10)                           \
  X(HeightFollowsMinimum, 3, 0x20) X(AutoSize, 3, 0x40) X(FitChildren, 3, 0x80)        \
  X(UseLayouts, 4, 0x01) X(AbsolutePlacement, 4, 0x02) X(Overlay, 4, 0x04)             \
  X(FillRest, 4, 0x08)                                                                 \
  X(Plastic, 4, 0x10) X(PlasticAdaptSize, 4, 0x20) X(FramePart, 4, 0x40)               \
  X(OpaqueBackground, 4, 0x80)                                                         \
  X(PassiveState, 5, 0x04) X(MouseTransparent, 5, 0x08)                                \
  X(RepaintOnMouseState, 5, 0x10) X(ShowPressed, 5, 0x20) X(StyleElement, 5, 0x40)     \
  X(StyleElementSaved, 5, 0x80)                                                        \
  X(StyleDecoration, 6, 0x02) X(FullRepaint, 6, 0x04) X(HelpOnF1, 6, 0x08)             \
  X(UseParentHelp, 6, 0x10) X(ListedInParentHelp, 6, 0x20) X(ExportSubHelp, 6, 0x40)   \
  X(HelpRoot, 6, 0x80)                                                                 \
  X(ShowSubControlHelp, 7, 0x01) X(LeftPressed, 7, 0x04) X(MiddlePressed, 7, 0x08)     \
  X(RightPressed, 7, 0x10) X(Clickable, 7, 0x20) X(PopupOpen, 7, 0x40)                 \
  X(ApplicationWindow, 7, 0x80)                                                        \
  X(HitTestable, 8, 0x01) X(EnabledSubControls, 8, 0x02) X(IndependentEnable, 8, 0x04) \
  X(Hovered, 8, 0x08) X(MouseCaptured, 8, 0x10) X(NoCaptureOnPress, 8, 0x20)           \
  X(InactiveMouseInput, 8, 0x40) X(ModelessShown, 8, 0x80)                             \
  X(Embedded, 9, 0x01) X(FrameDragging, 9, 0x02) X(Open, 9, 0x04) X(ResizableX, 9, 0x08) \
  X(ResizableY, 9, 0x10) X(DetectResizable, 9, 0x20) X(MovableByDrag, 9, 0x40)         \
  X(MoveOnlyOnCaption, 9, 0x80)                                                        \
  X(MoveToScreenCenter, 10, 0x01) X(ActivateOnClick, 10, 0x02) X(ChildOfOwner, 10, 0x04) \
  X(CloseOnDeactivate, 10, 0x08) X(ShowResizeGrip, 10, 0x10)                           \
  X(AcceptsDroppedFiles, 10, 0x20) X(AutoSaveState, 10, 0x40) X(NoSaveOnCancel, 10, 0x80) \
  X(SaveWindowPos, 11, 0x01) X(SaveWindowSize, 11, 0x02) X(EnableSaveState, 11, 0x04)  \
  X(SaveSubControlState, 11, 0x08) X(StateLoaded, 11, 0x10) X(PositionRestored, 11, 0x20)

// A flag as (byte << 8) | bit.
enum class ZControlFlag : uint16_t {
#define LOWDRIFT_FLAG_ENUM(name, byte, bit) name = ((byte) << 8) | (bit),
  LOWDRIFT_CONTROL_FLAGS(LOWDRIFT_FLAG_ENUM)
#undef LOWDRIFT_FLAG_ENUM
};

constexpr int32_t FlagByte(ZControlFlag flag) noexcept { return static_cast<uint16_t>(flag) >> 8; }
constexpr uint8_t FlagBit(ZControlFlag flag) noexcept {
  return static_cast<uint8_t>(static_cast<uint16_t>(flag) & 0xff);
}

struct ZControlFlagName {
  std::string_view name;
  ZControlFlag flag;
};

inline constexpr ZControlFlagName kControlFlagNames[] = {
#define LOWDRIFT_FLAG_NAME(name, byte, bit) {#name, ZControlFlag::name},
    LOWDRIFT_CONTROL_FLAGS(LOWDRIFT_FLAG_NAME)
#undef LOWDRIFT_FLAG_NAME
};

// The bytes a control starts with: byte 2 (0x0c) detects both minimal extents and keeps no
// aspect, so a new control fills its layout cell. Byte 10 gains CloseOnDeactivate when the
// process default is on; bits 0x40 and 0x80 of byte 11 are not reset.
inline constexpr std::array<uint8_t, 12> kControlFlagDefaults = {
    0x0e, 0x12, 0x0c, 0xc0, 0x01, 0x23, 0x6a, 0x01, 0x03, 0xf8, 0x51, 0x0f};
inline constexpr uint8_t kControlFlagKeptBits11 = 0xc0;

// The flags as the twelve bytes.
class ZControlFlagBytes {
 public:
  bool Has(ZControlFlag flag) const noexcept { return (bytes_[FlagByte(flag)] & FlagBit(flag)) != 0; }
  void Set(ZControlFlag flag, bool on) noexcept {
    uint8_t& b = bytes_[FlagByte(flag)];
    b = on ? static_cast<uint8_t>(b | FlagBit(flag)) : static_cast<uint8_t>(b & ~FlagBit(flag));
  }
  uint8_t Byte(int32_t index) const noexcept { return bytes_[static_cast<size_t>(index)]; }
  uint8_t& Byte(int32_t index) noexcept { return bytes_[static_cast<size_t>(index)]; }

  // The construction bytes, with the process default of CloseOnDeactivate.
  void Reset(bool closeOnDeactivate) noexcept {
    const uint8_t kept = bytes_[11] & kControlFlagKeptBits11;
    bytes_ = kControlFlagDefaults;
    bytes_[11] = static_cast<uint8_t>((bytes_[11] & ~kControlFlagKeptBits11) | kept);
    Set(ZControlFlag::CloseOnDeactivate, closeOnDeactivate);
  }

 private:
  std::array<uint8_t, 12> bytes_{};
};
