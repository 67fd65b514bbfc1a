#pragma once

// ZClipboard: the framework's door to the system clipboard, a set of operations without state.
// Blocks of bytes move under a clipboard format; texts go as Unicode text (8-bit text is the
// fallback when pasting); documents go as text, either "$" and the Base64 of the zlib-wrapped
// binary form or readable XML. Failures throw ZException with the operation's text followed by
// the system's description of the error.
//
// Threads: [main thread] the GUI thread; the clipboard is that of the GUI object's window
// system.

#include <cstdint>

#include "core/ZByteBuffer.h"
#include "core/ZString.h"

class ZXMLItem;

class ZClipboard {
 public:
  // Clipboard formats.
  static constexpr uint32_t kUnicodeText = 13;
  static constexpr uint32_t kText = 1;
  // A block larger than this is refused, never read.
  static constexpr int64_t kMaxBlockBytes = int64_t(64) << 20;

  // Empties the clipboard and puts the bytes on it under the format; an empty buffer leaves
  // the clipboard untouched.
  static void CopyData(uint32_t format, ZByteBuffer data);
  // Reads the clipboard's block of the format into out.
  static void PasteData(uint32_t format, ZByteBuffer& out);
  static void CopyText(const ZString& text);
  // The clipboard's text with every line end (CR LF, lone CR) one line feed and the control
  // characters but tab and line feed removed.
  static ZString PasteText();
  // binary: "$" and the Base64 of the compressed binary document; else its XML text.
  static void CopyXml(const ZXMLItem& document, bool binary);
  // Replaces the document by the clipboard's (through the document loader, which leaves it as
  // it was on failure); an empty clipboard text clears it.
  static void PasteXml(ZXMLItem& document);
};
