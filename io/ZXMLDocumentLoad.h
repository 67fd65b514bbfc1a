#pragma once
// What the document loaders share: the raw readers that fill a fresh root (the public loaders
// then hand the result over, so a failed load leaves the caller's document as it was), the
// content failure and small byte helpers.

#include <cstdint>

#include "core/ZString.h"

class ZStream;
class ZXMLItem;

namespace detail {

// ZException code 256 with the message.
[[noreturn]] void ThrowInvalidContent(const ZString& message);
// The stream's position, 0 when it cannot tell.
int64_t RememberPosition(ZStream& stream) noexcept;

// The text without units up to U+0020 at either end.
ZString Trimmed(ZString text);
// Each byte one character U+0000 to U+00FF.
ZString Latin1Text(const uint8_t* bytes, int64_t count);

// Empties root for the next try of a loader: Clear, and the name too.
void ResetRoot(ZXMLItem& root) noexcept;

using ZDocumentReader = void (*)(ZXMLItem& root, ZStream& stream);
// Reads a fresh tree with read and, when that succeeded, makes it target's contents.
void LoadInto(ZXMLItem& target, ZStream& stream, ZDocumentReader read);
// A zlib-wrapped document inflating to more than this is refused rather than read into memory.
constexpr int64_t kMaxInflatedDocument = int64_t{64} << 20;

// A plain document is held to the same bound: more than kMaxInflatedDocument bytes left in a
// stream that knows its size throws "Invalid file contents. The document is larger than 64 MiB."
void RequirePlainDocumentSize(ZStream& stream);

// read through an inflater; when that fails, read on the plain stream from the same position.
// Inflating past kMaxInflatedDocument fails the load with the inflater's exception.
void ReadInflatedOrPlain(ZXMLItem& root, ZStream& stream, ZDocumentReader read);

// Fill root, which must be empty; on a failure root holds a partial tree.
void ReadZBX(ZXMLItem& root, ZStream& stream);
void ReadZBXAutoZlib(ZXMLItem& root, ZStream& stream);
void ReadText(ZXMLItem& root, ZStream& stream);
void ReadTextAutoZlib(ZXMLItem& root, ZStream& stream);

}  // namespace detail
