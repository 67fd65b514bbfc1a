#include "io/ZBytesLeft.h"

#include <limits>

#include "core/ZException.h"
#include "core/ZStream.h"

namespace detail {

int64_t BytesLeft(ZStream& stream) {
  try {
    const int64_t left = stream.GetSize() - stream.GetPosition();
    return left > 0 ? left : 0;
  } catch (const ZException& e) {
    if (e.GetCode() != ZException::kServiceNotOffered) throw;
    return std::numeric_limits<int64_t>::max();
  }
}

}  // namespace detail
