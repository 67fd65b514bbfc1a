// The system clipboard of the X11 window services: the CLIPBOARD selection, owned by the
// connection's hidden selection window. Unicode text (format 13) goes as UTF8_STRING and, for
// older programs, as STRING in Latin-1; 8-bit text (format 1) as STRING; every other format as
// a private target of its own.

#include <X11/Xatom.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/x11/X11ClipboardText.h"
#include "platform/x11/X11Connection.h"

namespace platform::x11 {

namespace {

constexpr uint32_t kUnicodeText = 13;
constexpr uint32_t kText = 1;

}  // namespace

Atom X11WindowServices::Impl::FormatTarget(uint32_t format) {
  if (format == kUnicodeText) return utf8String;
  if (format == kText) return stringAtom;
  const std::string name = "_LOWDRIFT_CLIPBOARD_FORMAT_" + std::to_string(format);
  return XInternAtom(display, name.c_str(), False);
}

void X11WindowServices::SetSelectionTimeout(int32_t ms) { impl_->selectionTimeoutMs = ms; }

bool X11WindowServices::OpenClipboard() {
  if (impl_->clipboardOpen) {
    errno = EBUSY;
    return false;
  }
  impl_->clipboardOpen = true;
  return true;
}

void X11WindowServices::CloseClipboard() {
  impl_->clipboardOpen = false;
  XFlush(impl_->display);
}

bool X11WindowServices::EmptyClipboard() {
  if (!impl_->clipboardOpen) {
    errno = EPERM;
    return false;
  }
  if (!impl_->clipboard->Own({})) {
    errno = EACCES;
    return false;
  }
  return true;
}

bool X11WindowServices::SetClipboardData(uint32_t format, std::vector<uint8_t> block) {
  Impl& x = *impl_;
  if (!x.clipboardOpen || !x.clipboard->Owns()) {
    errno = EPERM;
    return false;
  }
  X11Selection::Contents contents = x.clipboard->Owned();
  if (format == kUnicodeText) {
    const std::u16string units = Units(block);
    contents[x.utf8String] = Utf8FromUnits(units);
    contents[x.stringAtom] = Latin1FromUnits(units);
  } else if (format == kText) {
    const auto end = std::find(block.begin(), block.end(), uint8_t(0));
    contents[x.stringAtom].assign(block.begin(), end);
  } else {
    contents[x.FormatTarget(format)] = std::move(block);
  }
  if (!x.clipboard->Own(std::move(contents))) {
    errno = EACCES;
    return false;
  }
  return true;
}

ClipboardRead X11WindowServices::GetClipboardData(uint32_t format, int64_t maxBytes,
                                                  std::vector<uint8_t>& block) {
  Impl& x = *impl_;
  const Atom target = x.FormatTarget(format);
  std::vector<uint8_t> raw;
  if (x.clipboard->Owns()) {
    // Our own contents need no round trip through the server.
    const auto found = x.clipboard->Owned().find(target);
    if (found == x.clipboard->Owned().end()) {
      errno = ENODATA;
      return ClipboardRead::NoData;
    }
    raw = found->second;
  } else {
    const ClipboardRead read = x.clipboard->Request(target, maxBytes, x.selectionTimeoutMs, raw);
    if (read != ClipboardRead::Ok) return read;
  }
  if (format == kUnicodeText) {
    block = UnitsFromUtf8(raw);
  } else {
    block = std::move(raw);
    if (format == kText) block.push_back(0);
  }
  if (int64_t(block.size()) > maxBytes) {
    block.clear();
    return ClipboardRead::TooLarge;
  }
  return ClipboardRead::Ok;
}

}  // namespace platform::x11
