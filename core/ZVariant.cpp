#include "core/ZVariant.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "core/ZAsciiUnits.h"
#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "core/ZObjectPool.h"
#include "core/ZZlibStream.h"

namespace {

constexpr double kTolerance = 1e-10;

// Whether the stream's first two bytes form a zlib header (deflate, a window of at most 32 KiB,
// no preset dictionary, the check bits right).
bool StartsAsZlib(const uint8_t* bytes, int64_t size) {
  if (size < 2) return false;
  const uint8_t cmf = bytes[0];
  const uint8_t flg = bytes[1];
  return (cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && (flg & 0x20) == 0 && (cmf * 256 + flg) % 31 == 0;
}

// A text's decimal integer: an optional leading '-', then digits while they last, wrapping in the
// width of T. No white space, '+' or radix prefix is accepted.
template <class T>
T DecimalInteger(const detail::ZTextRef& text) noexcept {
  const bool negative = text.len > 0 && text[0] == u'-';
  uint64_t value = 0;
  for (int32_t i = negative ? 1 : 0; i < text.len && text[i] >= u'0' && text[i] <= u'9'; ++i)
    value = value * 10 + (text[i] - u'0');
  using U = std::make_unsigned_t<T>;
  const U narrowed = static_cast<U>(negative ? 0 - value : value);
  return static_cast<T>(narrowed);
}

// The accent-folding comparison of two whole texts, whichever is 8-bit or UTF-16.
int32_t CompareNoAccent(const detail::ZTextRef& a, const detail::ZTextRef& b) noexcept {
  constexpr int32_t kWhole = INT32_MAX;
  const auto* a8 = static_cast<const char*>(a.data);
  const auto* b8 = static_cast<const char*>(b.data);
  const auto* a16 = static_cast<const char16_t*>(a.data);
  const auto* b16 = static_cast<const char16_t*>(b.data);
  if (a.kind == 0) {
    return b.kind == 0 ? ZString::CompareNoAccent8(a8, b8, kWhole)
                       : ZString::CompareNoAccent8to16(a8, b16, kWhole);
  }
  return b.kind == 0 ? ZString::CompareNoAccent16to8(a16, b8, kWhole)
                     : ZString::CompareNoAccent16(a16, b16, kWhole);
}

int32_t CompareDoubles(double a, double b) noexcept {
  const double d = a - b;
  return d < -kTolerance ? -1 : d > kTolerance ? 1 : 0;
}

}  // namespace

int64_t ZVariant::IntegerValue() const noexcept {
  switch (type_) {
    case kInt64:
      return Number<int64_t>();
    case kInt32:
      return Number<int32_t>();
    case kInt16:
      return Number<int16_t>();
    default:
      return Number<int8_t>();
  }
}

int32_t ZVariant::Rounded() const noexcept {
  const double value = type_ == kFloat ? Number<float>() : Number<double>();
  if (std::isnan(value)) return 0;
  const double rounded = std::nearbyint(value);  // ties to even in the default rounding mode
  if (rounded <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (rounded >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(rounded);
}

ZVariant::ZVariant(const ZVariant& other) : type_(other.type_), text_(other.text_) {
  std::memcpy(number_, other.number_, sizeof number_);
  if (other.buffer_ != nullptr) {
    ZByteBuffer copy(*other.buffer_);
    AdoptBuffer(copy);
  }
}

ZVariant& ZVariant::operator=(const ZVariant& other) {
  if (this == &other) return *this;
  Clear();
  type_ = other.type_;
  std::memcpy(number_, other.number_, sizeof number_);
  if (other.buffer_ != nullptr) {
    ZByteBuffer copy(*other.buffer_);
    AdoptBuffer(copy);
  }
  if (type_ == kText) text_ = other.text_;
  return *this;
}

ZVariant::~ZVariant() { ReleaseBuffer(); }

void ZVariant::AdoptBuffer(ZByteBuffer& bytes) {
  ZByteBuffer* pooled = ZByteBufferPool::AllocateGlobal();
  std::swap(pooled->data, bytes.data);
  std::swap(pooled->size, bytes.size);
  std::swap(pooled->external, bytes.external);
  ReleaseBuffer();
  buffer_ = pooled;
}

void ZVariant::ReleaseBuffer() noexcept {
  // Most values hold none: a document's teardown destroys them by the ten thousand.
  if (buffer_ == nullptr) return;
  ZByteBufferPool::ReleaseGlobal(buffer_);
  buffer_ = nullptr;
}

void ZVariant::Clear() noexcept {
  type_ = kText;
  text_.Assign(ZString());
  ReleaseBuffer();
}

bool ZVariant::GetBool() const noexcept {
  switch (type_) {
    case kInt64:
    case kInt32:
    case kInt16:
    case kInt8:
      return IntegerValue() != 0;
    case kFloat:
    case kDouble:
      return std::fabs(type_ == kFloat ? Number<float>() : Number<double>()) >= kTolerance;
    case kText:
      return DecimalInteger<int8_t>(text_.Ref()) != 0;
    default:
      return false;
  }
}

int16_t ZVariant::GetInt16() const noexcept {
  if (type_ == kFloat || type_ == kDouble) return static_cast<int16_t>(Rounded());
  if (type_ == kText) return DecimalInteger<int16_t>(text_.Ref());
  return type_ <= kInt8 ? static_cast<int16_t>(IntegerValue()) : 0;
}

int32_t ZVariant::GetInt() const noexcept {
  if (type_ == kFloat || type_ == kDouble) return Rounded();
  if (type_ == kText) return DecimalInteger<int32_t>(text_.Ref());
  return type_ <= kInt8 ? static_cast<int32_t>(IntegerValue()) : 0;
}

int64_t ZVariant::GetInt64() const noexcept {
  if (type_ == kFloat || type_ == kDouble) return Rounded();
  if (type_ == kText) return DecimalInteger<int64_t>(text_.Ref());
  return type_ <= kInt8 ? IntegerValue() : 0;
}

double ZVariant::GetDouble() const noexcept {
  switch (type_) {
    case kFloat:
      return Number<float>();
    case kDouble:
      return Number<double>();
    case kText:
      return text_.GetDouble();
    default:
      return type_ <= kInt8 ? static_cast<double>(IntegerValue()) : 0;
  }
}

double ZVariant::ToNumber() const {
  return type_ == kFloat || type_ == kDouble ? GetDouble() : ToString().ToNumber();
}

float ZVariant::GetFloat() const noexcept {
  if (type_ == kFloat) return Number<float>();
  if (type_ <= kInt8) return static_cast<float>(IntegerValue());
  return static_cast<float>(GetDouble());
}

bool ZVariant::IsEmpty() const noexcept {
  if (type_ == kText) return text_.IsEmpty();
  if (type_ == kBuffer) return buffer_ == nullptr || buffer_->size == 0;
  return false;
}

ZString ZVariant::ToString() const {
  switch (type_) {
    case kInt64:
    case kInt32:
    case kInt16:
    case kInt8:
      return ZString::FromInteger(IntegerValue(), 10, 0, u' ');
    case kFloat:
      return ZShortString::FromDouble(Number<float>(), 6).ToString();
    case kDouble:
      return ZShortString::FromDouble(Number<double>(), 12).ToString();
    case kText:
      return text_.ToString();
    case kBuffer: {
      if (buffer_ == nullptr) return "$";
      ZMemoryStream bytes;
      bytes.AttachBuffer(*buffer_);
      return bytes.ReadAllAsBase64(false, true);
    }
    default:
      return ZString();
  }
}

void ZVariant::SetCompressedBuffer(const void* bytes, int64_t length, bool compress) {
  Clear();
  if (length < 1) return;
  ZMemoryStream packed;
  if (compress) {
    ZZlibStream deflater;
    deflater.Init(&packed, true, 100);
    deflater.Write(bytes, length);
    deflater.Finish();
  } else {
    packed.Write(bytes, length);
  }
  ZByteBuffer data = packed.Detach();
  AdoptBuffer(data);
  type_ = kBuffer;
  number_[0] = compress ? 1 : 0;
}

int64_t ZVariant::WriteBytesToStream(ZStream& target, bool inflateText, bool allowPrefix,
                                     int64_t maxBytes) const {
  if (type_ == kBuffer && buffer_ != nullptr) {
    ZMemoryStream stored;
    stored.AttachBuffer(*buffer_);
    if (!IsCompressed()) return stored.CopyTo(target, maxBytes);
    ZZlibStream inflater;
    inflater.Init(&stored, false, 100);
    return inflater.CopyTo(target, maxBytes);
  }
  if (type_ != kText) detail::ThrowStreamError("Not a buffer variant.", ZException::kGeneral);
  ZMemoryStream decoded;
  decoded.WriteEncodedText(text_.ToString(), allowPrefix);
  decoded.Seek(0, 0);
  if (inflateText && StartsAsZlib(decoded.GetData(), decoded.GetSize())) {
    // Inflated straight into the target: the value is never held a second time.
    ZZlibStream inflater;
    inflater.Init(&decoded, false, 100);
    return inflater.CopyTo(target, maxBytes);
  }
  return decoded.CopyTo(target, maxBytes);
}

void ZVariant::AppendText(const ZString& text) {
  if (type_ != kText) {
    type_ = kText;
    text_.Assign(text);
    return;
  }
  text_.Append(text);
}

void ZString::AssignNumber(const ZVariant& value) { *this = value.ToString(); }

int32_t ZVariant::Compare(const ZVariant& other) const {
  if (type_ == other.type_) {
    switch (type_) {
      case kInt64:
      case kInt32: {
        const int64_t a = IntegerValue();
        const int64_t b = other.IntegerValue();
        return a < b ? -1 : a > b ? 1 : 0;
      }
      case kInt16:
      case kInt8:
        return static_cast<int32_t>(IntegerValue() - other.IntegerValue());
      case kFloat: {
        const float d = Number<float>() - other.Number<float>();
        return d < -kTolerance ? -1 : d > kTolerance ? 1 : 0;
      }
      case kDouble:
        return CompareDoubles(Number<double>(), other.Number<double>());
      case kText:
        return CompareNoAccent(text_.Ref(), other.text_.Ref());
      case kBuffer: {
        const int64_t a = buffer_ != nullptr ? buffer_->size : 0;
        const int64_t b = other.buffer_ != nullptr ? other.buffer_->size : 0;
        if (a != b) return a < b ? -1 : 1;
        for (int64_t i = 0; i < a; ++i)
          if (buffer_->data[i] != other.buffer_->data[i])
            return buffer_->data[i] - other.buffer_->data[i];
        return 0;
      }
      default:
        return 0;
    }
  }
  if (type_ >= kText || other.type_ >= kText) {
    const ZString a = ToString();
    const ZString b = other.ToString();
    return CompareNoAccent(a.Ref(), b.Ref());
  }
  return CompareDoubles(GetDouble(), other.GetDouble());
}
