#include "io/audio/ZAudioFileErrors.h"

#include <cstring>
#include <limits>

#include "core/ZException.h"
#include "core/ZStream.h"

namespace detail {

void ThrowInvalidAudioFile(const char* text) {
  ZString message("Invalid file contents. ");
  message.Append(ZString::FromCString(text));
  throw ZException(ZString(), message, ZException::kInvalidStreamContent);
}

int64_t BytesLeft(ZStream& stream) {
  try {
    const int64_t left = stream.GetSize() - stream.GetPosition();
    return left > 0 ? left : 0;
  } catch (const ZException& e) {
    if (e.GetCode() != ZException::kServiceNotOffered) throw;
    return std::numeric_limits<int64_t>::max();
  }
}

bool IsChunkId(const uint8_t* bytes, const char* id) { return std::memcmp(bytes, id, 4) == 0; }

void ReadExactly(ZStream& stream, void* data, int64_t size) {
  if (stream.Read(data, size) != size) ZStream::ThrowReadError();
}

}  // namespace detail
