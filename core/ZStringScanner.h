#pragma once
// ZStringScanner: reads values back out of a text by matching it against a format text in the
// placeholder syntax of ZStringFormatter ("{0:02}:{1:02}:{2:02}.{3}").
//
//   int32_t hour = 0, minute = 0;
//   ZStringScanner(u"{0:02}:{1:02}", text).GetInt(hour).GetInt(minute);
//
// Matching is lenient: it stops at the first mismatch and keeps what it has captured. Reads
// return the captured values in placeholder-number order; a read beyond the captured values
// leaves its target unchanged, so targets preloaded with defaults keep them.

#include <cstdint>

#include "core/ZPlaceholder.h"
#include "core/ZString.h"

class ZStringScanner {
 public:
  static constexpr int32_t kMaxPlaceholders = 32;

  // Copies the text and matches it against the format. Throws the formatter's ZException (code 0)
  // when matching reaches a placeholder that the format does not close. Placeholder numbers outside 0 to 31 consume their piece of text but capture
  // nothing.
  ZStringScanner(const ZString& format, const ZString& text);

  // An optional '-' then decimal digits, or hexadecimal ones for a placeholder with "x"; stops at
  // the first other character. Nothing numeric reads as 0.
  ZStringScanner& GetInt64(int64_t& target);
  // As GetInt64, wrapped to the width; nothing numeric writes 0 and ends the reading, so every
  // later read leaves its target unchanged.
  ZStringScanner& GetInt(int32_t& target);
  ZStringScanner& GetInt16(int16_t& target);
  ZStringScanner& GetInt8(int8_t& target);
  // ZString::ToNumber of the captured text; an empty capture reads as 0.
  ZStringScanner& GetDouble(double& target);
  // The captured text as it stands.
  ZStringScanner& GetText(ZString& target);
  ZStringScanner& GetFloat(float& target);

  // Placeholders reached while matching: values 0 to GetAvailable() - 1 can be read.
  int32_t GetAvailable() const noexcept { return available_; }
  // One more than the highest placeholder number reached.
  int32_t GetCount() const noexcept { return count_; }

 private:
  struct Capture {
    ZString value;
    detail::ZPlaceholderSettings settings;  // only the flags matter when reading
  };

  void Match(const ZString& format);
  // Captures the piece of text at text_[t] for the placeholder that ends at format[f - 1];
  // returns the index behind the piece.
  int32_t CaptureAt(const detail::ZTextRef& format, int32_t f, int32_t t, Capture* capture);
  // The integer of the next value; false when no character of it was numeric.
  bool ReadInteger(int64_t& value) const;
  template <typename T>
  ZStringScanner& GetNarrow(T& target);

  // Declared first, so the scanned text is released before the captures, the last one first.
  Capture captures_[kMaxPlaceholders];
  ZString text_;
  int32_t available_ = 0;
  int32_t count_ = 0;
  int32_t next_ = 0;
};
