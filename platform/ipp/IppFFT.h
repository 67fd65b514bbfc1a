#pragma once
// Real FFT of the signal-processing layer, in single and double precision, for sizes N = 2^order
// (order 0 to kMaxFFTOrder). Spectra are in the packed "Perm" form: N values; the pair at index
// 0 holds the real parts of bin 0 and bin N/2, the pair at index 2k (1 <= k < N/2) the real and
// imaginary parts of bin k. For N = 1 the one value is bin 0; for N = 2 the pair at 0 is all.
//
// The forward transform is X[k] = sum x[n] e^(-2 pi i k n / N), never scaled; the inverse is
// x[n] = sum X[k] e^(+2 pi i k n / N), divided by N only when the set-up was made with
// DivideInverseByN, so that inverse(forward(x)) = N x without and x with it.
//
// Use: FFTGetSizeR for the byte sizes, then FFTInitR once with a set-up buffer of at
// least specBytes and an initialisation buffer of initBytes (which may be freed afterwards);
// each transform takes a work buffer of workBytes. FFTInitR plans the transform (how: see
// IppFFTPlanner.h); measuring a size the machine has not planned before takes a while, up to
// seconds for the largest: call it outside the audio path (on an audio thread it never
// measures nor waits for another thread's planning, see FFTSetAudioThreadTest). It is safe to
// call from several threads. The transforms allocate nothing, take no lock and may
// run in place (src == dst) or out of place, on buffers of any alignment; a set-up may
// be shared between threads as long as each uses its own work buffer.

namespace ipp {

inline constexpr int kMaxFFTOrder = 27;

enum class FFTScaling { NoDivide, DivideInverseByN };

struct FFTSizes {
  int specBytes = 0;
  int initBytes = 0;
  int workBytes = 0;
};

template <typename T>
struct FFTSpecR;

// False for an order outside 0 .. kMaxFFTOrder.
template <typename T>
bool FFTGetSizeR(int order, FFTSizes& sizes) noexcept;

// Builds the transform set-up inside specBuffer and returns it; null for an order outside the
// range, for null buffers, or when the transform cannot be planned.
template <typename T>
FFTSpecR<T>* FFTInitR(int order, FFTScaling scaling, void* specBuffer, void* initBuffer) noexcept;

template <typename T>
int FFTOrderOf(const FFTSpecR<T>& spec) noexcept;

template <typename T>
void FFTFwdRToPerm(const T* src, T* dst, const FFTSpecR<T>& spec, void* workBuffer) noexcept;

template <typename T>
void FFTInvPermToR(const T* src, T* dst, const FFTSpecR<T>& spec, void* workBuffer) noexcept;

// Complex FFT in double precision, on N interleaved (re, im) pairs, with the same sign and
// scaling conventions as the real transform and the same set-up steps. In place or out of
// place on buffers of any alignment; out of place between buffers aligned to 16 bytes, an
// unscaled transform runs without copying its input.
struct FFTSpecC64;

bool FFTGetSizeC64(int order, FFTSizes& sizes) noexcept;
FFTSpecC64* FFTInitC64(int order, FFTScaling scaling, void* specBuffer, void* initBuffer) noexcept;
void FFTFwdCToC64(const double* src, double* dst, const FFTSpecC64& spec,
                  void* workBuffer) noexcept;
void FFTInvCToC64(const double* src, double* dst, const FFTSpecC64& spec,
                  void* workBuffer) noexcept;

}  // namespace ipp
