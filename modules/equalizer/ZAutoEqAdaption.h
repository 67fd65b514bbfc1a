#pragma once
// ZAutoEqAdaption: turns a correction curve (dB on the analysis grid, 1024 points spaced
// logarithmically from 20 Hz to 20 kHz) into a short list of equaliser bands. It keeps a bank of
// pre-computed filter shapes (candidates), each designed at -24 dB at the grid's centre
// frequency, and places bands greedily: the candidate and grid shift whose scaled shape best
// explains the remaining curve in the least-squares sense becomes a band, the band's real
// response is subtracted, and the search repeats.
//
// A section's decibel shape narrows as its gain grows, so a shape scaled from the -24 dB design
// fits shallow bands too deep and too narrow. A band with gain is therefore refined: the
// candidates of its type near its Q are designed again at its gain and searched the same way,
// for as long as that lowers the error of the band's real response.
//
// Two position searches over the same shifts and errors: a scan that takes each shift's product
// with the curve directly ("Default"), and one that takes them all from one FFT-based
// correlation per candidate ("Optimized").
//
// The shapes are the simple filter types (ZFilter) here; a derived fitter brings another family
// of band types and its own designer through the three family hooks.
//
// Threads: one caller at a time; the candidates are built on the caller's thread (not the audio
// thread) and rebuilt only when the sample rate changes.

#include <array>
#include <complex>
#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/filters/ZFFT.h"

struct ZFilter;

// One pre-computed filter shape.
struct ZAdaptionCandidate {
  int32_t type = 0;  // band type of the fitter's family (ZFilter type 0..9 here)
  double q = 0.0;
  bool hasGain = false;
  // dB response on the grid, designed at the grid's centre frequency with -24 dB.
  std::array<float, 1024> response{};
  // Forward FFT (packed) of response placed 512 points into 2048, its end values held out to
  // both ends.
  std::array<float, 2048> spectrum{};
  // How many grid points the shape may move upward, 0..512.
  int32_t maxShift = 0;
};

// One fitted band.
struct ZAdaptionBand {
  double frequency = 0.0;  // Hz
  double gain = 0.0;       // dB
  double q = 0.0;
  int32_t type = 0;  // band type of the fitter's family
};

class ZAutoEqAdaption {
 public:
  static constexpr int32_t kPoints = 1024;
  static constexpr int32_t kFFTSize = 2048;
  // The frequency half-way between grid points 511 and 512: √(20·20000).
  static constexpr double kDesignFrequency = 632.4555320336765;
  static constexpr double kNoError = 3.3999999521443642e38;
  static constexpr int32_t kAlgorithmOptimized = 1;

  ZAutoEqAdaption();
  ZAutoEqAdaption(const ZAutoEqAdaption&) = delete;
  ZAutoEqAdaption& operator=(const ZAutoEqAdaption&) = delete;
  virtual ~ZAutoEqAdaption();

  // Frequency of grid point i (0..1023) in Hz, as the float the grid holds.
  static float GridFrequency(int32_t i) noexcept;

  // Appends count bands fitted to curve (1024 dB values, modified in place: it ends as the part
  // the bands before the last do not explain). allowAllTypes false keeps to the types with gain
  // (for the simple filter types: peak, analog peak, low and high shelf); algorithm 1 is "Optimized", others "Default";
  // candidates with a Q above maxQ are skipped. Throws ZException "Invalid source data. Please
  // perform analysis." when no candidate fits (no candidate allowed, or a curve with NaN or
  // infinite values); bands found before stay appended.
  void Adapt(float* curve, double sampleRate, std::vector<ZAdaptionBand>& bands, int32_t count,
             bool allowAllTypes, int32_t algorithm, double maxQ);

  // Builds the point table, the transform and one candidate set for sampleRate, replacing a set
  // built for another rate; nothing when the set was built for this rate (within 1e-10).
  void PrepareCandidates(double sampleRate);
  // The candidate of type and q, its shape designed with designGain dB.
  void BuildCandidate(ZAdaptionCandidate& candidate, int32_t type, double q, double sampleRate,
                      double designGain = -24.0);

  // The scan's fit (step 1) with every shift's product with the curve taken at once from the
  // correlation of the curve's spectrum (2048-point forward FFT of 512 zeros, the curve, 512
  // zeros) with the candidate's spectrum. Writes the grid position and the factor (limited to
  // low..high) of the shape; answers the squared error of curve - factor·shape.
  double FitBySpectrum(const ZAdaptionCandidate& candidate, const float* curve,
                       const float* curveSpectrum, double low, double high, int32_t& position,
                       double& factor);
  // The same by trying every step-th shift, from the highest one down; the first best wins.
  // With no shift to try the error stays kNoError and the factor 0.
  double FitByScan(const ZAdaptionCandidate& candidate, const float* curve, double low,
                   double high, int32_t& position, double& factor, int32_t step) const;

  // Frees the candidates and the transform.
  void Clear();

  int32_t CandidateCount() const noexcept { return static_cast<int32_t>(candidates_.size()); }
  const ZAdaptionCandidate& Candidate(int32_t i) const noexcept {
    return *candidates_[static_cast<size_t>(i)];
  }
  double CandidateRate() const noexcept { return sampleRate_; }

 protected:
  // The family hooks. AddCandidateSet appends the candidates for sampleRate in their order
  // (through AddCandidate); TypeHasGain tells whether a type's sound follows the band gain;
  // BandMagnitudes writes |H| of one band at the kPoints grid points.
  virtual void AddCandidateSet(double sampleRate);
  virtual bool TypeHasGain(int32_t type) const;
  virtual void BandMagnitudes(int32_t type, double gain, double frequency, double sampleRate,
                              double q, double* magnitudes) const;
  void AddCandidate(int32_t type, double q, double sampleRate);
  // Candidates of Q 0.1·1.1^k while below largestQ (the first always).
  void AddCandidateRange(int32_t type, double largestQ, double sampleRate);
  // |H| of filter at grid point i (the point table must be built).
  double Magnitude(const ZFilter& filter, int32_t i) const;

 private:
  // The second stage for a band with gain (see above); curveSpectrum only for "Optimized".
  void RefineBand(const float* curve, const float* curveSpectrum, double sampleRate,
                  int32_t algorithm, double qLimit, ZAdaptionBand& band);
  // Σ (curve - the band's dB response)² over the grid.
  double BandError(const float* curve, const ZAdaptionBand& band, double sampleRate) const;

  // z^-1 and z^-2 at each grid point for the candidates' rate.
  std::vector<std::array<std::complex<double>, 2>> points_;
  std::vector<std::unique_ptr<ZAdaptionCandidate>> candidates_;
  double sampleRate_ = 0.0;
  ZFFT fft_;
  std::vector<float> work_;
  // The candidate the refinement redesigns.
  std::unique_ptr<ZAdaptionCandidate> trial_;
};
