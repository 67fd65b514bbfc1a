// Input sent to a window and pixels read from one as another program does it: the test hosts
// and the peer act as a user and a screenshot tool would.

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/x11/X11Connection.h"

namespace platform::x11 {

namespace {

unsigned ModifierState(uint8_t modifiers) {
  unsigned state = 0;
  if (modifiers & kModShift) state |= ShiftMask;
  if (modifiers & kModCtrl) state |= ControlMask;
  if (modifiers & kModAlt) state |= Mod1Mask;
  return state;
}

// Fills what every input event names, as the server would: whose, for which window, when.
template <class Input>
void Address(Input& input, int type, Display* display, ::Window window, Time time) {
  input.type = type;
  input.display = display;
  input.window = window;
  input.root = DefaultRootWindow(display);
  input.time = time;
  input.same_screen = True;
}

// Sends the event and waits until the server has taken it.
void Deliver(Display* display, ::Window window, long mask, XEvent& event) {
  XSendEvent(display, window, False, mask, &event);
  XSync(display, False);
}

}  // namespace

void SendButtonEvent(Display* display, ::Window window, int32_t button, int32_t x, int32_t y,
                     bool press, uint64_t timeMs, uint8_t modifiers) {
  XEvent event{};
  XButtonEvent& b = event.xbutton;
  Address(b, press ? ButtonPress : ButtonRelease, display, window, Time(timeMs));
  b.x = x;
  b.y = y;
  b.state = ModifierState(modifiers);
  b.button = unsigned(button);
  Deliver(display, window, press ? ButtonPressMask : ButtonReleaseMask, event);
}

void SendKeyEvent(Display* display, ::Window window, uint32_t keySym, bool press) {
  XEvent event{};
  XKeyEvent& k = event.xkey;
  Address(k, press ? KeyPress : KeyRelease, display, window, CurrentTime);
  k.keycode = XKeysymToKeycode(display, KeySym(keySym));
  Deliver(display, window, press ? KeyPressMask : KeyReleaseMask, event);
}

void CopyImagePixels(XImage& image, std::vector<uint32_t>& pixels) {
  const size_t width = size_t(image.width);
  const size_t height = size_t(image.height);
  pixels.resize(width * height);
  // A true-colour image in this machine's byte order holds the pixels as they are: rows are
  // copied whole, as a screenshot tool reads the screen many times a second.
  const int nativeOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  const bool asStored = image.bits_per_pixel == 32 && image.depth >= 24 &&
                        image.byte_order == nativeOrder;
  for (size_t y = 0; y < height; ++y) {
    uint32_t* row = pixels.data() + y * width;
    if (asStored) {
      const char* from = image.data + y * size_t(image.bytes_per_line);
      size_t x = 0;
#if defined(__SSE2__)
      // Four pixels a step: a shot of a large window is millions of them, and a sanitized
      // build checks each step once, not each pixel.
      const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
      for (; x + 4 <= width; x += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 4 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_or_si128(four, opaque));
      }
#endif
      for (; x < width; ++x) {
        uint32_t pixel;
        std::memcpy(&pixel, from + 4 * x, sizeof(pixel));
        row[x] = pixel | 0xFF000000u;
      }
    } else {
      for (size_t x = 0; x < width; ++x)
        row[x] = uint32_t(XGetPixel(&image, int(x), int(y))) | 0xFF000000u;
    }
  }
}

void ReadWindowPixels(Display* display, ::Window window, const NativeRect& rect,
                      std::vector<uint32_t>& pixels) {
  pixels.clear();
  XSync(display, False);
  XImage* image = XGetImage(display, window, rect.x1, rect.y1, unsigned(rect.Width()),
                            unsigned(rect.Height()), AllPlanes, ZPixmap);
  if (image == nullptr) return;
  CopyImagePixels(*image, pixels);
  XDestroyImage(image);
}

std::vector<uint32_t> ReadWindowPixels(Display* display, ::Window window, const NativeRect& rect) {
  std::vector<uint32_t> pixels;
  ReadWindowPixels(display, window, rect, pixels);
  return pixels;
}

std::vector<::Window> ShownTopLevels(Display* display) {
  ::Window root = 0;
  ::Window parent = 0;
  ::Window* children = nullptr;
  unsigned count = 0;
  std::vector<::Window> shown;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
    return shown;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, children[i], &attributes) != 0 &&
        attributes.map_state == IsViewable && attributes.c_class == InputOutput)
      shown.push_back(children[i]);
  }
  if (children != nullptr) XFree(children);
  return shown;
}

NativeRect OnScreenArea(Display* display, ::Window window, int32_t& x, int32_t& y) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0) return {};
  ::Window child = 0;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  const int screenWidth = DisplayWidth(display, DefaultScreen(display));
  const int screenHeight = DisplayHeight(display, DefaultScreen(display));
  return {std::max(0, -x), std::max(0, -y), std::min(attributes.width, screenWidth - x) - 1,
          std::min(attributes.height, screenHeight - y) - 1};
}

}  // namespace platform::x11
