#include "core/ZTextCodec.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/ZCodePageCodec.h"
#include "core/ZFoldAccent.h"
#include "core/ZStringFormatter.h"

ZTextReader::ZTextReader(ZStream* source, int32_t bufferSize)
    : source_(source),
      buffer_(std::make_unique<uint8_t[]>(static_cast<size_t>(bufferSize))),
      size_(bufferSize) {}

void ZTextReader::ThrowNoMoreData() {
  detail::ThrowStreamError("No more data in source stream.", ZException::kInvalidStreamContent);
}

uint8_t ZTextReader::NextByte() {
  if (position_ >= valid_) {
    const int64_t got = source_->Read(buffer_.get(), size_);
    if (got < 1) {
      ended_ = true;
      ThrowNoMoreData();
    }
    valid_ = static_cast<int32_t>(got);
    position_ = 0;
  }
  return buffer_[position_++];
}

char16_t ZTextReader::NextUnit16() {
  if (valid_ - position_ < 2) {
    const int32_t left = std::max(valid_ - position_, 0);
    if (left > 0) buffer_[0] = buffer_[position_];
    const int64_t got = size_ > left ? source_->Read(buffer_.get() + left, size_ - left) : 0;
    if (got < 1) {
      ended_ = true;
      ThrowNoMoreData();
    }
    valid_ = left + static_cast<int32_t>(got);
    position_ = 0;
    if (valid_ < 2) return static_cast<char16_t>(NextByte() | NextByte() << 8);
  }
  const char16_t unit = static_cast<char16_t>(buffer_[position_] | buffer_[position_ + 1] << 8);
  position_ += 2;
  return unit;
}

void ZTextCodec::ReadHeader(ZStream&) const {}

void ZTextCodec::WriteHeader(ZStream&) const {}

void ZTextCodec::WriteLine(ZTextWriter& writer, const ZString& text) const {
  ZString line = text;
  line.Append(u'\n');
  WriteText(writer, line);
}

namespace detail {

ZByteBuffer OwnedBytes(int64_t size) {
  ZByteBuffer bytes;
  bytes.Resize(size);
  return bytes;
}

}  // namespace detail

namespace {

// The folded form names are compared in: accented letters to their base letters, then A-Z to
// a-z.
std::u16string FoldName(const ZString& name) {
  std::u16string folded(static_cast<size_t>(name.Length()), u'\0');
  for (int32_t i = 0; i < name.Length(); ++i) {
    char16_t unit = name[i];
    if (unit >= 0xC0) unit = FoldAccent(unit);
    if (unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit + (u'a' - u'A'));
    folded[static_cast<size_t>(i)] = unit;
  }
  return folded;
}

}  // namespace

const ZTextCodec& ZTextCodec::FindByName(const ZString& name) {
  if (name.IsEmpty()) return Ascii();
  const std::u16string folded = FoldName(name);
  if (folded == u"utf8" || folded == u"utf-8") return Utf8();
  if (folded == u"utf16" || folded == u"utf-16") return Utf16();
  // Filled once, on the first look-up of a code page.
  static const std::unordered_map<std::u16string, const ZTextCodec*> kByName = [] {
    std::unordered_map<std::u16string, const ZTextCodec*> map;
    for (const ZCodePageCodec& codec : ZCodePageCodec::All())
      for (const char* pageName : codec.GetPage().names)
        if (pageName != nullptr) map.emplace(FoldName(ZString::FromCString(pageName)), &codec);
    return map;
  }();
  const auto found = kByName.find(folded);
  if (found == kByName.end())
    detail::ThrowStreamError(
        ZStringFormatter("No codec found for encoding {0}.").AppendString(name).GetOutput(),
        ZException::kGeneral);
  return *found->second;
}
