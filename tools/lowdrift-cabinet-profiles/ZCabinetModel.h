#pragma once
// The product's bass cabinets as a small physical model, close-miked on a floor, drawn on the
// cabinet's 8192-point profile axis (20 Hz to 20 kHz).
//
// Magnitude in dB, the sum of five parts:
// - box: closed box 12 dB/oct below its resonance fc with total Q; vented box 24 dB/oct below
//   the port tuning fb, a 4th-order high-pass whose second section has the box's Q (1.3066 is
//   the flat Butterworth alignment, more humps at fb); open back the driver's free-air
//   resonance as a closed 2nd-order high-pass, times the back wave (below);
// - top: the cone's mass and voice-coil inductance as a 4th-order Butterworth low-pass, and
//   a further 12 dB/oct an octave higher where the cone stops radiating as a whole;
// - break-up: the cone's first bending modes as peaks, with the dips between them, at fixed
//   ratios of the first mode (a Lorentzian in dB each);
// - array and floor: the microphone hears every cone of the grid and its floor image, each a
//   piston with its directivity at its own distance and angle to the cardioid microphone,
//   summed with phase;
//   this gives the close-miked cone's low-end build-up from its neighbours and their combs;
// - open back: the back wave, inverted and late by the wrap-around path, partly cancels the
//   lows and puts a comb through the mids.
// The spread (deviation) grows from its low value to its high one across the two octaves below
// the first break-up mode, where the cone stops moving as one piece.

#include <cstdint>
#include <span>
#include <vector>

struct ZCabinetModel {
  enum class Box { kClosed, kVented, kOpen };

  const char* name;
  Box box;
  double lowFrequency;  // Hz: fc closed, fb vented, the driver's free-air resonance open
  double lowQ;          // total Q of a closed or open box, the upper section's of a vented one
  double cone;          // radiating diameter, m
  int32_t columns;
  int32_t rows;
  double spacing;        // m between neighbouring cone centres
  double height;         // m from the floor to the lowest row's centres
  double micDistance;    // m in front of the baffle, facing the bottom left cone
  double micOffset;      // m from that cone's centre towards its edge
  double highFrequency;  // Hz, -3 dB of the top roll-off
  double breakup;        // Hz, the first bending mode
  double breakupGain;    // dB of the first mode
  double backPath;       // m the back wave travels round an open back (0: closed)
  double spreadLow;      // dB
  double spreadHigh;     // dB
};

// The four cabinets of the product's "Model" control, in slot order.
std::span<const ZCabinetModel> ZProductCabinetModels();

// Magnitude and spread in dB at each profile point.
void ZCabinetModelCurves(const ZCabinetModel& model, std::vector<float>& magnitude,
                         std::vector<float>& deviation);
