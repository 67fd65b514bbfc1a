#pragma once

// The context record that the host hands to the native process procedure, one per instance:
// one pointer-sized entry per field that the component described, in field-index order.

#include "platform/aax/AaxTypes.h"

namespace platform::aax {

// Processes the instances whose context records lie in [instancesBegin, instancesEnd).
using AAX_CProcessProc = void (*)(void* const instancesBegin[], const void* instancesEnd);

// The entry of field in a context record, as what the field was described to hold.
template <class T>
T* ContextField(void* record, AAX_CFieldIndex field) {
  return static_cast<T*>(static_cast<void* const*>(record)[field]);
}

}  // namespace platform::aax
