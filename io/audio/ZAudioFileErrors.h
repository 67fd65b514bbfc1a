#pragma once
// What the audio-file readers share: their error form and the size check that runs before any
// header field is trusted with an allocation.

#include <cstdint>

class ZStream;

namespace detail {

// ZException (256, empty context) "Invalid file contents. " followed by the text.
[[noreturn]] void ThrowInvalidAudioFile(const char* text);

// Bytes between the stream's position and its end; INT64_MAX for a stream that cannot tell.
int64_t BytesLeft(ZStream& stream);

// Whether four bytes spell a chunk or form identifier.
bool IsChunkId(const uint8_t* bytes, const char* id);

// Reads exactly size bytes or throws ZStream's read error.
void ReadExactly(ZStream& stream, void* data, int64_t size);

}  // namespace detail
