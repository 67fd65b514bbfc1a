#include "io/audio/ZAudioFileErrors.h"

#include <cstring>

#include "core/ZException.h"
#include "core/ZStream.h"

namespace detail {

void ThrowInvalidAudioFile(const char* text) {
  ZString message("Invalid file contents. ");
  message.Append(ZString::FromCString(text));
  throw ZException(ZString(), message, ZException::kInvalidStreamContent);
}

bool IsChunkId(const uint8_t* bytes, const char* id) { return std::memcmp(bytes, id, 4) == 0; }

void ReadExactly(ZStream& stream, void* data, int64_t size) {
  if (stream.Read(data, size) != size) ZStream::ThrowReadError();
}

}  // namespace detail
