#pragma once
// ZEqFilterChain: one equaliser band realised as a cascade of second-order sections, and the
// designer that fills it from a band description (design case, gain in dB, frequency, rate, Q,
// Q position n in 0..1 and order). Every section of a gain-dependent type carries a weight w:
// at run time the band's momentary dynamic gain g (dB) gives the section A = 10^(w·g/40); a
// weight of exactly 0 reuses the A of the section before, so sections that share one gain
// compute it once.
//
// A chain reuses its storage across designs: it allocates only when a design needs more sections
// than any design before it, and never after ReserveSections. Designs run on the thread that owns
// the chain.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dsp/filters/ZFilter.h"
#include "dsp/filters/ZFilterPairRooms.h"

// What a band's shape asks of the designer. Band types select a case through EqDesignCaseOf;
// 8, 9 and 10 are selected by no band type.
struct EqDesignCase {
  enum : int32_t {
    Peak = 0,
    PeakAnalog = 1,
    BandShelfHO = 2,
    BandShelfOrderHO = 3,
    LowShelfHO = 4,
    HighShelfHO = 5,
    LowSlope = 6,
    HighSlope = 7,
    LowShelf = 11,
    HighShelf = 12,
    LowPass = 13,
    HighPass = 14,
    BandPass = 15,
    Notch = 16,
    AllPass = 17,
  };
  // Cases whose sound does not depend on the band gain (with the bits of 8..10).
  static constexpr uint32_t kGainFreeMask = 0x3E700;
  // Cases in which the band's Q position is used as a Q; in the others it sets steepness or width.
  static constexpr uint32_t kQMask = 0x3F8C3;
};

// The design case of band type 0..14; Peak for any other value.
int32_t EqDesignCaseOf(int32_t bandType) noexcept;
bool EqCaseIsGainFree(int32_t designCase) noexcept;
bool EqCaseUsesQ(int32_t designCase) noexcept;
// Whether a ZFilter type (0..11) follows a gain, and so reads its weight.
bool EqTypeDependsOnGain(int32_t filterType) noexcept;
// Q = 20 - 19.95·n^(1/4) for the Q position n.
double EqQOfPosition(double qPosition) noexcept;

class ZEqStateRow;
class ZPairedCascade;

class ZEqFilterChain {
 public:
  // Butterworth cascades of order 2(k+1) for the order index k = 0..kMaxOrderIndex.
  static constexpr int32_t kMaxOrderIndex = 9;
  // Rescales that bring a slope's level at its reference frequency to the gain.
  static constexpr int32_t kSlopeMatchSteps = 6;
  // Most sections a design holds: a band shelf's two fractional-order cascades, each the two
  // longest neighbouring Butterworth cascades. Octave shelves of a slope stay below it at any
  // rate up to far beyond what hosts run.
  static constexpr int32_t kMaxSections = 2 * (2 * kMaxOrderIndex + 1);
  // Most sections an isolation design holds: its sides follow no gain, so a band shelf's two
  // edges take one Butterworth cascade each.
  static constexpr int32_t kMaxIsolationSections = 2 * (kMaxOrderIndex + 1);
  // Q_i of the cascade of order index k, i = 0..k, most resonant first.
  static double ButterworthQ(int32_t orderIndex, int32_t section) noexcept;

  ZEqFilterChain() = default;
  // Copies the design case, the sections in use and their weights.
  ZEqFilterChain(const ZEqFilterChain& other);
  ZEqFilterChain& operator=(const ZEqFilterChain& other);
  ZEqFilterChain(ZEqFilterChain&&) noexcept = default;
  ZEqFilterChain& operator=(ZEqFilterChain&&) noexcept = default;

  // Builds the sections of the case. Orders outside what the cascades hold are clamped into
  // them. Throws ZException "Complex division by zero." when a slope's reference level cannot be
  // evaluated; the chain is then half-built, so callers that must keep a working design design a
  // spare chain and swap it in.
  void Design(int32_t designCase, double gain, double frequency, double sampleRate, double q,
              double qPosition, double order);
  // The filter that isolates the band's frequency region: for its level detector, or (listening)
  // what the band contributes to the sound.
  void DesignIsolation(int32_t designCase, double gain, double frequency, double sampleRate,
                       double q, double qPosition, double order, bool forListening);

  // Appends one section set up with (type, gain, frequency, rate, q) and the weight.
  void AddSection(int32_t type, double gain, double frequency, double sampleRate, double q,
                  double weight);
  // The k+1 sections of a Butterworth cascade at one frequency; a gain-dependent type shares
  // the gain out evenly and weights only its first section.
  void AddButterworth(int32_t type, double gain, double frequency, double sampleRate,
                      int32_t orderIndex, double weight);
  // As AddButterworth, but the first section's Q is scaled by q and every section keeps the gain.
  void AddButterworthResonant(int32_t type, double gain, double frequency, double sampleRate,
                              double q, int32_t orderIndex, double weight);
  // A cascade of fractional order: gain-dependent types cross-fade two neighbouring orders in dB;
  // below order 1 a single section whose Q runs from 0.38 towards 1/√2.
  void AddButterworthOrder(int32_t type, double gain, double frequency, double sampleRate,
                           double order, double weight);
  // Replaces the sections by up to count shelves an octave apart from startFrequency, stopping
  // below half the rate; only the first carries the weight.
  void SetOctaveShelves(int32_t type, double gain, double weight, double startFrequency,
                        double sampleRate, int32_t count);

  // The cascade's level in dB at frequency. Throws ZException "Complex division by zero." when a
  // section's denominator vanishes there.
  double LevelAt(double frequency) const;

  // [set-up] Room for count sections (kMaxSections for any design, kMaxIsolationSections for a
  // chain that only holds isolation designs), so that designs on the audio thread allocate
  // nothing.
  void ReserveSections(int32_t count = kMaxSections);
  // Frees every section and weight.
  void Clear() noexcept;

  // [audio thread] The chain's sections from src to dst (then in place on dst), with the soft
  // clip of the analog colouring when analog >= 1e-8. states holds one state per section: it is
  // refitted (zeroed) when it belongs to another section count.
  void ProcessStatic(ZEqStateRow& states, const float* src, float* dst, int32_t n,
                     double analog);
  // [audio thread] The chain's sections, without the analog colouring, onto a cascade that
  // runs them in pairs (with those of other chains); states is refitted as above.
  void AddTo(ZEqStateRow& states, ZPairedCascade& cascade);
  // [audio thread] The chain over channels at once, its gain-dependent sections redesigned per
  // sample for the gain curve G (dB): A = 10^(w·G/40) goes through the buffer A (n floats);
  // section outputs are clamped to ±100000. states[c] is channel c's state row.
  void ProcessDynamic(ZEqStateRow* const* states, const float* const* src, float* const* dst,
                      int32_t n, int32_t channels, const float* G, float* A, double analog);

  int32_t DesignCase = 0;
  // The constructed sections; the first SectionCount are in use, in processing order.
  std::vector<ZFilter> Sections;
  int32_t SectionCount = 0;
  // One per constructed section.
  std::vector<double> Weights;

 private:
  void Restart(int32_t designCase) noexcept;
  // The next section slot, constructed zeroed when the chain has never held that many.
  ZFilter& NextSection(double weight);
  // Room for count sections and their pair rooms.
  void ReserveRoom(size_t count);
  void DesignLowSlope(double gain, double frequency, double sampleRate);
  void DesignHighSlope(double gain, double frequency, double sampleRate);
  // Rescales the slope's shelves until the chain's level at reference is the gain.
  void MatchSlopeLevel(int32_t type, double gain, double weight, double startFrequency,
                       double sampleRate, int32_t count, double reference);
  // Turns the first section's numerator into that of H - 1: only the band's own contribution.
  void SubtractPassThrough() noexcept;
  void ScaleFirstNumerator(double factor) noexcept;

  // Lent to the constructed sections; moves with them.
  ZFilterPairRooms pairRooms_;
};
