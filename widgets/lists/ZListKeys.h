#pragma once

// The virtual key codes the controls, lists, menus and selectors react to, and the cursor kinds
// they show.

#include <cstdint>

namespace ZListKeys {
constexpr uint32_t kBackspace = 0x08;
constexpr uint32_t kEnter = 0x0D;
constexpr uint32_t kEscape = 0x1B;
constexpr uint32_t kSpace = 0x20;
constexpr uint32_t kPageUp = 0x21;
constexpr uint32_t kPageDown = 0x22;
constexpr uint32_t kEnd = 0x23;
constexpr uint32_t kHome = 0x24;
constexpr uint32_t kLeft = 0x25;
constexpr uint32_t kUp = 0x26;
constexpr uint32_t kRight = 0x27;
constexpr uint32_t kDown = 0x28;
constexpr uint32_t kDelete = 0x2E;
}  // namespace ZListKeys

// The cursor kinds the lists and menus show.
namespace ZListCursors {
constexpr int32_t kHand = 4;
constexpr int32_t kNotAllowed = 5;
}  // namespace ZListCursors
