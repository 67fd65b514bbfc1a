#pragma once

// Filling the ABI's fixed-width text fields: a text is cut to leave room for its terminator and
// the rest of the field is zero-filled, so no stale bytes reach the host.

#include <cstddef>
#include <string_view>

#include "platform/vst3/Vst3Base.h"

namespace platform::vst3 {

// 8-bit texts go to 8-bit fields as they are and to UTF-16 fields byte by byte (the fixed texts
// we publish are ASCII); UTF-16 texts go to UTF-16 fields.
template <class Unit, size_t N, class Source>
void CopyText(Unit (&field)[N], std::basic_string_view<Source> text) {
  static_assert(N > 0);
  static_assert(sizeof(Source) <= sizeof(Unit), "no narrowing copies");
  const size_t length = text.size() < N - 1 ? text.size() : N - 1;
  for (size_t i = 0; i < N; ++i) {
    if (i >= length) {
      field[i] = Unit{};
    } else if constexpr (sizeof(Source) == 1) {
      field[i] = static_cast<Unit>(static_cast<unsigned char>(text[i]));
    } else {
      field[i] = static_cast<Unit>(text[i]);
    }
  }
}

template <class Unit, size_t N>
void CopyText(Unit (&field)[N], const char8* text) {
  CopyText(field, std::string_view(text));
}

template <class Unit, size_t N>
void CopyText(Unit (&field)[N], const char16* text) {
  CopyText(field, std::u16string_view(text));
}

// The length of a zero-terminated field, never reading past its end.
template <class Unit, size_t N>
size_t TextLength(const Unit (&field)[N]) {
  size_t length = 0;
  while (length < N && field[length] != Unit{}) ++length;
  return length;
}

}  // namespace platform::vst3
