#include "core/ZStringSet.h"

#include <algorithm>

#include "core/ZException.h"
#include "core/ZFoldAccent.h"

char* ZStringSet::Reserve(int32_t length) {
  const bool newPage = length + used_ + 1 > pageSize_;
  if (length >= kPageSize || (newPage && pages_.size() == kMaxPages))
    throw ZException({}, "ZStringSet failure", ZException::kGeneral);
  if (newPage) {
    int32_t size = pages_.empty() ? kFirstPageSize : std::min(kPageSize, 2 * pageSize_);
    while (size < length + 1) size *= 2;
    pages_.push_back(std::make_unique_for_overwrite<char[]>(static_cast<size_t>(size)));
    pageSize_ = size;
    used_ = 0;
  }
  char* copy = pages_.back().get() + used_;
  copy[length] = 0;
  used_ += length + 1;
  return copy;
}

const char* ZStringSet::Store(const ZString& text) {
  if (const char* bytes = text.Bytes()) return bytes;
  const int32_t length = text.Length();
  char* copy = Reserve(length);
  const detail::ZTextRef units = text.Ref();
  for (int32_t i = 0; i < length; ++i) {
    const char16_t unit = units[i];
    copy[i] = static_cast<char>(unit < 256 ? unit : FoldAccent(unit) & 0xFF);
  }
  return copy;
}

uint32_t ZStringSet::StoreBytes(std::string_view bytes) {
  const auto length = static_cast<int32_t>(std::min<size_t>(bytes.size(), kPageSize));
  char* copy = Reserve(length);
  std::copy_n(bytes.data(), length, copy);
  const auto page = static_cast<uint32_t>(pages_.size() - 1);
  return page << kPageBits | static_cast<uint32_t>(copy - pages_.back().get());
}
