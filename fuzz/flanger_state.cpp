// Loads outside bytes as the stored state of the flanger: a load ends normally or
// refuses with ZException and loses nothing, a loaded module processes to finite output, and its
// state round-trips byte for byte.
#include <cstddef>
#include <cstdint>

#include "fuzz/ModuleFuzz.h"
#include "modules/flanger/ZFlanger.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzModuleState<ZFlanger>(data, size);
}
