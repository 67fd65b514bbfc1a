#pragma once
// The guard around every host-facing operation of the VST2 adapter: a ZException gives the
// operation's neutral answer, anything else is logged as a system exception with the operation's
// name and gives the same answer. Nothing reaches the host.

#include <type_traits>
#include <utility>

#include "core/ZException.h"

namespace detail {

template <class Result, class Body>
Result GuardedHostCall(const char* operation, Result neutral, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (const ZException&) {
  } catch (...) {
    try {
      ZReportSystemException(ZString::FromCString(operation));
    } catch (...) {  // no memory left even for the report
    }
  }
  return neutral;
}

template <class Body>
void GuardedHostCall(const char* operation, Body&& body) noexcept {
  GuardedHostCall(operation, 0, [&body] {
    std::forward<Body>(body)();
    return 0;
  });
}

}  // namespace detail
