#include "gui/ZExclusiveWindow.h"

#include <cstdint>

#include "gui/ZControl.h"

namespace {

// The top window's slot naming the exclusive window ('XCLW').
constexpr uint32_t kExclusiveWindowTag = 0x574C4358;

}  // namespace

ZControl& EditorTopWindow(const ZControl& control) {
  const ZControl* top = control.window != nullptr ? control.window : &control;
  while (top->ownerWindow != nullptr) top = top->ownerWindow;
  return const_cast<ZControl&>(*top);
}

ZControl* ExclusiveWindow(const ZControl& control) {
  const uint64_t value = EditorTopWindow(control).extensions.GetValue(kExclusiveWindowTag, 0);
  return reinterpret_cast<ZControl*>(static_cast<uintptr_t>(value));
}

ZControl* SetExclusiveWindow(const ZControl& control, ZControl* exclusive) {
  ZControl& top = EditorTopWindow(control);
  ZControl* before = ExclusiveWindow(top);
  if (exclusive == nullptr) {
    top.extensions.Remove(kExclusiveWindowTag);
  } else {
    top.extensions.Add(kExclusiveWindowTag, ZControlExtensions::kPlain,
                       static_cast<uint64_t>(reinterpret_cast<uintptr_t>(exclusive)));
  }
  return before;
}

ZExclusiveWindowScope::ZExclusiveWindowScope(const ZControl& control, ZControl* exclusive)
    : top_(EditorTopWindow(control)), saved_(SetExclusiveWindow(top_, exclusive)) {}

ZExclusiveWindowScope::~ZExclusiveWindowScope() { SetExclusiveWindow(top_, saved_); }

bool ZControl::HandlesMessages() const {
  const ZControl* exclusive = ExclusiveWindow(*this);
  return exclusive == nullptr || exclusive == this;
}
