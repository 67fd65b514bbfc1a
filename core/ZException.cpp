#include "core/ZException.h"

ZException::ZException(const ZString& context, const ZString& message, int32_t code)
    : context_(context), message_(message), code_(code) {}

ZException::~ZException() = default;

void ZDebugLog(const ZString&) noexcept {}

ZString ZSystemExceptionText(const ZString& qualifiedName) {
  ZString text("SYSTEM EXCEPTION! ");
  text.Append(qualifiedName);
  return text;
}

void ZReportSystemException(const ZString& qualifiedName) noexcept {
  try {
    const ZString text = ZSystemExceptionText(qualifiedName);
    ZDebugLog(text);
  } catch (...) {
    // Out of memory while reporting: there is nothing left to report with.
  }
}
