#pragma once

// The VST3 binary interface as a Linux x86-64 host sees it: basic types, result codes, interface
// ids and the root interface. Declared from the public interface facts, not from any SDK header.
//
// Packing and calling convention, once for every vst3 header: structs keep the compiler's natural
// alignment (the ABI's 16-byte packing on 64-bit targets changes nothing there) and methods use the
// platform's default convention (System V), which is what hosts on this platform expect. Interfaces
// are classes of pure virtual methods only, so that their vtables are the ABI's method tables: no
// data members, no virtual destructors, methods in ABI order.

#include <cstdint>
#include <cstring>

namespace platform::vst3 {

static_assert(sizeof(void*) == 8, "the declarations describe the 64-bit ABI only");

using int8 = int8_t;
using uint8 = uint8_t;
using int16 = int16_t;
using uint16 = uint16_t;
using int32 = int32_t;
using uint32 = uint32_t;
using int64 = int64_t;
using uint64 = uint64_t;
using char8 = char;
using char16 = char16_t;
using TChar = char16;
using TBool = uint8;
using tresult = int32;
using FIDString = const char8*;
using String128 = TChar[128];
using TUID = char8[16];

// Result codes of non-Windows builds (no COM error values there).
enum : tresult {
  kNoInterface = -1,
  kResultOk = 0,
  kResultTrue = kResultOk,
  kResultFalse = 1,
  kInvalidArgument = 2,
  kNotImplemented = 3,
  kInternalError = 4,
  kNotInitialized = 5,
  kOutOfMemory = 6,
};

// A 16-byte interface or class id. Outside Windows the ABI stores each of the four 32-bit words
// that name an id most significant byte first; Windows builds store the first half in GUID order
// instead, so the same four words give other bytes there.
struct Uid {
  char8 bytes[16];

  static constexpr Uid FromWords(uint32 w1, uint32 w2, uint32 w3, uint32 w4) {
    Uid id{};
    const uint32 words[4] = {w1, w2, w3, w4};
    for (int w = 0; w < 4; ++w) {
      for (int b = 0; b < 4; ++b) {
        id.bytes[w * 4 + b] = static_cast<char8>((words[w] >> (24 - 8 * b)) & 0xFF);
      }
    }
    return id;
  }

  // True when the 16 bytes at other are this id; a null pointer matches nothing.
  bool Matches(const char8* other) const { return SameId(bytes, other); }

  static bool SameId(const char8* a, const char8* b) {
    return a != nullptr && b != nullptr && std::memcmp(a, b, sizeof(TUID)) == 0;
  }
  const char8* data() const { return bytes; }
};
static_assert(sizeof(Uid) == sizeof(TUID));

class FUnknown {
 public:
  virtual tresult queryInterface(const TUID interfaceId, void** obj) = 0;
  virtual uint32 addRef() = 0;
  virtual uint32 release() = 0;
  static constexpr Uid iid = Uid::FromWords(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
};

// Change notifications between objects; the adapter answers it as its primary interface.
class IDependent : public FUnknown {
 public:
  enum ChangeMessage : int32 { kWillChange, kChanged, kDestroyed, kWillDestroy };
  virtual void update(FUnknown* changedUnknown, int32 message) = 0;
  static constexpr Uid iid = Uid::FromWords(0xF52B7AAE, 0xDE72416D, 0x8AF18ACE, 0x9DD7BD5E);
};

}  // namespace platform::vst3
