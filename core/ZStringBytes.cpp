// Byte views of texts.

#include <cstring>

#include "core/ZFoldAccent.h"
#include "core/ZString.h"

namespace {

uint8_t NarrowUnit(char16_t unit) {
  return static_cast<uint8_t>(unit < 256 ? unit : FoldAccent(unit) & 0xFF);
}

ZByteBuffer OwnedBlock(int64_t size) {
  ZByteBuffer buffer;
  buffer.Resize(size);
  return buffer;
}

}  // namespace

ZByteBuffer ZString::ToBytes(bool withZero) const {
  if (kind_ != kKindConstant) return ToBytesCopy(withZero);
  ZByteBuffer buffer;
  buffer.Attach(bytes_, len_ + (withZero ? 1 : 0));
  return buffer;
}

ZByteBuffer ZString::ToBytesCopy(bool withZero) const {
  ZByteBuffer buffer = OwnedBlock(len_ + (withZero ? 1 : 0));
  if (kind_ == kKindConstant) {
    std::memcpy(buffer.data, bytes_, static_cast<size_t>(len_));
  } else {
    const char16_t* units = OwnUnits();
    for (int32_t i = 0; i < len_; ++i) buffer.data[i] = NarrowUnit(units[i]);
  }
  if (withZero) buffer.data[len_] = 0;
  return buffer;
}

ZByteBuffer ZString::ToUtf16Bytes(bool withTerminator) const {
  const int64_t units = len_ + (withTerminator ? 1 : 0);
  ZByteBuffer buffer;
  if (kind_ != kKindConstant) {
    buffer.Attach(OwnUnits(), units * 2);
    return buffer;
  }
  buffer = OwnedBlock(units * 2);
  auto* wide = reinterpret_cast<char16_t*>(buffer.data);
  detail::CopyUnits(wide, Ref(), 0, len_);
  if (withTerminator) wide[len_] = 0;
  return buffer;
}
