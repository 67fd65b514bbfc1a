#include "io/ZCryptoStream.h"

#include "core/ZException.h"

ZCryptoStream::~ZCryptoStream() = default;

void ZCryptoStream::SetKeyLength(int32_t) {
  detail::ThrowStreamError("Service \"set crypto key length\" is not implemented.",
                           ZException::kServiceNotOffered);
}

void ZCryptoStream::SetKeyText(const ZString&) {
  detail::ThrowStreamError("Service \"set crypto-stream key in text form\" is not implemented.",
                           ZException::kServiceNotOffered);
}
