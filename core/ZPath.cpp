#include "core/ZPath.h"

#include <cerrno>
#include <iterator>
#include <string>

#include "core/ZException.h"
#include "core/ZFileError.h"
#include "core/ZStringFormatter.h"
#include "platform/FileSystem_linux.h"
#include "platform/Utf8Sequence.h"

namespace detail {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;  // + a byte of 0x80 to 0xFF

// The length of the well-formed UTF-8 sequence at i, 0 when there is none.
int32_t SequenceLength(const std::string& text, size_t i, char32_t& code) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  int32_t length = 0;
  char32_t min = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + static_cast<size_t>(length) > text.size()) return 0;
  for (int32_t k = 1; k < length; ++k) {
    const unsigned char next = byte(i + static_cast<size_t>(k));
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::string SystemPath(const ZString& path) {
  std::string out;
  out.reserve(static_cast<size_t>(path.Length()));
  for (int32_t i = 0; i < path.Length(); ++i) {
    const char32_t cp = platform::NextCodePoint(path, path.Length(), i);
    if (cp >= kEscapeBase + 0x80u && cp <= kEscapeBase + 0xFFu) {
      out += static_cast<char>(cp - kEscapeBase);
    } else {
      platform::PutUtf8(platform::IsSurrogate(cp) ? char32_t{0xFFFD} : cp,
                        std::back_inserter(out));
    }
  }
  return out;
}

ZString FromSystemPath(const std::string& path) {
  std::u16string units;
  units.reserve(path.size());
  for (size_t i = 0; i < path.size();) {
    const auto lead = static_cast<unsigned char>(path[i]);
    if (lead < 0x80) {
      units += static_cast<char16_t>(lead);
      ++i;
      continue;
    }
    char32_t code = 0;
    const int32_t length = SequenceLength(path, i, code);
    if (length == 0) {
      units += static_cast<char16_t>(kEscapeBase + lead);
      ++i;
      continue;
    }
    if (code >= 0x10000) {
      units += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      units += static_cast<char16_t>(code);
    }
    i += static_cast<size_t>(length);
  }
  return ZString(units.data(), static_cast<int32_t>(units.size()));
}

int32_t LastIndexOf(const ZString& text, char16_t unit) {
  for (int32_t i = text.Length() - 1; i >= 0; --i)
    if (text[i] == unit) return i;
  return -1;
}

namespace {

// The last '\' when the path holds one, else the last '/'; -1 when neither.
int32_t LastSeparator(const ZString& path) {
  const int32_t backslash = LastIndexOf(path, u'\\');
  return backslash >= 0 ? backslash : LastIndexOf(path, u'/');
}

bool IsPathSeparator(char16_t unit) { return unit == u'/' || unit == u'\\'; }

bool IsLoneSeparator(const ZString& text) { return text.Length() == 1 && IsPathSeparator(text[0]); }

bool StartsWithParent(const ZString& name) {
  return name.Length() >= 2 && name[0] == u'.' && name[1] == u'.' &&
         (name.Length() == 2 || name[2] == u'/');
}

// The folder (ending in '/') ends in a parent reference that another one must not cancel.
bool EndsWithParent(const ZString& folder) {
  const int32_t n = folder.Length();
  if (n < 3 || folder[n - 1] != u'/' || folder[n - 2] != u'.' || folder[n - 3] != u'.')
    return false;
  return n == 3 || folder[n - 4] == u'/';
}

}  // namespace

ZString PathFileName(const ZString& path) {
  const int32_t separator = LastSeparator(path);
  return separator < 0 ? path : path.Mid(separator + 1, path.Length() - separator - 1);
}

ZString PathExtension(const ZString& path) {
  const ZString name = PathFileName(path);
  const int32_t dot = LastIndexOf(name, u'.');
  return dot < 0 ? ZString() : name.Mid(dot + 1, name.Length() - dot - 1);
}

}  // namespace detail

using detail::LastIndexOf;

ZString MakeAbsolutePath(const ZString& path) {
  if (path.IsEmpty()) return path;
  ZString result;
  if (path[0] != u'/') {
    result = MakeAbsolutePath(detail::FromSystemPath(platform::CurrentDirectory()));
    if (result.Length() != 1) result.Append(u'/');
    result.Append(path);
  } else {
    result = path;
  }
  result.ReplaceChar(u'\\', u'/');
  const int32_t n = result.Length();
  if (n > 1 && result[n - 1] == u'/') result.Erase(n - 1, 1);
  return result;
}

ZString CombinePath(const ZString& folder, const ZString& name) {
  if (folder.IsEmpty()) return name;
  if (name.IsEmpty() || detail::IsLoneSeparator(name)) return folder;
  ZString head = folder;
  ZString tail = name;
  if (head[head.Length() - 1] != u'/') head.Append(u'/');
  if (tail[0] == u'/') tail.Erase(0, 1);
  while (head.Length() >= 2 && detail::StartsWithParent(tail)) {
    if (detail::EndsWithParent(head)) break;
    tail.Erase(0, tail.Length() == 2 ? 2 : 3);
    int32_t cut = -1;
    for (int32_t i = head.Length() - 2; i >= 0; --i) {
      if (head[i] == u'/') {
        cut = i;
        break;
      }
    }
    head = cut < 0 ? ZString() : head.Mid(0, cut + 1);
  }
  head.Append(tail);
  return head;
}

ZString CombinePathChecked(const ZString& folder, const ZString& name) {
  bool plain = !name.IsEmpty() && !(name == ".") && !(name == "..");
  for (int32_t i = 0; plain && i < name.Length(); ++i)
    plain = !detail::IsPathSeparator(name[i]) && name[i] != 0;
  if (!plain)
    throw ZException::FromFormatter(
        ZString(), ZStringFormatter("Invalid file name \"{0}\".").AppendString(name),
        ZException::kArgumentOutOfRange);
  return CombinePath(folder, name);
}

ZString ExtractDirectory(const ZString& path) {
  const int32_t backslash = LastIndexOf(path, u'\\');
  if (backslash >= 0) return path.Mid(0, backslash);
  const int32_t slash = LastIndexOf(path, u'/');
  if (slash == 0 && path.Length() > 1) return "/";
  return slash < 0 ? ZString() : path.Mid(0, slash);
}

ZString GetFileTitle(const ZString& path) {
  const ZString name = detail::PathFileName(path);
  const int32_t dot = LastIndexOf(name, u'.');
  return dot < 0 ? name : name.Mid(0, dot);
}

ZString ChangeFileExtension(const ZString& path, const ZString& extension) {
  const int32_t backslash = LastIndexOf(path, u'\\');
  const int32_t separator = backslash >= 0 ? backslash : LastIndexOf(path, u'/');
  const int32_t dot = LastIndexOf(path, u'.');
  ZString result = path;
  if (dot >= 0 && dot >= separator)
    result.Erase(dot + 1, result.Length() - dot - 1);
  else
    result.Append(u'.');
  result.Append(extension);
  return result;
}

bool FileExists(const ZString& path) {
  return path.IsEmpty() ||
         platform::GetFileKind(detail::SystemPath(path)) != platform::FileKind::kMissing;
}

bool DirectoryExists(const ZString& path) {
  return path.IsEmpty() ||
         platform::GetFileKind(detail::SystemPath(path)) == platform::FileKind::kDirectory;
}

bool FileIsRegular(const ZString& path) {
  if (path.IsEmpty()) return false;
  // Pipes, sockets and devices are no files to read or replace: reading them may block or
  // never end.
  return platform::GetFileKind(detail::SystemPath(path)) == platform::FileKind::kRegular;
}

// There are no volumes to query: every path lies below the one root.
bool DirectoryAccessible(const ZString& path) { return DirectoryExists(path); }

namespace {

[[noreturn]] void ThrowCreatePathError(const ZString& path, int error) {
  throw MakeFileError(ZStringFormatter("Could not create path \"{0}\".").AppendString(path),
                      error);
}

}  // namespace

// A folder that someone else made meanwhile is as good as ours.
void detail::CreateFolder(const ZString& folder) {
  if (folder.IsEmpty() || DirectoryExists(folder)) return;
  const int error = platform::MakeDirectory(detail::SystemPath(folder));
  if (error != 0 && !DirectoryExists(folder)) ThrowCreatePathError(folder, error);
}

void CreatePath(const ZString& path) {
  if (DirectoryExists(path)) return;
  for (int32_t i = 0; i < path.Length(); ++i)
    if (path[i] == u'/') detail::CreateFolder(path.Mid(0, i));
  detail::CreateFolder(path);
  if (!DirectoryExists(path)) ThrowCreatePathError(path, ENOTDIR);
}
