#pragma once
// ZStringFormatter: composes a ZString from a format text with numbered placeholders, the
// framework's one way of building messages, display texts and file names.
//
//   ZStringFormatter("Could not create plugin {0}.\n\nError: {1}").AppendString(name)
//       .AppendString(message).GetOutput()
//
// Placeholders: "{n" then any of: "x" hexadecimal, "+" explicit plus sign, " w" or "0w" pad
// character and width (minimum digits of integers, sign not counted), ".p" decimals of doubles
// (4 by default), then "}"; ";" and ":" may separate them. "{{" writes "{", "}c" writes c.
// Arguments are appended in placeholder order, 0 first; missing ones leave nothing. A placeholder
// number outside 0 to 31 takes no argument and leaves nothing.
//
// A short-lived object on the caller's stack: formatting allocates nothing but the output text.

#include <cstdint>

#include "core/ZPlaceholder.h"
#include "core/ZString.h"

class ZStringFormatter {
 public:
  static constexpr int32_t kMaxPlaceholders = 32;

  // Parses the format; throws ZException (code 0) when the text ends inside a placeholder.
  explicit ZStringFormatter(const ZString& format);

  // The text as it stands; 8-bit text widens unit by unit.
  ZStringFormatter& AppendString(const ZString& text);
  ZStringFormatter& AppendInt(int64_t value);
  ZStringFormatter& AppendUInt(uint64_t value);
  // Floats are passed widened.
  ZStringFormatter& AppendDouble(double value);

  // The composed text, read after the last append.
  const ZString& GetOutput() const noexcept { return output_; }

 private:
  struct Placeholder {
    int32_t position = -1;  // -1 while the number does not occur in the format
    detail::ZPlaceholderSettings settings;
    uint8_t order = 0;  // placeholders read earlier at the same position: the tie-break
  };

  void Parse(const ZString& format);
  // Reads a placeholder's number and settings after "{" from format[i]; returns the index
  // behind its "}".
  int32_t ParsePlaceholder(const detail::ZTextRef& format, int32_t i, int32_t position);
  // The record the next append fills, or null when its number does not occur.
  const Placeholder* NextRecord() const noexcept;
  // The next argument's integer text: radix, padding and the explicit plus of a positive value.
  ZString IntegerText(uint64_t magnitude, bool negative, bool positive) const;
  ZStringFormatter& Insert(const ZString& text);

  Placeholder records_[kMaxPlaceholders];
  ZString output_;
  int32_t count_ = 0;
  int32_t next_ = 0;
};
