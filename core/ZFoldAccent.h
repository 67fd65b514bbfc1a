#pragma once
// Accent folding: an accented letter of the Basic Multilingual Plane becomes its base letter
// (À → A, ŝ → s, ά → α). Used when texts are narrowed to 8 bits and when names are compared the
// way a user reads them.

#include <cstdint>
#include <span>

struct ZAccentPair {
  char16_t letter;
  char16_t base;
};

// The base letter of `unit`; units below U+00C0 and units without a pair come back unchanged.
char16_t FoldAccent(char16_t unit) noexcept;

// The folding pairs, sorted by letter.
std::span<const ZAccentPair> FoldAccentTable() noexcept;
