#pragma once
// The scanner of XML text.
//
// ZXMLScanner cuts markup into names, one-character delimiters and delimited runs, reading its
// input one line at a time (line breaks are never part of a line). Units up to U+0020 separate,
// '!', '"', '/', '<', '=' and '>' are delimiters, every other unit (apostrophes included) belongs
// to a name. Unlike ZTextTokenizer it can look at the next unit without taking it, which the
// "<!" constructs and quoted attribute values need.

#include <cstdint>
#include <functional>

#include "core/ZString.h"

namespace detail {

class ZXMLScanner {
 public:
  // Gives the next line; false at the end of the input.
  using LineSource = std::function<bool(ZString&)>;

  explicit ZXMLScanner(LineSource source) : source_(std::move(source)) {}
  // Scans one text.
  explicit ZXMLScanner(const ZString& text) : line_(text) {}

  // The next name, or a delimiter as a one-unit text (left in place); empty at the end.
  ZString NextToken();
  // The next delimiter, consumed; 0 when a name follows (not consumed) or the input has ended.
  char16_t NextDelimiter();
  // The next unit after separators, not consumed; 0 at the end.
  char16_t PeekUnit();
  void SkipUnit() noexcept { ++position_; }
  // The words up to stop, joined by single blanks (a blank stands for separators before the first
  // word and after the last); stop is consumed. At the end of the input: what was read.
  ZString ReadWordsUntil(char16_t stop);
  // With words, as ReadWordsUntil; without, the units up to stop as they stand (lines joined with
  // nothing between). The end of the input throws "Invalid file contents. No ending delimiter
  // found." (256).
  ZString ReadUntil(char16_t stop, bool words);
  // The words up to the stop text (ASCII case ignored), joined by single blanks; the stop text is
  // consumed. Throws as ReadUntil at the end of the input, unless none was left at the call.
  ZString ReadUntilText(const ZString& stop);
  bool IsEnded() const noexcept { return ended_; }

 private:
  // Makes sure the line has an unread unit; false (and ended) at the end of the input.
  bool Fill();
  // The words up to stop into result; false when the input ended first.
  bool ReadWords(char16_t stop, ZString& result);
  // Skips separators across lines; false at the end. lineEnds counts the line ends crossed.
  bool SkipSeparators(int32_t* lineEnds);
  [[noreturn]] void ThrowNoEnd();

  LineSource source_;
  ZString line_;
  int32_t position_ = 0;
  bool ended_ = false;
};

}  // namespace detail
