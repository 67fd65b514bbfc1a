#pragma once
// What one voice keeps for its modulation from block to block: its 48-bit random generator, its
// record of each modulation source (the source's block and data) and its pool of analog drift
// paths. Each drift evaluation of a block takes the next path of the
// pool, so a parameter follows one continuous path as long as the voice's evaluations come in
// the same order every block and the owner rewinds the pool at each block's start.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// One drift path: four points of a Catmull-Rom spline (each 0..1) and the position between the
// second and the third (0..1).
struct ZDriftState {
  std::array<float, 4> Points{};
  double Phase = 0.0;
};

class ZModulationVoice {
 public:
  // Paths a voice holds before it shares its last one.
  static constexpr int32_t kDefaultDriftCapacity = 64;

  explicit ZModulationVoice(uint64_t seed, int32_t driftCapacity = kDefaultDriftCapacity);

  // The longest block a source renders into a record.
  static constexpr int32_t kSourceBlockLength = 2048;

  // The voice's view of one source.
  struct SourceRecord {
    // kSourceBlockLength floats, made on the main thread.
    std::unique_ptr<float[]> Block;
    // The length of the block rendered in this block, 0 before.
    int32_t Rendered = 0;
    // The source is active for this voice.
    bool Active = true;
    // The voice's own data for the source, handed to it when HasData is set.
    bool HasData = false;
    void* Data = nullptr;
  };

  // [main thread] One record for each of count sources.
  void PrepareSources(int32_t count);
  int32_t GetSourceCount() const { return static_cast<int32_t>(sources_.size()); }
  SourceRecord& GetSource(int32_t index) { return sources_[static_cast<size_t>(index)]; }
  // [audio thread] A new block: every source renders anew and the drift paths are handed out
  // again from the first.
  void StartBlock();

  // [main thread] Room for capacity paths; the audio thread never grows the pool.
  void ReserveDrift(int32_t capacity);
  // [audio thread] The next block hands out the paths again from the first.
  void RewindDrift() { nextDrift_ = 0; }
  // [audio thread] One step of the generator: seed = seed * 25214903917 + 11 mod 2^48, and its
  // bits 16..47 divided by 2^32 - 1, a value in 0..1.
  double NextRandom();
  // [audio thread] The pool's next path; a new one starts at phase 0 with four fresh random
  // points. When the pool is full every further draw of the block shares its last path.
  ZDriftState& NextDriftState();

  uint64_t GetSeed() const { return seed_; }
  int32_t GetDriftCount() const { return static_cast<int32_t>(drift_.size()); }

 private:
  uint64_t seed_;
  std::vector<SourceRecord> sources_;
  std::vector<ZDriftState> drift_;
  int32_t nextDrift_ = 0;
};
