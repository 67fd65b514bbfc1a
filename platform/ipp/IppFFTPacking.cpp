#include "platform/ipp/IppFFTPacking.h"

#include <cstring>

#include "platform/ipp/IppComplexBodies.h"
#include "platform/ipp/IppFFTPackingLoops.h"

namespace ipp::detail {

namespace {

template <typename T>
void Copy(const T* src, T* dst, int count) noexcept {
  if (count > 0) std::memcpy(dst, src, sizeof(T) * static_cast<std::size_t>(count));
}

struct Level {};

template <typename T>
void ScaledCopy(const T* src, T* dst, int count, T scale) noexcept {
  detail::ScaledCopyLoop<Level>(src, dst, count, scale);
}

}  // namespace

template <typename T>
PackingBodies<T> ChosenPackingBodies() noexcept {
  static const bool avx2 = ipp::avx2::Usable();
  if (avx2) {
    return {static_cast<void (*)(const T*, T*, int) noexcept>(&ipp::avx2::CopyPacked),
            static_cast<void (*)(const T*, T*, int, T) noexcept>(&ipp::avx2::ScaledCopyPacked)};
  }
  return {&Copy<T>, &ScaledCopy<T>};
}

template PackingBodies<float> ChosenPackingBodies<float>() noexcept;
template PackingBodies<double> ChosenPackingBodies<double>() noexcept;

}  // namespace ipp::detail
