#pragma once
// FFTW's calls of one precision behind one name, so that the FFT layer and its planner are
// written once for float and double. For the FFT layer, its planner and the benchmark that
// calls FFTW directly beside the layer.

#include <fftw3.h>

#include <cstdlib>
#include <string>

#include "platform/ipp/IppFFT.h"
#include "platform/ipp/IppWisdomText.h"

namespace ipp::detail {

// FFTW's texts are allocated with malloc.
inline std::string Owned(char* text) {
  std::string result = text ? text : "";
  std::free(text);
  return result;
}

template <typename T>
struct Fftw;

template <>
struct Fftw<float> {
  using Plan = fftwf_plan;
  using Complex = fftwf_complex;
  static Plan PlanForward(int n, float* in, Complex* out, unsigned flags) {
    return fftwf_plan_dft_r2c_1d(n, in, out, flags);
  }
  static Plan PlanInverse(int n, Complex* in, float* out, unsigned flags) {
    return fftwf_plan_dft_c2r_1d(n, in, out, flags);
  }
  static void Forward(Plan plan, const float* in, Complex* out) {
    // Out of place, a real-to-complex transform leaves its input alone.
    fftwf_execute_dft_r2c(plan, const_cast<float*>(in), out);
  }
  static void Inverse(Plan plan, Complex* in, float* out) { fftwf_execute_dft_c2r(plan, in, out); }
  static Plan PlanComplex(int n, Complex* in, Complex* out, int sign, unsigned flags) {
    return fftwf_plan_dft_1d(n, in, out, sign, flags);
  }
  static void RunComplex(Plan plan, Complex* in, Complex* out) { fftwf_execute_dft(plan, in, out); }
  static void Destroy(Plan plan) { fftwf_destroy_plan(plan); }
  static bool SimdAligned(const float* p) { return fftwf_alignment_of(const_cast<float*>(p)) == 0; }

  static void SetTimeLimit(double seconds) { fftwf_set_timelimit(seconds); }
  static void MakePlannerThreadSafe() { fftwf_make_planner_thread_safe(); }
  static void ForgetWisdom() { fftwf_forget_wisdom(); }
  static bool ImportWisdom(const std::string& text) {
    return IsWellFormedWisdom(text) && fftwf_import_wisdom_from_string(text.c_str()) != 0;
  }
  static std::string ExportWisdom() { return Owned(fftwf_export_wisdom_to_string()); }
};

template <>
struct Fftw<double> {
  using Plan = fftw_plan;
  using Complex = fftw_complex;
  static Plan PlanForward(int n, double* in, Complex* out, unsigned flags) {
    return fftw_plan_dft_r2c_1d(n, in, out, flags);
  }
  static Plan PlanInverse(int n, Complex* in, double* out, unsigned flags) {
    return fftw_plan_dft_c2r_1d(n, in, out, flags);
  }
  static void Forward(Plan plan, const double* in, Complex* out) {
    fftw_execute_dft_r2c(plan, const_cast<double*>(in), out);
  }
  static void Inverse(Plan plan, Complex* in, double* out) { fftw_execute_dft_c2r(plan, in, out); }
  static Plan PlanComplex(int n, Complex* in, Complex* out, int sign, unsigned flags) {
    return fftw_plan_dft_1d(n, in, out, sign, flags);
  }
  static void RunComplex(Plan plan, Complex* in, Complex* out) { fftw_execute_dft(plan, in, out); }
  static void Destroy(Plan plan) { fftw_destroy_plan(plan); }
  static bool SimdAligned(const double* p) {
    return fftw_alignment_of(const_cast<double*>(p)) == 0;
  }

  static void SetTimeLimit(double seconds) { fftw_set_timelimit(seconds); }
  static void MakePlannerThreadSafe() { fftw_make_planner_thread_safe(); }
  static void ForgetWisdom() { fftw_forget_wisdom(); }
  static bool ImportWisdom(const std::string& text) {
    return IsWellFormedWisdom(text) && fftw_import_wisdom_from_string(text.c_str()) != 0;
  }
  static std::string ExportWisdom() { return Owned(fftw_export_wisdom_to_string()); }
};

// A forward and an inverse plan of one size.
template <typename T>
struct PlanPair {
  typename Fftw<T>::Plan forward = nullptr;
  typename Fftw<T>::Plan inverse = nullptr;
};

}  // namespace ipp::detail
