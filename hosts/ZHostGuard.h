#pragma once
// The error handler of the editor parts' host-facing operations: nothing the plug-in throws may
// reach the host.

#include "core/ZException.h"
#include "core/ZString.h"

// Runs body and answers what it answers; a ZException answers fallback silently, any other
// exception is logged as "SYSTEM EXCEPTION! where" and answers fallback.
template <class R, class Body>
R ZHostGuarded(const char* where, R fallback, Body&& body) noexcept {
  try {
    return body();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString::FromCString(where));
  }
  return fallback;
}

// The same for an operation that answers nothing.
template <class Body>
void ZHostGuarded(const char* where, Body&& body) noexcept {
  ZHostGuarded(where, 0, [&] {
    body();
    return 0;
  });
}
