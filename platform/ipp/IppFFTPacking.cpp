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

template <typename T>
void Split(const T* z, T* perm, const T* twiddles, int m) noexcept {
  detail::SplitLoop<Level>(z, perm, twiddles, m);
}

template <typename T>
void Merge(const T* perm, T* z, const T* twiddles, int m, T scale) noexcept {
  detail::MergeLoop<Level>(perm, z, twiddles, m, scale);
}

}  // namespace

template <typename T>
PackingBodies<T> ChosenPackingBodies() noexcept {
  static const bool avx2 = ipp::avx2::Usable();
  if (avx2) {
    return {
        static_cast<void (*)(const T*, T*, int) noexcept>(&ipp::avx2::CopyPacked),
        static_cast<void (*)(const T*, T*, int, T) noexcept>(&ipp::avx2::ScaledCopyPacked),
        static_cast<void (*)(const T*, T*, const T*, int) noexcept>(&ipp::avx2::SplitPacked),
        static_cast<void (*)(const T*, T*, const T*, int, T) noexcept>(&ipp::avx2::MergePacked)};
  }
  return {&Copy<T>, &ScaledCopy<T>, &Split<T>, &Merge<T>};
}

template PackingBodies<float> ChosenPackingBodies<float>() noexcept;
template PackingBodies<double> ChosenPackingBodies<double>() noexcept;

}  // namespace ipp::detail
