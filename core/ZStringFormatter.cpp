#include "core/ZStringFormatter.h"

#include <algorithm>

namespace {

// Literal text is gathered here and appended to the output in few, large steps.
class LiteralBuffer {
 public:
  explicit LiteralBuffer(ZString& output) : output_(output) {}
  void Add(char16_t unit) {
    if (count_ == kSize) Flush();
    units_[count_++] = unit;
  }
  void Flush() {
    if (count_ == 0) return;
    output_.Append(ZString(units_, count_));
    count_ = 0;
  }
  int32_t Pending() const { return count_; }

 private:
  static constexpr int32_t kSize = 255;
  ZString& output_;
  char16_t units_[kSize];
  int32_t count_ = 0;
};

}  // namespace

ZStringFormatter::ZStringFormatter(const ZString& format) { Parse(format); }

void ZStringFormatter::Parse(const ZString& format) {
  const detail::ZTextRef f = format.Ref();
  LiteralBuffer literal(output_);
  int32_t i = 0;
  // The text ends at its length or at its first zero unit, whichever comes first.
  auto at = [&f](int32_t k) -> char16_t { return k < f.len ? f[k] : 0; };
  while (at(i) != 0) {
    const char16_t c = at(i);
    if (c == u'{' && at(i + 1) == u'{') {
      literal.Add(u'{');
      i += 2;
    } else if (c == u'{') {
      i = ParsePlaceholder(f, i + 1, output_.Length() + literal.Pending());
    } else if (c == u'}' && at(i + 1) != 0) {
      literal.Add(at(i + 1));  // "}c" writes c, so "}}" writes "}"
      i += 2;
    } else {
      literal.Add(c);  // a lone "}" at the very end stays as it stands
      ++i;
    }
  }
  literal.Flush();
}

int32_t ZStringFormatter::ParsePlaceholder(const detail::ZTextRef& f, int32_t i,
                                           int32_t position) {
  const int32_t number = detail::ReadPlaceholderNumber(f, i);
  Placeholder unused;
  const bool known = number >= 0 && number < kMaxPlaceholders;
  Placeholder& record = known ? records_[number] : unused;
  record.position = position;
  if (known) {
    count_ = std::max(count_, number + 1);
    for (int32_t r = 0; r < count_; ++r)
      if (r != number && records_[r].position == position) ++record.order;
  }
  return detail::ReadPlaceholderSettings(f, i, record.settings);
}

const ZStringFormatter::Placeholder* ZStringFormatter::NextRecord() const noexcept {
  if (next_ >= count_ || records_[next_].position < 0) return nullptr;
  return &records_[next_];
}

ZStringFormatter& ZStringFormatter::Insert(const ZString& text) {
  if (const Placeholder* filled = NextRecord()) {
    const int32_t position = filled->position;
    output_.ReplaceAt(std::min(position, output_.Length()), 0, text);
    const int32_t inserted = text.Length();
    for (int32_t r = next_ + 1; r < count_; ++r) {
      Placeholder& later = records_[r];
      const bool behind = later.position > position ||
                          (later.position == position && later.order > filled->order);
      if (behind) later.position += inserted;
    }
  }
  ++next_;
  return *this;
}

ZStringFormatter& ZStringFormatter::AppendString(const ZString& text) { return Insert(text); }

ZString ZStringFormatter::IntegerText(uint64_t magnitude, bool negative, bool positive) const {
  const Placeholder* record = NextRecord();
  if (!record) return ZString();
  const int radix = record->settings.flags & detail::kPlaceholderHexadecimal ? 16 : 10;
  ZString digits = detail::FormatInteger(magnitude, negative, radix, record->settings.width,
                                         static_cast<char16_t>(record->settings.pad));
  if (positive && record->settings.flags & detail::kPlaceholderExplicitSign)
    digits.ReplaceAt(0, 0, ZString("+"));
  return digits;
}

ZStringFormatter& ZStringFormatter::AppendInt(int64_t value) {
  return Insert(IntegerText(detail::Magnitude(value), value < 0, value > 0));
}

ZStringFormatter& ZStringFormatter::AppendUInt(uint64_t value) {
  return Insert(IntegerText(value, false, value != 0));
}

ZStringFormatter& ZStringFormatter::AppendDouble(double value) {
  const Placeholder* record = NextRecord();
  if (!record) return Insert(ZString());
  ZString number = ZString::FromDouble(value, static_cast<int8_t>(record->settings.precision));
  // The sign goes with the digits: a number written as zero gets none.
  if (record->settings.flags & detail::kPlaceholderExplicitSign && value > 1e-10 &&
      number.ToNumber() != 0.0)
    number.ReplaceAt(0, 0, ZString("+"));
  return Insert(number);
}
