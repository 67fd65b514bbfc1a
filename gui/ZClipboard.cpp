#include "gui/ZClipboard.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "core/ZSystemUtilities.h"
#include "core/ZUnicodeCodecs.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "io/ZXMLItem.h"
#include "platform/SystemError.h"

namespace {

[[noreturn]] void Raise(const char* message, const ZString& systemText) {
  ZString text(ZString::FromCString(message));
  text.Append(systemText);
  throw ZException(ZString(), text, 0);
}

[[noreturn]] void Raise(const char* message) { Raise(message, GetOsErrorText()); }

// The clipboard of the GUI object's window system; null (no device) without one (no GUI object,
// or no window open).
platform::WindowServices* Services() {
  ZWindows* gui = ZWindows::Instance();
  if (gui == nullptr || !gui->HasWindowSystem()) {
    platform::SetLastErrorCode(ENODEV);
    return nullptr;
  }
  return &gui->System().Services();
}

// Closes the clipboard on every way out of an operation.
class OpenClipboardScope {
 public:
  explicit OpenClipboardScope(platform::WindowServices& services) : services_(services) {}
  ~OpenClipboardScope() { services_.CloseClipboard(); }
  OpenClipboardScope(const OpenClipboardScope&) = delete;
  OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;

 private:
  platform::WindowServices& services_;
};

// Every line end one line feed: CR LF and a lone CR alike.
std::u16string JoinLineEnds(const char16_t* units, size_t count) {
  std::u16string out;
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    if (units[i] != u'\r') {
      out.push_back(units[i]);
      continue;
    }
    out.push_back(u'\n');
    if (i + 1 < count && units[i + 1] == u'\n') ++i;
  }
  return out;
}

}  // namespace

void ZClipboard::CopyData(uint32_t format, ZByteBuffer data) {
  if (data.size < 1) return;
  std::vector<uint8_t> block;
  try {
    block.assign(data.data, data.data + data.size);
  } catch (const std::bad_alloc&) {
    Raise("System memory error occurred. ");
  }
  data.Free();
  platform::WindowServices* services = Services();
  if (services == nullptr || !services->OpenClipboard()) Raise("Error opening system clipboard. ");
  OpenClipboardScope open(*services);
  if (!services->EmptyClipboard() || !services->SetClipboardData(format, std::move(block))) {
    Raise("Error accessing system clipboard. ");
  }
}

void ZClipboard::PasteData(uint32_t format, ZByteBuffer& out) {
  platform::WindowServices* services = Services();
  if (services == nullptr || !services->OpenClipboard()) {
    Raise("Error accessing system clipboard. ");
  }
  OpenClipboardScope open(*services);
  std::vector<uint8_t> block;
  switch (services->GetClipboardData(format, kMaxBlockBytes, block)) {
    case platform::ClipboardRead::NoData:
      Raise("No data present in clipboard. ");
    case platform::ClipboardRead::TooLarge:
      Raise("Clipboard data larger than 64 MiB is refused. ", ZString());
    case platform::ClipboardRead::Ok:
      break;
  }
  try {
    out.Resize(int64_t(block.size()));
  } catch (const std::bad_alloc&) {
    Raise("System memory error occurred. ");
  }
  if (!block.empty()) std::memcpy(out.data, block.data(), block.size());
}

void ZClipboard::CopyText(const ZString& text) {
  // An own copy: the UTF-16 form may point into the text itself.
  ZByteBuffer units = text.ToUtf16Bytes(true);
  ZByteBuffer block(units);
  CopyData(kUnicodeText, std::move(block));
}

ZString ZClipboard::PasteText() {
  ZByteBuffer block;
  std::u16string units;
  try {
    PasteData(kUnicodeText, block);
    const size_t count = size_t(block.size) / 2;
    units.resize(count);
    if (count != 0) std::memcpy(units.data(), block.data, count * 2);
  } catch (const ZException&) {
    PasteData(kText, block);
    units.assign(block.data, block.data + block.size);
  }
  const size_t end = units.find(u'\0');
  const std::u16string joined = JoinLineEnds(units.data(), end == std::u16string::npos ? units.size() : end);
  ZString text(joined.data(), int32_t(joined.size()));
  text.RemoveControlChars();
  return text;
}

void ZClipboard::CopyXml(const ZXMLItem& document, bool binary) {
  if (binary) {
    CopyText(document.SaveToText());
    return;
  }
  ZMemoryStream stream;
  document.SaveText(stream, false);
  ZString text = ZUtf8Codec::DecodeBytes(stream.GetData(), stream.GetSize());
  text.RemoveControlChars();
  CopyText(text);
}

void ZClipboard::PasteXml(ZXMLItem& document) {
  const ZString text = PasteText();
  if (text.IsEmpty()) {
    document.Clear();
    return;
  }
  const std::string utf8 = text.ToUtf8();
  ZMemoryStream stream;
  stream.Write(utf8.data(), int64_t(utf8.size()));
  stream.Seek(0, 0);
  document.LoadFromStream(stream);
}
