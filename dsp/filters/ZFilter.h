#pragma once

#include <cstdint>

// The running history of one second-order section on one channel. All zero is silence.
struct ZFilterState {
  double y1 = 0.0;  // last output
  double x1 = 0.0;  // last input
  double y2 = 0.0;  // output before it
  double x2 = 0.0;  // input before it
};

// The history of a fourth-order section: the last four inputs and outputs, most recent first.
struct ZFilterState4 {
  double x1 = 0.0, x2 = 0.0, x3 = 0.0, x4 = 0.0;
  double y1 = 0.0, y2 = 0.0, y3 = 0.0, y4 = 0.0;
};

struct ZFilter;

// Two sections multiplied into one fourth-order section:
//   y[n] = b0·x[n] + b1·x[n-1] + ... + b4·x[n-4] + fb1·y[n-1] + ... + fb4·y[n-4]
// The feedback coefficients are stored with the sign that makes them added. The table holds
// the recursion unrolled over groups of four samples (VecPrepareSection4); `dirty` says it is
// out of date. A pair lives in room its sections' owner lends them (ZFilterPairRooms), one for
// two neighbouring sections, since only the first of a pair uses one.
struct ZFilterPair {
  ZFilterPair() = default;
  // Rooms move when their owner's run grows: a copy keeps the product and builds its table
  // where it lies, never reading the old room's.
  ZFilterPair(const ZFilterPair& other) noexcept { *this = other; }
  ZFilterPair& operator=(const ZFilterPair& other) noexcept;

  double b0 = 0.0, b1 = 0.0, b2 = 0.0, b3 = 0.0, b4 = 0.0;
  double fb1 = 0.0, fb2 = 0.0, fb3 = 0.0, fb4 = 0.0;
  // Ahead of the table, in the room its alignment leaves.
  double* kernelTablePtr = nullptr;
  // The two sections it was computed from, and their revisions then: a room that neighbours
  // share holds the product of whichever combined last.
  const ZFilter* first = nullptr;
  const ZFilter* partner = nullptr;
  uint32_t sectionRevision = 0;
  uint32_t partnerRevision = 0;
  bool dirty = false;
  alignas(32) double kernelTable[48] = {};
};

// One recursive section in double precision, first or second order:
//   y[n] = b0·x[n] + b1·x[n-1] + b2·x[n-2] + fb1·y[n-1] + fb2·y[n-2]
// fb1 and fb2 are -a1/a0 and -a2/a0 of the design, so a one-pole low-pass has fb1 = p and
// b0 = 1 - p. The section holds only its design; each channel keeps a ZFilterState, so one
// section runs any number of channels. Designs run on the thread that owns the section.
struct ZFilter {
  enum Type : int32_t {
    Peak = 0,
    PeakAnalog = 1,
    LowShelf = 2,
    HighShelf = 3,
    LowPass = 4,
    HighPass = 5,
    OnePoleLowPass = 6,
    OnePoleHighPass = 7,
    BandPass = 8,
    Notch = 9,
    AllPass = 10,
    AllPass6 = 11,
    OnePoleLowPassZero = 12,
    OnePoleHighPassZero = 13,
    LowPass6 = 14,
    HighPass6 = 15,
  };

  ZFilter() = default;
  // A copy takes the design and the coefficients; its tables and pair are built afresh.
  ZFilter(const ZFilter& other);
  ZFilter& operator=(const ZFilter& other);
  ~ZFilter();

  // Designs the section. gain in dB (used by the peak and shelf types), frequency and
  // sampleRate in Hz; callers pass q > 0 and 0 < frequency < sampleRate / 2. Throws
  // "Invalid filter type." (code 2) for a type outside 0..15.
  void Setup(int32_t type, double gain, double frequency, double sampleRate, double q);

  // [audio thread] One sample through the section with its history s, in double precision;
  // the output is clamped to ±limit and the clamped value is what the history keeps.
  double TickClamped(ZFilterState& s, double x, double limit) const {
    double y = b0 * x + b1 * s.x1 + b2 * s.x2 + fb1 * s.y1 + fb2 * s.y2;
    y = y < -limit ? -limit : (y > limit ? limit : y);
    s.y2 = s.y1;
    s.x2 = s.x1;
    s.y1 = y;
    s.x1 = x;
    return y;
  }

  // Redesigns a second-order type (0-5, 8-10) for the amplitude factor A = 10^(gain/40),
  // keeping frequency and Q: cheap enough to run once per sample.
  void Design(double A);

  // The fourth-order section equal to this section followed by next, kept in the section's pair
  // room for that partner and recomputed when either section was redesigned since, or when the
  // room's other section used it. Its first creation for a partner clears both states (either
  // may be null), so a pair starts from silence. Needs a pair room.
  ZFilterPair* CombineWith(ZFilter& next, ZFilterState* state, ZFilterState* nextState);

  double gain = 0.0;
  double frequency = 0.0;
  double sampleRate = 0.0;
  double q = 0.0;
  double b0 = 0.0;
  double fb1 = 0.0;
  double b1 = 0.0;
  double fb2 = 0.0;
  double b2 = 0.0;
  // The small fields fill the room before the aligned tables: chains and graphs reserve
  // sections by the thousand.
  bool dirty = false;         // set by every design, cleared when the kernel table is rebuilt
  bool allowPairing = false;  // lets a cascade fuse this section with the next one
  bool paired = false;        // combined since the last copy
  uint32_t revision = 0;      // moves with every design
  int32_t type = Peak;
  double cosOmega = 0.0;
  double alpha = 0.0;
  double omega = 0.0;
  double* kernelTablePtr = nullptr;
  // Lent by the owner of the sections, so that pairing, which a type change can switch on during
  // a block, never allocates; an assigned design keeps the room it is assigned to.
  ZFilterPair* pairRoom = nullptr;
  alignas(32) double kernelTable[24] = {};

 private:
  void CopyDesign(const ZFilter& other);
};

// Whether a cascade of d sections (section(i) the i-th) runs as pairs: pairing asked for, the
// first section allowing it, and a pair room lent to every section that leads a pair. Without a
// room a cascade runs its sections one by one rather than pair into nothing.
template <typename SectionAt>
bool ZCascadeRunsPairs(SectionAt section, int32_t d, bool pair) noexcept {
  if (!pair || d < 2 || !section(0).allowPairing) return false;
  for (int32_t a = 0; a + 1 < d; a += 2) {
    if (section(a).pairRoom == nullptr) return false;
  }
  return true;
}

// The trapezoidal state-variable filter (the cheaper "fast" filters): a1..a3 are the
// integrator gains, m0..m2 the mix of input, band and low outputs.
struct ZStateVariableFilter {
  enum Type : int32_t { Bell = 0, LowPass = 1, HighPass = 2, BandPass = 3, Notch = 4 };

  // Same argument order as ZFilter::Setup; any other type is a pass-through.
  void Setup(int32_t type, double gain, double frequency, double sampleRate, double q);

  double a1 = 0.0, a2 = 0.0, a3 = 0.0;
  double m0 = 1.0, m1 = 0.0, m2 = 0.0;
};

// A state-variable filter's history on one channel: the last band and low outputs (w1, w2),
// the last input difference (w3) and the two integrator memories.
struct ZStateVariableFilterState {
  double w1 = 0.0, w2 = 0.0, w3 = 0.0, ic1 = 0.0, ic2 = 0.0;
};
