// What the OpenGL drawer needs of the X11 backend: the display connection its EGL window
// surfaces are made on. The window handles are X11 window ids already.

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11WindowServices.h"

namespace platform::x11 {

void* X11WindowServices::NativeDisplay() { return impl_->display; }

}  // namespace platform::x11
