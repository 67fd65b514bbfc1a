#include "core/ZTaggedValue.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/ZException.h"
#include "core/ZObjectPool.h"
#include "core/ZUnicodeCodecs.h"
#include "core/ZUtf8.h"

namespace {

template <class T>
void WriteNumber(ZBXWriter& out, char tag, T value) {
  uint8_t bytes[1 + sizeof(T)];
  bytes[0] = static_cast<uint8_t>(tag);
  std::memcpy(bytes + 1, &value, sizeof value);  // the platform is little-endian, as the form
  out.Write(bytes, sizeof bytes);
}

// The payload of type T at offset, after checking that it lies inside the block.
template <class T>
T ReadNumber(const ZByteBuffer& source, int64_t offset) {
  source.CheckRange(offset, sizeof(T));
  T value;
  std::memcpy(&value, source.data + offset, sizeof value);
  return value;
}

bool FitsEightBits(const detail::ZTextRef& ref) noexcept {
  if (ref.kind == 0) return true;
  const auto* units = static_cast<const char16_t*>(ref.data);
  char16_t any = 0;
  for (int32_t i = 0; i < ref.len; ++i) any |= units[i];
  return any <= 0xFF;
}

// The units of a text that fits eight bits, one byte each: a document writes thousands of names.
void WriteEightBitUnits(ZBXWriter& out, const detail::ZTextRef& ref) {
  if (ref.kind == 0) {
    out.Write(ref.data, ref.len);
    return;
  }
  constexpr int32_t kNarrowedUnits = 256;
  uint8_t narrowed[kNarrowedUnits];
  const auto* units = static_cast<const char16_t*>(ref.data);
  for (int32_t done = 0; done < ref.len;) {
    const int32_t count = std::min(ref.len - done, kNarrowedUnits);
    for (int32_t i = 0; i < count; ++i) narrowed[i] = static_cast<uint8_t>(units[done + i]);
    out.Write(narrowed, count);
    done += count;
  }
}

}  // namespace

void ZVariant::WriteTagged(ZBXWriter& out) const {
  switch (type_) {
    case kInt64:
    case kInt32:
    case kInt16:
    case kInt8: {
      const int64_t value = IntegerValue();
      if (value >= INT8_MIN && value <= INT8_MAX)
        return WriteNumber(out, '1', static_cast<int8_t>(value));
      if (value >= INT16_MIN && value <= INT16_MAX)
        return WriteNumber(out, '2', static_cast<int16_t>(value));
      if (value >= INT32_MIN && value <= INT32_MAX)
        return WriteNumber(out, '4', static_cast<int32_t>(value));
      return WriteNumber(out, '8', value);
    }
    case kFloat:
      return WriteNumber(out, 'f', Number<float>());
    case kDouble:
      return WriteNumber(out, 'd', Number<double>());
    case kText: {
      const detail::ZTextRef ref = text_.Ref();
      if (FitsEightBits(ref)) {
        out.WriteByte('s');
        WriteEightBitUnits(out, ref);
        out.WriteByte(0);
        return;
      }
      const auto utf8 =
          std::make_unique<uint8_t[]>(static_cast<size_t>(ref.len * detail::kUtf8BytesPerUnit));
      const int64_t n = detail::EncodeUtf8KeepingUnits(ref, utf8.get());
      WriteNumber(out, 'u', static_cast<int32_t>(n));
      out.Write(utf8.get(), n);
      return;
    }
    case kBuffer: {
      const int64_t size = buffer_ != nullptr ? buffer_->size : 0;
      if (size > INT32_MAX) {
        WriteNumber(out, IsCompressed() ? 'Z' : 'B', size);
      } else {
        WriteNumber(out, IsCompressed() ? 'z' : 'b', static_cast<int32_t>(size));
      }
      if (size > 0) out.Write(buffer_->data, size);
      return;
    }
    default:
      out.WriteByte('!');
  }
}

int64_t ZVariant::ReadTagged(const ZByteBuffer& source, int64_t offset, detail::ZStringBlockArena* texts) {
  source.CheckRange(offset, 1);
  const int64_t o = offset + 1;
  switch (source.data[offset]) {
    case '1':
      SetNumber(kInt8, ReadNumber<int8_t>(source, o));
      return o + 1;
    case '2':
      SetNumber(kInt16, ReadNumber<int16_t>(source, o));
      return o + 2;
    case '4':
      SetNumber(kInt32, ReadNumber<int32_t>(source, o));
      return o + 4;
    case '8':
      SetNumber(kInt64, ReadNumber<int64_t>(source, o));
      return o + 8;
    case 'f':
      SetNumber(kFloat, ReadNumber<float>(source, o));
      return o + 4;
    case 'd':
      SetNumber(kDouble, ReadNumber<double>(source, o));
      return o + 8;
    case 's': {
      // The text and its terminating zero lie inside the block, or GetStringLength throws.
      const int64_t length = source.GetStringLength(o);
      text_.AssignUnits({source.data + o, static_cast<int32_t>(length), ZShortString::kKindConstant}, texts);
      type_ = kText;
      return o + length + 1;
    }
    case 'u': {
      const int32_t n = ReadNumber<int32_t>(source, o);
      source.CheckRange(o + 4, n);
      type_ = kText;
      text_.Assign(ZUtf8Codec::DecodeBytes(source.data + o + 4, n, true));
      return o + 4 + n;
    }
    case 'b':
    case 'z':
    case 'B':
    case 'Z': {
      const bool wide = source.data[offset] == 'B' || source.data[offset] == 'Z';
      const int64_t n = wide ? ReadNumber<int64_t>(source, o) : ReadNumber<int32_t>(source, o);
      const int64_t start = o + (wide ? 8 : 4);
      source.CheckRange(start, n);
      ZByteBuffer bytes;
      bytes.Resize(n);
      if (n > 0) std::memcpy(bytes.data, source.data + start, static_cast<size_t>(n));
      AdoptBuffer(bytes);
      type_ = kBuffer;
      number_[0] = (source.data[offset] == 'z' || source.data[offset] == 'Z') ? 1 : 0;
      return start + n;
    }
    default:
      detail::ThrowStreamError("Unknown variant type.", ZException::kGeneral);
  }
}
