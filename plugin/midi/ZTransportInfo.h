#pragma once
// The host's transport as one block sees it. Adapters reset the record and fill what the host
// knows; -1 marks an unknown tempo, position, loop point or sample position.

#include <cmath>
#include <cstdint>

struct ZTransportInfo {
  // Flags: bit 0 = transport playing. Bits 1 and 2 belong to the playing state and are cleared
  // with it.
  static constexpr uint8_t kPlaying = 0x01;
  static constexpr uint8_t kPlayingStateMask = 0x07;
  // The position moved other than by playing on; the playing state changed.
  static constexpr uint8_t kPositionJumped = 0x02;
  static constexpr uint8_t kStateChanged = 0x04;

  double Tempo = -1.0;          // beats per minute
  double Position = -1.0;       // song position in quarter notes
  double BarStart = -1.0;       // start of the current bar in quarter notes
  int64_t SamplePosition = -1;  // samples since the song's start
  int32_t TimeSigNumerator = 4;
  int32_t TimeSigDenominator = 4;
  double LoopStart = -1.0;  // quarter notes
  double LoopEnd = -1.0;    // quarter notes
  uint8_t Flags = 0;

  // A stopped transport at the song's start, 120 beats per minute, 4/4: what a plug-in assumes
  // before a host tells it anything.
  static constexpr ZTransportInfo Stopped() {
    ZTransportInfo info;
    info.Tempo = 120.0;
    info.Position = 0.0;
    info.BarStart = 0.0;
    return info;
  }

  // The start of the bar that holds position, in quarter notes. A bar lasts numerator x 4 /
  // denominator quarter notes; a signature part below 1 counts as 4.
  double BarStartAt(double position) const {
    const int32_t numerator = TimeSigNumerator > 0 ? TimeSigNumerator : 4;
    const int32_t denominator = TimeSigDenominator > 0 ? TimeSigDenominator : 4;
    const double bar = numerator * 4.0 / denominator;
    // Why the tolerance: a position on a bar line must not fall into the bar before it when the
    // division rounds down.
    return std::floor(position / bar + 1e-9) * bar;
  }

  bool IsPlaying() const { return (Flags & kPlaying) != 0; }
  void SetPlaying(bool playing) {
    Flags = playing ? static_cast<uint8_t>(Flags | kPlaying)
                    : static_cast<uint8_t>(Flags & ~kPlayingStateMask);
  }
};
