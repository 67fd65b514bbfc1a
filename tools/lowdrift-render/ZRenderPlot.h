#pragma once
// The picture of a render, written as PNG: the input's waveform, the output's waveform, and
// both spectra over each other (input blue, output orange).
//
// Waveforms show, per pixel column, the range of every channel's samples on a scale of +-1
// full scale, with lines at +-0.5 (-6 dBFS). The spectrum is the average power of Hann-windowed
// frames of the channels' mean, scaled so that a full-scale sine reads 0 dB, on a logarithmic
// frequency axis from 20 Hz to half the rate (lines at 100 Hz, 1 kHz, 10 kHz) and 0 to -120 dB
// (a line every 20 dB).

#include <cstdint>
#include <vector>

class ZSampleBuffer;

// The PNG file's bytes. Throws ZException when the image cannot be encoded.
std::vector<uint8_t> ZDrawRenderPlot(const ZSampleBuffer& input, const ZSampleBuffer& output);
