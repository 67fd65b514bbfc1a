// Documents between trees and files, streams and one-line texts.

#include <memory>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "io/ZDocumentSettings.h"
#include "io/ZFile.h"
#include "core/ZFileStream.h"
#include "io/ZXMLDocumentLoad.h"
#include "io/ZXMLItem.h"

namespace {

constexpr int64_t kCopyPiece = 65536;

// Loads any form into root (empty on entry); throws when the stream holds none of them.
void ReadAnyForm(ZXMLItem& root, ZStream& stream) {
  const int64_t start = detail::RememberPosition(stream);
  try {
    detail::ReadZBXAutoZlib(root, stream);
    return;
  } catch (const ZException&) {
    detail::ResetRoot(root);
  }
  try {
    stream.Seek(start, 0);
    detail::ReadTextAutoZlib(root, stream);
    return;
  } catch (const ZException&) {
    detail::ResetRoot(root);
  }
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
