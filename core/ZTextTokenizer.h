#pragma once
// ZTextTokenizer cuts markup text into words, single-unit delimiters and delimited runs, reading
// its input one line at a time through a text codec; ZEntityTable turns the markup characters of
// a text into entity references (&amp; and its kin) and back.

#include <array>
#include <cstdint>
#include <memory>

#include "core/ZString.h"
#include "core/ZTextCodec.h"

class ZTextTokenizer {
 public:
  // Classes of units 0 to 255; every unit from 256 up is a word unit.
  static constexpr uint8_t kWord = 0;
  static constexpr uint8_t kSeparator = 1;
  static constexpr uint8_t kDelimiter = 2;

  // Every unit a word unit, except U+0000, the line's terminator, which is a separator.
  ZTextTokenizer() noexcept;

  // Lines come from the codec's ReadLine on the reader; without a source the tokenizer works on
  // the one line given to SetLine.
  void SetSource(ZTextReader* reader, const ZTextCodec* codec) noexcept;
  void SetLine(const ZString& line);
  // Sets the class of unit (0 to 255); U+0000 always ends a word, so it cannot become a word unit.
  void SetClass(char16_t unit, uint8_t unitClass) noexcept;
  // Set once the source could not give another line.
  bool IsEnded() const noexcept { return ended_; }

  // The next word, or a delimiter as a one-unit text left in place; empty at the end of the input.
  ZString NextToken();
  // The next delimiter, consumed; 0 when a word comes next (not consumed) or the input has ended.
  char16_t NextDelimiter();
  // The words up to stop (units above U+0020 other than stop), joined by single blanks; separators
  // (any unit up to U+0020, line ends included) before the first word or right before stop give a
  // leading or trailing blank. The end of the input returns the words so far.
  ZString ReadWordsUntil(char16_t stop);
  // With words: as ReadWordsUntil, but a line that ends right after a word does not count as a
  // separator. Without: the units up to stop as they stand, lines joined with nothing between.
  // The end of the input throws "Invalid file contents. No ending delimiter found." (256).
  ZString ReadUntil(char16_t stop, bool words);
  // The words up to the stop text (found without regard to ASCII case), joined by single blanks;
  // the position moves behind the stop text. Throws as ReadUntil at the end of the input, except
  // that a call with no input left returns the empty text.
  ZString ReadUntilText(const ZString& stop);

 private:
  uint8_t ClassOf(char16_t unit) const noexcept { return unit < 256 ? classes_[unit] : kWord; }
  // Makes sure a unit is left to read, reading lines as needed; false (and ended) at the end.
  bool HaveUnit();
  // Skips separators of the class table; false at the end of the input.
  bool SkipSeparators();
  ZString Words(char16_t stop, bool lineEndAfterWordIsGap, bool throwAtEnd);
  [[noreturn]] void ThrowNoEnd();

  ZTextReader* reader_ = nullptr;
  const ZTextCodec* codec_ = nullptr;
  std::array<uint8_t, 256> classes_;
  ZString line_;
  int32_t position_ = 0;
  bool ended_ = false;
};

class ZEntityTable {
 public:
  struct Entry {
    char16_t character;
    const char* name;
  };

  // The default entities, in this order: & amp, < lt, > gt, ' apos, " quot, LF #10.
  ZEntityTable() noexcept = default;
  ~ZEntityTable();

  // Makes (or remakes) the map that Encode uses to replace units in one pass.
  void BuildEncodeMap();
  // Every entity character replaced by its reference ("&" name ";").
  ZString Encode(const ZString& text) const;
  // References of the table's names (compared without regard to case or accents) replaced by
  // their characters; the unit after the name is taken as the terminator, whatever it is. Other
  // references stay as they are.
  ZString Decode(const ZString& text) const;

 private:
  struct EncodeMap {
    std::array<uint8_t, 256> flags{};
    std::array<ZString, 256> replacements;
  };
  std::unique_ptr<EncodeMap> map_;
};

// ZEntityTable::Encode and Decode with one table shared by the whole process.
ZString EncodeMarkupEntities(const ZString& text);
ZString DecodeMarkupEntities(const ZString& text);
