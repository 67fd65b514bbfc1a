// Documents between trees and files, streams and one-line texts.

#include <cstdio>
#include <functional>
#include <memory>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "core/ZStringFormatter.h"
#include "io/ZDocumentSettings.h"
#include "io/ZFileStream.h"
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

// Writes bytes to a file beside path and renames it over path, so that the old file stays
// whole until the new one is complete.
void ReplaceFile(const ZString& path, const std::function<void(ZStream&)>& write) {
  ZString temporary = path;
  temporary.Append(ZString(".tmp"));
  try {
    {
      ZFileStream file(temporary, ZFileStream::kReadWrite | ZFileStream::kCreate);
      write(file);
      file.Flush();
    }
    if (std::rename(temporary.ToUtf8().c_str(), path.ToUtf8().c_str()) != 0)
      throw ZException::FromFormatter(
          ZString(), ZStringFormatter("File \"{0}\" could not be replaced. {1}").AppendString(path).AppendString(GetCrtErrorText()),
          ZException::kCannotOpen);
  } catch (...) {
    std::remove(temporary.ToUtf8().c_str());
    throw;
  }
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
  ReplaceFile(path, [&bytes](ZStream& file) {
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
  ReplaceFile(path, [this, compress](ZStream& file) { SaveText(file, compress); });
}
