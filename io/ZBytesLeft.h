#pragma once
// How much a stream still holds, for readers that check a header's sizes before trusting them
// with an allocation.

#include <cstdint>

class ZStream;

namespace detail {

// Bytes between the stream's position and its end; INT64_MAX for a stream that cannot tell.
int64_t BytesLeft(ZStream& stream);

}  // namespace detail
