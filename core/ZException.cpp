#include "core/ZException.h"

#include <atomic>

#include "core/ZStringFormatter.h"

ZException::ZException(const ZString& context, const ZString& message, int32_t code)
    : context_(context), message_(message), code_(code) {}

ZException ZException::FromFormatter(const ZString& context, const ZStringFormatter& formatter,
                                     int32_t code) {
  return ZException(context, formatter.GetOutput(), code);
}

ZException::~ZException() = default;

namespace {

std::atomic<ZDebugLogObserver> gDebugLogObserver{nullptr};

}  // namespace

void ZDebugLog(const ZString& text) noexcept {
  const ZDebugLogObserver observer = gDebugLogObserver.load(std::memory_order_acquire);
  if (observer == nullptr) return;
  try {
    observer(text);
  } catch (...) {
    // The sink cannot fail, whatever watches it.
  }
}

void ZSetDebugLogObserver(ZDebugLogObserver observer) noexcept {
  gDebugLogObserver.store(observer, std::memory_order_release);
}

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
