#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "core/ZByteBufferArray.h"
#include "core/ZException.h"
#include "core/ZFileError.h"
#include "core/ZPath.h"
#include "io/ZFile.h"
#include "platform/FileSystem_linux.h"
#include "platform/Process_linux.h"

namespace {

// The desktop's opener for documents and addresses; it takes exactly one argument.
constexpr char kOpener[] = "xdg-open";

[[noreturn]] void ThrowExecuteError(const ZString& file, int error) {
  throw MakeFileError(ZStringFormatter("Could not execute file \"{0}\".").AppendString(file),
                      error);
}

bool HasPrefixNoCase(const ZString& text, const char* prefix) {
  const ZString p = ZString::FromCString(prefix);
  return text.Length() >= p.Length() && text.CompareNoCase(0, p, 0, p.Length()) == 0;
}

// An address the opener may be given: the scheme, then at least one unit, and no blank or
// control unit anywhere (so it stays one address and cannot be read as an option).
bool IsSafeAddress(const ZString& address, const char* scheme) {
  const int32_t schemeLength = static_cast<int32_t>(std::char_traits<char>::length(scheme));
  if (address.Length() <= schemeLength || !HasPrefixNoCase(address, scheme)) return false;
  for (int32_t i = 0; i < address.Length(); ++i)
    if (address[i] <= 0x20 || address[i] == 0x7F) return false;
  return true;
}

// A mail address that cannot add fields or parts to the mailto address it goes into.
bool IsSafeMailAddress(const ZString& address) {
  int32_t at = 0;
  for (int32_t i = 0; i < address.Length(); ++i) {
    const char16_t unit = address[i];
    if (unit <= 0x20 || unit == 0x7F) return false;
    for (char forbidden : std::string("?#%&<>\"\\"))
      if (unit == static_cast<char16_t>(forbidden)) return false;
    at += unit == u'@';
  }
  return at == 1;
}

// Every byte of the UTF-8 text outside the unreserved set of URIs as %XX.
ZString PercentEncoded(const ZString& text) {
  static const char kHex[] = "0123456789ABCDEF";
  ZString result;
  for (const unsigned char byte : text.ToUtf8()) {
    const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                            byte == '_' || byte == '~';
    if (unreserved) {
      result.Append(static_cast<char16_t>(byte));
    } else {
      result.Append(u'%');
      result.Append(static_cast<char16_t>(kHex[byte >> 4]));
      result.Append(static_cast<char16_t>(kHex[byte & 15]));
    }
  }
  return result;
}

int OpenWithDesktop(const ZString& target, bool wait, int& exitCode) {
  // A relative name that begins with '-' would read as an option.
  std::string argument = detail::SystemPath(target);
  if (!argument.empty() && argument[0] == '-') argument.insert(0, "./");
  return platform::StartProgram(kOpener, {argument.c_str()}, wait, exitCode);
}

}  // namespace

int32_t ZFile::Execute(const ZString& file, const ZStringArray* arguments, const ZString& folder,
                       bool wait, bool throughShell) {
  if (!folder.IsEmpty())
    if (const int error = platform::ChangeDirectory(detail::SystemPath(folder)))
      ThrowExecuteError(file, error);
  const bool hasArguments = arguments != nullptr && arguments->Count() > 0;
  int exitCode = 0;
  int error = EINVAL;
  if (!throughShell) {
    // Each argument's zero-terminated system form lives in a pooled buffer until the start.
    ZByteBufferArray copies;
    std::vector<const char*> argv;
    if (hasArguments) {
      for (const ZString& argument : *arguments) {
        const std::string text = detail::SystemPath(argument);
        ZByteBuffer& copy = copies.Add();
        copy.Resize(static_cast<int64_t>(text.size()) + 1);
        std::memcpy(copy.data, text.c_str(), text.size() + 1);
        argv.push_back(reinterpret_cast<const char*>(copy.data));
      }
    }
    error = platform::StartProgram(detail::SystemPath(file), argv, wait, exitCode);
    copies.Clear(false, false);
    if (error == 0) return wait ? exitCode : 0;
  }
  // The desktop opens documents; it cannot pass arguments on, so a program that needs them and
  // did not start reports its own failure.
  if (hasArguments) ThrowExecuteError(file, error);
  if (const int openError = OpenWithDesktop(file, wait, exitCode))
    ThrowExecuteError(file, openError);
  return wait ? exitCode : 0;
}

void ZFile::ExecuteWWW(const ZString& address) {
  if (address.IsEmpty()) return;
  try {
    if (!IsSafeAddress(address, "http://") && !IsSafeAddress(address, "https://"))
      ThrowExecuteError(address, EINVAL);
    Execute(address, nullptr, ZString(), false, true);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZFile::ExecuteWWW");
  }
}

void ZFile::ShowFolder(const ZString& folder) {
  if (folder.IsEmpty() || !DirectoryExists(folder)) return;
  try {
    int exitCode = 0;
    OpenWithDesktop(MakeAbsolutePath(folder), false, exitCode);
  } catch (...) {
    ZReportSystemException("ZFile::ShowFolder");
  }
}

void ZFile::ExecuteMail(const ZString& address, const ZString& subject) {
  try {
    if (!IsSafeMailAddress(address)) ThrowExecuteError(address, EINVAL);
    ZString text = "mailto:";
    text.Append(address);
    if (!subject.IsEmpty()) {
      text.Append("?subject=");
      text.Append(PercentEncoded(subject));
    }
    Execute(text, nullptr, ZString(), false, true);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZFile::ExecuteMail");
  }
}
