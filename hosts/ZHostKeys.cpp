#include "hosts/ZHostKeys.h"

#include <array>
#include <utility>

#include "core/ZException.h"
#include "core/ZString.h"

namespace {

constexpr int32_t kKeyDown = 13;
constexpr int32_t kKeyUp = 14;
constexpr int32_t kCharacter = 15;
constexpr uint8_t kShift = 0x40;
constexpr int32_t kHostSpace = 7;

constexpr std::array<std::pair<int32_t, uint32_t>, 18> kHostKeys{{
    {1, 8},
    {2, 9},
    {4, 13},
    {19, 13},
    {6, 27},
    {8, 34},
    {16, 34},
    {9, 35},
    {10, 36},
    {11, 37},
    {12, 38},
    {13, 39},
    {14, 40},
    {15, 33},
    {18, 42},
    {21, 45},
    {22, 46},
    {23, 47},
}};

constexpr char kShiftedDigits[] = ")!@#$%^&*(";

bool IsLower(int32_t c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(int32_t c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(int32_t c) { return c >= '0' && c <= '9'; }

bool SendKey(platform::EmbeddedView& window, bool down, uint32_t keyCode) {
  return window.HostKeyEvent(down ? kKeyDown : kKeyUp, keyCode, 0);
}

}  // namespace

uint32_t TranslateHostVirtualKey(int32_t virtualKey) noexcept {
  for (const auto& [host, code] : kHostKeys) {
    if (host == virtualKey) return code;
  }
  return 0;
}

bool ProcessVSTKeyDown(int32_t character, int32_t virtualKey, platform::EmbeddedView& window,
                       bool down) {
  try {
    const bool shift = (window.ModifierKeys() & kShift) != 0;
    if (character == 0) {
      if (virtualKey != kHostSpace) {
        const uint32_t code = TranslateHostVirtualKey(virtualKey);
        return code != 0 && SendKey(window, down, code);
      }
      character = ' ';
    } else if (character == 8 || character == 13) {
      return SendKey(window, down, uint32_t(character));
    }
    if (shift && IsLower(character)) {
      character -= 'a' - 'A';
    } else if (shift && IsDigit(character)) {
      character = kShiftedDigits[character - '0'];
    } else if (!shift && IsUpper(character)) {
      character += 'a' - 'A';
    }
    bool used = false;
    if (down) used = window.HostKeyEvent(kCharacter, 0, char16_t(character));
    if (IsLower(character)) character -= 'a' - 'A';
    if (!IsUpper(character) && !IsDigit(character)) return used;
    return SendKey(window, down, uint32_t(character)) || used;
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString("ProcessVSTKeyDown"));
  }
  return false;
}
