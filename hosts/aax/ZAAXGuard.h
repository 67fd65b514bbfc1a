#pragma once
// The error handler of the AAX adapter's host-facing operations: nothing the plug-in throws may
// reach the host.

#include <cstring>

#include "core/ZException.h"
#include "core/ZString.h"
#include "platform/aax/AaxTypes.h"

namespace detail {

// Logs an exception other than ZException as "SYSTEM EXCEPTION! name". Never throws.
inline void ReportAAXException(const char* name) noexcept {
  ZReportSystemException(ZString::Constant(name, static_cast<int32_t>(std::strlen(name))));
}

// Runs body; a ZException answers onZException, any other exception is logged under name and
// answers AAX_ERROR_NULL_OBJECT.
template <class Body>
platform::aax::AAX_Result AAXGuarded(const char* name, platform::aax::AAX_Result onZException,
                                     Body&& body) noexcept {
  try {
    return body();
  } catch (const ZException&) {
    return onZException;
  } catch (...) {
    ReportAAXException(name);
    return platform::aax::AAX_ERROR_NULL_OBJECT;
  }
}

}  // namespace detail
