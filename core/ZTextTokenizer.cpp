#include "core/ZTextTokenizer.h"

#include <algorithm>

#include "core/ZException.h"

namespace {

bool IsBlankUnit(char16_t unit) noexcept { return unit <= 0x20; }

}  // namespace

ZTextTokenizer::ZTextTokenizer() noexcept {
  classes_.fill(kWord);
  classes_[0] = kSeparator;
}

void ZTextTokenizer::SetSource(ZTextReader* reader, const ZTextCodec* codec) noexcept {
  reader_ = reader;
  codec_ = codec;
}

void ZTextTokenizer::SetLine(const ZString& line) {
  line_ = line;
  position_ = 0;
}

void ZTextTokenizer::SetClass(char16_t unit, uint8_t unitClass) noexcept {
  if (unit < 256 && !(unit == 0 && unitClass == kWord)) classes_[unit] = unitClass;
}

bool ZTextTokenizer::HaveUnit() {
  while (position_ >= line_.Length()) {
    if (reader_ == nullptr || codec_ == nullptr || !codec_->ReadLine(*reader_, line_)) {
      ended_ = true;
      return false;
    }
    position_ = 0;
  }
  return true;
}

bool ZTextTokenizer::SkipSeparators() {
  while (HaveUnit()) {
    if (ClassOf(line_[position_]) != kSeparator) return true;
    ++position_;
  }
  return false;
}

void ZTextTokenizer::ThrowNoEnd() {
  ended_ = true;
  detail::ThrowStreamError("Invalid file contents. No ending delimiter found.",
                           ZException::kInvalidStreamContent);
}

ZString ZTextTokenizer::NextToken() {
  if (!SkipSeparators()) return ZString();
  const int32_t start = position_;
  if (ClassOf(line_[start]) == kDelimiter) return line_.Mid(start, 1);  // left in place
  int32_t end = start + 1;
  while (end < line_.Length() && ClassOf(line_[end]) == kWord) ++end;
  // A separator after the word is consumed, a delimiter is left for the next call.
  position_ = end < line_.Length() && ClassOf(line_[end]) == kDelimiter ? end : end + 1;
  return line_.Mid(start, end - start);
}

char16_t ZTextTokenizer::NextDelimiter() {
  if (!SkipSeparators()) return 0;
  const char16_t unit = line_[position_];
  if (ClassOf(unit) != kDelimiter) return 0;
  ++position_;
  return unit;
}

ZString ZTextTokenizer::Words(char16_t stop, bool lineEndAfterWordIsGap, bool throwAtEnd) {
  ZString result;
  bool gap = false;
  bool afterWord = false;  // the line ended right behind a word
  for (;;) {
    if (position_ >= line_.Length()) {
      if (!afterWord || lineEndAfterWordIsGap) gap = true;
      afterWord = false;
      if (!HaveUnit()) {
        if (throwAtEnd) ThrowNoEnd();
        return result;
      }
      continue;
    }
    const char16_t unit = line_[position_];
    if (unit == stop) {
      if (gap) result.Append(u' ');
      ++position_;
      return result;
    }
    if (IsBlankUnit(unit)) {
      gap = true;
      afterWord = false;
      ++position_;
      continue;
    }
    int32_t end = position_;
    while (end < line_.Length() && !IsBlankUnit(line_[end]) && line_[end] != stop) ++end;
    if (gap || !result.IsEmpty()) result.Append(u' ');
    result.Append(line_.Mid(position_, end - position_));
    position_ = end;
    gap = false;
    afterWord = end >= line_.Length();
  }
}

ZString ZTextTokenizer::ReadWordsUntil(char16_t stop) {
  if (!HaveUnit()) return ZString();
  return Words(stop, true, false);
}

ZString ZTextTokenizer::ReadUntil(char16_t stop, bool words) {
  if (words) {
    if (!HaveUnit()) ThrowNoEnd();
    return Words(stop, false, true);
  }
  ZString result;
  for (;;) {
    if (!HaveUnit()) ThrowNoEnd();
    int32_t end = position_;
    while (end < line_.Length() && line_[end] != stop) ++end;
    result.Append(line_.Mid(position_, end - position_));
    position_ = end;
    if (end < line_.Length()) {
      ++position_;  // past stop
      return result;
    }
  }
}

ZString ZTextTokenizer::ReadUntilText(const ZString& stop) {
  ZString result;
  if (!HaveUnit()) return result;
  for (;;) {
    while (IsBlankUnit(line_[position_])) {
      ++position_;
      if (!HaveUnit()) ThrowNoEnd();
    }
    int32_t end = position_;
    while (end < line_.Length() && !IsBlankUnit(line_[end])) ++end;
    const ZString word = line_.Mid(position_, end - position_);
    const int32_t found = word.FindNoCase(stop, 0);
    if (found < 0) {
      if (!result.IsEmpty()) result.Append(u' ');
      result.Append(word);
      position_ = end;
      if (!HaveUnit()) ThrowNoEnd();
      continue;
    }
    position_ += found + stop.Length();
    if (found > 0) {
      if (!result.IsEmpty()) result.Append(u' ');
      result.Append(word.Mid(0, found));
    }
    return result;
  }
}

namespace {

constexpr ZEntityTable::Entry kEntries[] = {
    {u'&', "amp"}, {u'<', "lt"}, {u'>', "gt"}, {u'\'', "apos"}, {u'"', "quot"}, {u'\n', "#10"},
};

ZString Reference(const ZEntityTable::Entry& entry) {
  ZString reference("&");
  reference.Append(ZString::FromCString(entry.name));
  reference.Append(u';');
  return reference;
}

}  // namespace

ZEntityTable::~ZEntityTable() = default;

void ZEntityTable::BuildEncodeMap() {
  auto map = std::make_unique<EncodeMap>();
  for (const Entry& entry : kEntries) {
    map->flags[entry.character] = 1;
    map->replacements[entry.character] = Reference(entry);
  }
  map_ = std::move(map);
}

ZString ZEntityTable::Encode(const ZString& text) const {
  if (map_ == nullptr) {
    // '&' comes first, so the '&' of later references is not escaped again.
    ZString result = text;
    for (const Entry& entry : kEntries) result.ReplaceCharacter(entry.character, Reference(entry));
    return result;
  }
  ZString result;
  char16_t block[1024];
  int32_t count = 0;
  auto flush = [&] {
    result.Append(ZString(block, count));
    count = 0;
  };
  for (int32_t i = 0; i < text.Length(); ++i) {
    const char16_t unit = text[i];
    if (unit < 256 && map_->flags[unit]) {
      const ZString& replacement = map_->replacements[unit];
      for (int32_t k = 0; k < replacement.Length(); ++k) {
        if (count == 1024) flush();
        block[count++] = replacement[k];
      }
      continue;
    }
    if (count == 1024) flush();
    block[count++] = unit;
  }
  flush();
  return result;
}

ZString ZEntityTable::Decode(const ZString& text) const {
  ZString result = text;
  for (int32_t i = 0;;) {
    int32_t amp = i;
    while (amp < result.Length() && result[amp] != u'&') ++amp;
    if (amp >= result.Length()) return result;
    for (const Entry& entry : kEntries) {
      const ZString name = ZString::FromCString(entry.name);
      if (result.CompareNoCase(amp + 1, name, 0, name.Length()) != 0) continue;
      // The name and the unit after it (the ';' of well-formed text) give way to the character.
      const int32_t removed = std::min(1 + name.Length() + 1, result.Length() - amp);
      result.ReplaceAt(amp, removed, ZString(&entry.character, 1));
      break;
    }
    i = amp + 1;
  }
}

namespace {
// With its map: every saved document's texts pass through it, one pass each.
const ZEntityTable& SharedEntities() {
  static const std::unique_ptr<const ZEntityTable> kShared = [] {
    auto table = std::make_unique<ZEntityTable>();
    table->BuildEncodeMap();
    return table;
  }();
  return *kShared;
}
}  // namespace

ZString EncodeMarkupEntities(const ZString& text) { return SharedEntities().Encode(text); }

ZString DecodeMarkupEntities(const ZString& text) { return SharedEntities().Decode(text); }
