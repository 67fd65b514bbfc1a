// The system clipboard of the X11 window services: the CLIPBOARD selection, owned by the
// connection's hidden selection window. Unicode text (format 13) goes as UTF8_STRING and, for
// older programs, as STRING in Latin-1; 8-bit text (format 1) as STRING; every other format as
// a private target of its own.

#include <X11/Xatom.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/x11/X11Connection.h"

namespace platform::x11 {

namespace {

constexpr uint32_t kUnicodeText = 13;
constexpr uint32_t kText = 1;

// UTF-16 little-endian units up to the first zero unit.
std::u16string Units(const std::vector<uint8_t>& block) {
  std::u16string units;
  for (size_t i = 0; i + 1 < block.size(); i += 2) {
    const char16_t unit = char16_t(block[i] | (block[i + 1] << 8));
    if (unit == 0) break;
    units.push_back(unit);
  }
  return units;
}

std::vector<uint8_t> Utf8FromUnits(const std::u16string& units) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < units.size(); ++i) {
    uint32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out.push_back(uint8_t(c));
    } else if (c < 0x800) {
      out.push_back(uint8_t(0xC0 | (c >> 6)));
      out.push_back(uint8_t(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(uint8_t(0xE0 | (c >> 12)));
      out.push_back(uint8_t(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(uint8_t(0x80 | (c & 0x3F)));
    } else {
      out.push_back(uint8_t(0xF0 | (c >> 18)));
      out.push_back(uint8_t(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(uint8_t(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(uint8_t(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// UTF-8 to UTF-16 little-endian with one zero unit at the end; a malformed sequence gives
// U+FFFD and the decoding goes on at the next byte.
std::vector<uint8_t> UnitsFromUtf8(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> out;
  out.reserve(bytes.size() * 2 + 2);
  const auto put = [&out](uint32_t unit) {
    out.push_back(uint8_t(unit & 0xFF));
    out.push_back(uint8_t(unit >> 8));
  };
  for (size_t i = 0; i < bytes.size();) {
    const uint8_t lead = bytes[i];
    int32_t extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2
                                    : (lead >> 3) == 30 ? 3 : -1;
    uint32_t c = extra == 0 ? lead : extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
    bool ok = extra >= 0 && i + size_t(extra) < bytes.size();
    for (int32_t k = 1; ok && k <= extra; ++k) {
      const uint8_t next = bytes[i + size_t(k)];
      ok = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    static constexpr uint32_t kLowest[4] = {0, 0x80, 0x800, 0x10000};
    if (!ok || c < kLowest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      put(0xFFFD);
      ++i;
      continue;
    }
    i += size_t(extra) + 1;
    if (c >= 0x10000) {
      put(0xD800 + ((c - 0x10000) >> 10));
      put(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      put(c);
    }
  }
  put(0);
  return out;
}

std::vector<uint8_t> Latin1FromUnits(const std::u16string& units) {
  std::vector<uint8_t> out;
  out.reserve(units.size());
  for (char16_t unit : units) out.push_back(unit < 256 ? uint8_t(unit) : uint8_t('?'));
  return out;
}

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
