#include "core/ZString.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <ostream>

#include "core/ZDashSeparator.h"
#include "platform/Utf8Sequence.h"

namespace {

constexpr char16_t kReplacementCharacter = 0xFFFD;

// Appends the leading units below 0x80 of count units to out; returns how many there were.
template <class Unit>
int32_t LeadingAsciiToUtf8(const Unit* units, int32_t count, std::string& out) {
  int32_t ascii = 0;
  while (ascii < count && units[ascii] < 0x80) ++ascii;
  out.resize(static_cast<size_t>(ascii));
  std::copy(units, units + ascii, out.begin());
  return ascii;
}

// Decodes one UTF-8 sequence at text[i]; advances i. Overlong forms, surrogates and truncated
// sequences give U+FFFD and consume one byte.
char32_t DecodeUtf8(std::string_view text, size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  int extra;
  char32_t cp;
  char32_t minimum;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, minimum = 0x10000;
  } else {
    return kReplacementCharacter;
  }
  if (i + static_cast<size_t>(extra) > text.size()) return kReplacementCharacter;
  for (int k = 0; k < extra; ++k) {
    const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
    if ((next & 0xC0) != 0x80) return kReplacementCharacter;
    cp = (cp << 6) | (next & 0x3F);
  }
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    return kReplacementCharacter;
  i += static_cast<size_t>(extra);
  return cp;
}

}  // namespace

ZString::ZString(const char16_t* text)
    : ZString(text, text ? static_cast<int32_t>(std::char_traits<char16_t>::length(text)) : 0) {}

ZString::ZString(const char16_t* units, int32_t count) {
  if (count > 0) AssignOwned({units, count, kKindInline}, 0, count, count);
}

ZString::ZString(const ZString& other) { CopyFrom(other.Ref()); }

ZString::ZString(ZString&& other) noexcept { TakeFrom(other); }

ZString& ZString::operator=(const ZString& other) {
  if (this != &other) {
    Release();
    CopyFrom(other.Ref());
  }
  return *this;
}

ZString& ZString::operator=(ZString&& other) noexcept {
  if (this != &other) {
    Release();
    TakeFrom(other);
  }
  return *this;
}

void ZString::TakeFrom(ZString& other) noexcept {
  kind_ = other.kind_;
  len_ = other.len_;
  if (other.kind_ == kKindInline) {
    std::memcpy(inline_, other.inline_, static_cast<size_t>(len_ + 1) * sizeof(char16_t));
  } else {
    // Kind 0 and kind 2 hand their pointer over; the moved-from string is left empty.
    if (other.kind_ == kKindBlock) text_ = other.text_;
    else bytes_ = other.bytes_;
    other.SetEmpty();
  }
}

ZString ZString::Constant(const char* bytes, int32_t length) noexcept {
  ZString s;
  if (length > 0) {
    s.bytes_ = bytes;
    s.len_ = length;
  }
  return s;
}

ZString ZString::FromCString(const char* text) {
  ZString s;
  s.AssignCString(text);
  return s;
}

void ZString::AssignCString(const char* text) {
  Release();
  const auto n = static_cast<int32_t>(text ? std::strlen(text) : 0);
  if (n > 0) AssignOwned({text, n, kKindConstant}, 0, n, n);
}

ZString& ZString::AssignLiteral(const char* text) noexcept {
  return *this = Constant(text, static_cast<int32_t>(text ? std::strlen(text) : 0));
}

ZString ZString::FromUtf8(std::string_view text) {
  std::u16string units;
  units.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const char32_t cp = DecodeUtf8(text, i);
    if (cp >= 0x10000) {
      units += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      units += static_cast<char16_t>(cp);
    }
  }
  return ZString(units.data(), static_cast<int32_t>(units.size()));
}

std::string ZString::ToUtf8() const {
  const detail::ZTextRef text = Ref();
  std::string out;
  out.reserve(static_cast<size_t>(len_));
  // Names and keys are mostly ASCII, which is its own UTF-8: that leading run goes in one copy.
  const int32_t ascii =
      text.kind == kKindConstant
          ? LeadingAsciiToUtf8(static_cast<const unsigned char*>(text.data), len_, out)
          : LeadingAsciiToUtf8(static_cast<const char16_t*>(text.data), len_, out);
  platform::PutUtf8OfUnits(text, ascii, len_, std::back_inserter(out));
  return out;
}

void ZString::Reserve(int32_t n) { ReserveStorage(std::max(n, 0)); }

void ZString::Append(const ZString& other) {
  const int32_t count = other.len_;
  if (count == 0) return;
  const int32_t start = len_;
  const bool fits = kind_ == kKindInline ? start + count <= kInlineUnits
                    : kind_ == kKindBlock && start + count <= detail::StringBlockRoom(text_) &&
                          detail::StringBlockCount(text_) < 2;
  if (!fits) Reserve(start + count);
  // Taken after Reserve: when other is this string, its text now lives in the new storage.
  detail::CopyUnits(OwnUnits() + start, other.Ref(), 0, count);
  len_ = start + count;
  OwnUnits()[len_] = 0;
}

void ZString::Append(char16_t unit) {
  Reserve(len_ + 1);
  char16_t* units = OwnUnits();
  units[len_++] = unit;
  units[len_] = 0;
}

void ZString::Erase(int32_t index, int32_t count) {
  if (index < 0) return;
  count = std::min(count, len_ - index);
  if (count < 1) return;
  MakeUnique();
  char16_t* units = OwnUnits();
  std::memmove(units + index, units + index + count,
               static_cast<size_t>(len_ - index - count + 1) * sizeof(char16_t));
  len_ -= count;
}

ZString ZString::Mid(int32_t start, int32_t count) const {
  start = std::max(start, 0);
  count = std::min(count, len_ - start);
  if (count < 1) return ZString();
  if (start == 0 && count == len_) return *this;
  ZString part;
  part.AssignOwned(Ref(), start, count, count);
  return part;
}

void ZString::ReplaceAt(int32_t index, int32_t count, const ZString& text) {
  if (&text == this) {
    const ZString copy(text);
    ReplaceAt(index, count, copy);
    return;
  }
  Erase(index, count);
  const int32_t inserted = text.len_;
  Reserve(len_ + inserted);
  index = std::min(index, len_);
  char16_t* units = OwnUnits();
  std::memmove(units + index + inserted, units + index,
               static_cast<size_t>(len_ - index + 1) * sizeof(char16_t));
  detail::CopyUnits(units + index, text.Ref(), 0, inserted);
  len_ += inserted;
}

int32_t ZString::ReplaceChar(char16_t from, char16_t to) {
  if (len_ == 0) return 0;
  MakeUnique();
  return ReplaceOwnUnits(from, to);
}

bool operator==(const ZString& a, const ZString& b) noexcept {
  return detail::SameText(a.Ref(), b.Ref());
}

ZString JoinWithDash(const ZString& first, const ZString& second) {
  if (first.IsEmpty()) return second;
  if (second.IsEmpty()) return first;
  const std::string_view separator = DashSeparator(first);
  // Room for the whole join first: host names outgrow the inline room, and growing once per
  // part cost an allocation and a copy each.
  ZString joined;
  joined.Reserve(first.Length() + static_cast<int32_t>(separator.size()) + second.Length());
  joined.Append(first);
  if (!separator.empty()) joined.Append(ZString(" - "));
  joined.Append(second);
  return joined;
}

std::string_view DashSeparator(const ZString& first) noexcept {
  const int32_t n = first.Length();
  const bool dashed = n >= 2 && first[n - 2] == u'-' && first[n - 1] == u' ';
  return dashed ? std::string_view() : std::string_view(" - ");
}

void PrintTo(const ZString& text, std::ostream* os) { *os << '"' << text.ToUtf8() << '"'; }
