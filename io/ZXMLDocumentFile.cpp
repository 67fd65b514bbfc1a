// Documents between trees and files, streams and one-line texts.

#include <memory>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "io/ZDocumentSettings.h"
#include "io/ZFile.h"
#include "core/ZFileStream.h"
#include "core/ZZlibStream.h"
#include "io/ZXMLDocumentLoad.h"
#include "io/ZXMLItem.h"

namespace {

constexpr int64_t kCopyPiece = 65536;

// Inflates a zlib-wrapped stream whole into inflated; false, with nothing kept, when the stream
// holds no zlib data. Inflating past kMaxInflatedDocument throws the inflater's exception.
bool InflateWhole(ZStream& stream, ZMemoryStream& inflated) {
  ZZlibStream zlib;
  zlib.SetReadLimit(detail::kMaxInflatedDocument);
  try {
    zlib.Init(&stream, false, 0);
    inflated.WriteFrom(zlib, ZStream::kCopyAll);
    return true;
  } catch (const ZException&) {
    if (zlib.GetPosition() > detail::kMaxInflatedDocument) throw;
    inflated.Clear();
    return false;
  }
}

// Reads the ZBX or the text form into root (empty on entry); false when the stream holds neither.
bool ReadPlainForm(ZXMLItem& root, ZStream& stream) {
  const int64_t start = detail::RememberPosition(stream);
  for (const detail::ZDocumentReader read : {detail::ReadZBX, detail::ReadText}) {
    try {
      if (detail::RememberPosition(stream) != start) stream.Seek(start, 0);
      read(root, stream);
      return true;
    } catch (const ZException&) {
      detail::ResetRoot(root);
    }
  }
  return false;
}

// Loads any form into root (empty on entry); throws when the stream holds none of them. A
// compressed document is inflated once, whichever form it holds; one too large ends the load.
void ReadAnyForm(ZXMLItem& root, ZStream& stream) {
  const int64_t start = detail::RememberPosition(stream);
  ZMemoryStream inflated;
  if (InflateWhole(stream, inflated)) {
    inflated.Seek(0, 0);
    if (ReadPlainForm(root, inflated)) return;
    detail::ThrowInvalidContent("Invalid file contents. The data holds no document.");
  }
  stream.Seek(start, 0);
  detail::RequirePlainDocumentSize(stream);
  if (ReadPlainForm(root, stream)) return;
  stream.Seek(start, 0);
  char first = 0;
  if (stream.Read(&first, 1) < 1) ZStream::ThrowReadError();
  if (first != '$') detail::ThrowInvalidContent("Invalid file contents. The data holds no document.");
  const ZString line = stream.LoadLine();
  ZMemoryStream decoded;
  decoded.WriteEncodedText(line, false);
  decoded.Seek(0, 0);
  ReadAnyForm(root, decoded);
}

}  // namespace

void ZXMLItem::LoadFromStream(ZStream& stream) { detail::LoadInto(*this, stream, ReadAnyForm); }

void ZXMLItem::LoadFromFile(const ZString& path) {
  ZFileStream file(path, ZFileStream::kRead);
  LoadFromStream(file);
}

ZString ZXMLItem::SaveToText() const {
  ZMemoryStream bytes;
  SaveZBX(bytes, true);
  return bytes.ReadAllAsBase64(true, true);
}

void ZXMLItem::SaveZBXToFile(const ZString& path, bool compress) const {
  if (ZDocumentSettings::IsZBXDisabled()) {
    SaveTextToFile(path, compress);
    return;
  }
  // The whole document goes to memory first: a failure while serialising touches no file.
  ZMemoryStream bytes;
  SaveZBX(bytes, compress);
  ZFile::ReplaceFile(path, [&bytes](ZStream& file) {
    bytes.Seek(0, 0);
    std::unique_ptr<uint8_t[]> piece(new uint8_t[kCopyPiece]);
    for (;;) {
      const int64_t n = bytes.Read(piece.get(), kCopyPiece);
      if (n > 0) file.Write(piece.get(), n);
      if (n < kCopyPiece) break;
    }
  });
}

void ZXMLItem::SaveTextToFile(const ZString& path, bool compress) const {
  ZFile::ReplaceFile(path, [this, compress](ZStream& file) { SaveText(file, compress); });
}
