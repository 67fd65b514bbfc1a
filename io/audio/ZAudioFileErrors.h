#pragma once
// What the audio-file readers share: their error form and the size check that runs before any
// header field is trusted with an allocation.

#include <cstdint>

#include "io/ZBytesLeft.h"

class ZStream;

namespace detail {

// ZException (256, empty context) "Invalid file contents. " followed by the text.
[[noreturn]] void ThrowInvalidAudioFile(const char* text);

// Whether four bytes spell a chunk or form identifier.
bool IsChunkId(const uint8_t* bytes, const char* id);

// Reads exactly size bytes or throws ZStream's read error.
void ReadExactly(ZStream& stream, void* data, int64_t size);

}  // namespace detail
