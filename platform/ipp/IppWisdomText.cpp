#include "platform/ipp/IppWisdomText.h"

#include <cstddef>
#include <cstdint>

namespace ipp::detail {

namespace {

constexpr size_t kMaxName = 64;
constexpr uint64_t kFlagLimit = uint64_t{1} << 20;
constexpr uint64_t kTimeLimitLimit = uint64_t{1} << 9;
constexpr uint64_t kWordLimit = uint64_t{1} << 32;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsNameChar(char c) { return IsDigit(c) || IsLetter(c) || c == '_' || c == '-' || c == '.'; }

int HexDigit(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class WisdomScanner {
 public:
  explicit WisdomScanner(std::string_view text) : text_(text) {}

  bool Take(char c) {
    SkipSpace();
    if (At() != c) return false;
    ++pos_;
    return true;
  }

  bool Name() {
    SkipSpace();
    const size_t start = pos_;
    while (IsNameChar(At())) ++pos_;
    return pos_ > start && pos_ - start <= kMaxName && Ends();
  }

  bool Decimal() {
    SkipSpace();
    if (At() == '-') ++pos_;
    const size_t start = pos_;
    while (IsDigit(At())) ++pos_;
    return pos_ > start && pos_ - start <= 9 && Ends();
  }

  // "#x" and a hex word below limit.
  bool Hex(uint64_t limit) {
    if (!Take('#') || At() != 'x') return false;
    ++pos_;
    const size_t start = pos_;
    uint64_t value = 0;
    for (int d = HexDigit(At()); d >= 0 && pos_ - start < 8; d = HexDigit(At())) {
      value = value * 16 + static_cast<uint64_t>(d);
      ++pos_;
    }
    return pos_ > start && value < limit && Ends();
  }

  bool AtEnd() {
    SkipSpace();
    return pos_ == text_.size();
  }

 private:
  char At() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  void SkipSpace() {
    while (IsSpace(At())) ++pos_;
  }
  // A word ends at white space or a parenthesis, never inside what the reader takes as digits.
  bool Ends() const {
    const char c = At();
    return IsSpace(c) || c == '(' || c == ')';
  }

  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace

bool IsWellFormedWisdom(std::string_view text) {
  WisdomScanner scan(text);
  if (!scan.Take('(') || !scan.Name() || !scan.Name()) return false;
  for (int k = 0; k < 4; ++k)
    if (!scan.Hex(kWordLimit)) return false;
  while (scan.Take('(')) {
    if (!scan.Name() || !scan.Decimal() || !scan.Hex(kFlagLimit) || !scan.Hex(kFlagLimit) ||
        !scan.Hex(kTimeLimitLimit))
      return false;
    for (int k = 0; k < 4; ++k)
      if (!scan.Hex(kWordLimit)) return false;
    if (!scan.Take(')')) return false;
  }
  return scan.Take(')') && scan.AtEnd();
}

}  // namespace ipp::detail
