#include "core/ZException.h"

#include "core/ZStringFormatter.h"

ZException::ZException(const ZString& context, const ZString& message, int32_t code)
    : context_(context), message_(message), code_(code) {}

ZException ZException::FromFormatter(const ZString& context, const ZStringFormatter& formatter,
                                     int32_t code) {
  return ZException(context, formatter.GetOutput(), code);
}

ZException::~ZException() = default;

void ZDebugLog(const ZString&) noexcept {}

ZString ZSystemExceptionText(const ZString& qualifiedName) {
  return ZStringFormatter("SYSTEM EXCEPTION! {0}").AppendString(qualifiedName).GetOutput();
}

void ZReportSystemException(const ZString& qualifiedName) noexcept {
  try {
    const ZString text = ZSystemExceptionText(qualifiedName);
    ZDebugLog(text);
  } catch (...) {
    // Out of memory while reporting: there is nothing left to report with.
  }
}
