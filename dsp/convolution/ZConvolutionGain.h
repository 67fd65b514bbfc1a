#pragma once
// The gain that makes a signal convolved with an impulse response as loud as the dry signal,
// so that every loaded response plays at the level of the dry sound. Loudness is the
// K-weighted energy of three seconds of noise (or at least the response's length) measured
// after the response has rung in. It runs when a response is loaded, never per audio block.

#include <cstdint>

// Noise types of the measurement: pink noise (what the convolution engine measures with) and
// plain white noise.
inline constexpr int32_t kConvolutionGainPinkNoise = 0;
inline constexpr int32_t kConvolutionGainWhiteNoise = 1;

// sqrt(dry energy / wet energy) for ir (irLength samples) at sampleRate (Hz); 1 when the wet
// signal is silent, the response empty or the rate not positive. Throws ZException "Out of
// memory." when the buffers cannot be had and "Impulse response is too long to process." when
// the noise with the response exceeds the largest transform.
double MeasureConvolutionGain(double sampleRate, const float* ir, int32_t irLength,
                              int32_t noiseType);
