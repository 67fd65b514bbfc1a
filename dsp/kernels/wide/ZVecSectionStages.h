#pragma once

// Written once for the wide builds and included inside a build's namespace by ZVecSections.h.
//
// A stage is one recursive section (second order, or a fourth-order pair) that takes a group of
// four inputs and returns its group of four outputs, keeping its history in lanes between
// groups (newest in lane 3). The block kernels run one stage over an array; the cascades run
// several stages group by group, so that the recursion of each stage overlaps the stages before
// and after it instead of waiting for a whole pass over the block.
//
// A group whose outputs leave ±100000 or are not numbers is run again sample by sample by the
// baseline recursion, which limits each output before the next one uses it and clears the
// history on a NaN; an unrolled group cannot do either, and the rerun keeps both rules exact.

template <int Lane>
inline __m256d SectionBroadcast(__m256d v) {
  return _mm256_permute4x64_pd(v, Lane * 0x55);
}

// The lanes of a vector that no recursion waits on, each broadcast from memory: a load port then
// does what a register broadcast takes a shuffle for. Where recursions run side by side the
// shuffles are what runs out first; a lone recursion waits on its chain, and the store would
// only lengthen it. The empty asm keeps the compiler from turning the loads back into shuffles.
template <bool kFromMemory>
class SectionLanes {
 public:
  explicit SectionLanes(__m256d v) {
    _mm256_store_pd(lanes_, v);
    asm("" : "+m"(lanes_));
  }
  template <int Lane>
  __m256d Broadcast() const {
    return _mm256_broadcast_sd(lanes_ + Lane);
  }

 private:
  alignas(32) double lanes_[4];
};

template <>
class SectionLanes<false> {
 public:
  explicit SectionLanes(__m256d v) : v_(v) {}
  template <int Lane>
  __m256d Broadcast() const {
    return SectionBroadcast<Lane>(v_);
  }

 private:
  __m256d v_;
};

// True when every lane lies within ±100000 (false for a NaN lane).
inline bool SectionGroupInRange(__m256d y) {
  const __m256d magnitude = _mm256_andnot_pd(_mm256_set1_pd(-0.0), y);
  return _mm256_movemask_pd(_mm256_cmp_pd(magnitude, _mm256_set1_pd(100000.0), _CMP_LE_OQ)) ==
         0xF;
}

inline double SectionLane(__m256d v, int lane) {
  alignas(32) double lanes[4];
  _mm256_store_pd(lanes, v);
  return lanes[lane];
}

// A stage's input and output history in lanes, newest in lane 3.
struct StageHistory {
  __m256d prevX, y;
};

inline StageHistory HistoryOf(const ZFilterState& s) {
  return {_mm256_set_pd(s.x1, s.x2, 0.0, 0.0), _mm256_set_pd(s.y1, s.y2, 0.0, 0.0)};
}
inline StageHistory HistoryOf(const ZFilterState4& s) {
  return {_mm256_set_pd(s.x1, s.x2, s.x3, s.x4), _mm256_set_pd(s.y1, s.y2, s.y3, s.y4)};
}
inline void StoreHistory(const StageHistory& h, ZFilterState& s) {
  s = {SectionLane(h.y, 3), SectionLane(h.prevX, 3), SectionLane(h.y, 2),
       SectionLane(h.prevX, 2)};
}
inline void StoreHistory(const StageHistory& h, ZFilterState4& s) {
  s = {SectionLane(h.prevX, 3), SectionLane(h.prevX, 2), SectionLane(h.prevX, 1),
       SectionLane(h.prevX, 0), SectionLane(h.y, 3),     SectionLane(h.y, 2),
       SectionLane(h.y, 1),     SectionLane(h.y, 0)};
}

inline void RecurseGroup(ZFilter* section, ZFilterState* s, double* group) {
  vec_baseline::VecBiquadDouble(section, s, group, group, 4);
}
inline void RecurseGroup(ZFilterPair* pair, ZFilterState4* s, double* group) {
  vec_baseline::VecFourthOrderSection(pair, s, group, 4);
}

struct StageGroup {
  __m256d out;
  StageHistory history;
};

// Takes and returns the lanes by value: a stage whose history had its address taken would keep
// it in memory on the common path too.
template <typename State, typename Record>
[[gnu::cold, gnu::noinline]] StageGroup RerunGroup(Record* record, __m256d x, __m256d prevX,
                                                   __m256d y) {
  alignas(32) double group[4];
  _mm256_store_pd(group, x);
  State s;
  StoreHistory(StageHistory{prevX, y}, s);
  RecurseGroup(record, &s, group);
  // A reset inside the group also cleared the input history.
  return {_mm256_load_pd(group), HistoryOf(s)};
}

// The same with the history as one struct, which is passed in memory.
template <typename State, typename Record>
[[gnu::cold, gnu::noinline]] StageGroup RerunGroup(Record* record, __m256d x, StageHistory h) {
  return RerunGroup<State>(record, x, h.prevX, h.y);
}

// The group's outputs and history when the outputs are all in range, else the group run again
// sample by sample. Nothing here takes an address, so the history can stay in registers.
// kHistoryInRegisters passes the rerun the history's two vectors, which travel in registers, so
// that a lone stage keeps its history there between groups and its recursion makes no round
// trip through memory. Passes of several stages pass the struct: their histories then stay in
// memory, which costs less than the spills of keeping them all in registers.
template <typename State, bool kHistoryInRegisters, typename Record>
[[gnu::always_inline]] inline StageGroup KeepOrRerun(Record* record, __m256d out, __m256d x,
                                                     StageHistory h) {
  if (SectionGroupInRange(out)) {
    return {out, {x, out}};
  }
  // Taken apart here: the call returns through memory, and a result that both ways shared
  // would keep the common way's history there too.
  StageGroup rerun;
  if constexpr (kHistoryInRegisters) {
    rerun = RerunGroup<State>(record, x, h.prevX, h.y);
  } else {
    rerun = RerunGroup<State>(record, x, h);
  }
  return {rerun.out, {rerun.history.prevX, rerun.history.y}};
}

// y[n+k] = t[k]·y2 + t[4+k]·y1 + Σ_j t[8+4j+k]·w[n+j], with w the feed-forward part. The
// section's table is rebuilt first when its design changed.
class SectionStage {
 public:
  SectionStage() = default;
  SectionStage(ZFilter* section, const ZFilterState& s)
      : section_(section), t_(Prepared(section)), h_(HistoryOf(s)) {}

  void Store(ZFilterState& s) const { StoreHistory(h_, s); }
  StageHistory& History() { return h_; }

  __m256d Step(__m256d x) { return Step(x, h_); }

  // The same with the history held by the caller (a pass keeps its stages' histories in an
  // array of its own, which stays in registers more readily than the whole stages).
  // kSideBySide: other recursions run in the same steps (see SectionLanes).
  template <bool kHistoryInRegisters = false, bool kSideBySide = false>
  [[gnu::always_inline]] __m256d Step(__m256d x, StageHistory& h) const {
    const __m256d xm2 = _mm256_permute2f128_pd(h.prevX, x, 0x21);  // x[n-2 .. n+1]
    const __m256d xm1 = _mm256_shuffle_pd(xm2, x, 0x5);           // x[n-1 .. n+2]
    // The coefficients are read afresh each group: as members they would make the stage too
    // large for its history to stay in registers during a pass.
    const __m256d w = _mm256_fmadd_pd(
        _mm256_broadcast_sd(&section_->b2), xm2,
        _mm256_fmadd_pd(_mm256_broadcast_sd(&section_->b1), xm1,
                        _mm256_mul_pd(_mm256_broadcast_sd(&section_->b0), x)));
    // The feed-forward terms and the output history in separate sums, so that this stage's
    // last outputs reach the next group through two steps only.
    const SectionLanes<kSideBySide> lanes(w);
    const __m256d early =
        _mm256_fmadd_pd(_mm256_load_pd(t_ + 12), lanes.template Broadcast<1>(),
                        _mm256_mul_pd(_mm256_load_pd(t_ + 8), lanes.template Broadcast<0>()));
    const __m256d late =
        _mm256_fmadd_pd(_mm256_load_pd(t_ + 20), lanes.template Broadcast<3>(),
                        _mm256_mul_pd(_mm256_load_pd(t_ + 16), lanes.template Broadcast<2>()));
    const __m256d past =
        _mm256_fmadd_pd(_mm256_load_pd(t_ + 4), SectionBroadcast<3>(h.y),
                        _mm256_mul_pd(_mm256_load_pd(t_), SectionBroadcast<2>(h.y)));
    const __m256d acc = _mm256_add_pd(_mm256_add_pd(early, late), past);
    const StageGroup kept = KeepOrRerun<ZFilterState, kHistoryInRegisters>(section_, acc, x, h);
    h = kept.history;
    return kept.out;
  }

 private:
  static const double* Prepared(ZFilter* section) {
    if (!section->kernelTablePtr || section->dirty) {
      ::VecPrepareSection(section);  // through the slot, so the level picks the builder
    }
    return section->kernelTablePtr;
  }

  ZFilter* section_ = nullptr;
  const double* t_ = nullptr;
  StageHistory h_{};
};

// Vector j of the table weighs input j of (x1..x4, x[n..n+3], y1..y4) in the four outputs; the
// history terms are the previous group's lanes, newest (lane 3) first.
class PairStage {
 public:
  PairStage() = default;
  PairStage(ZFilterPair* pair, const ZFilterState4& s)
      : pair_(pair), t_(Prepared(pair)), h_(HistoryOf(s)) {}

  void Store(ZFilterState4& s) const { StoreHistory(h_, s); }
  StageHistory& History() { return h_; }

  __m256d Step(__m256d x) { return Step(x, h_); }

  template <bool kHistoryInRegisters = false>
  [[gnu::always_inline]] __m256d Step(__m256d x, StageHistory& h) const {
    // Four partial sums: the group's own inputs in two, the history in two, so that neither the
    // stage before (through x) nor this stage's last outputs (through y) wait on a long chain.
    const double* t = t_;
    const __m256d inLow = _mm256_fmadd_pd(_mm256_load_pd(t + 20), SectionBroadcast<1>(x),
                                          _mm256_mul_pd(_mm256_load_pd(t + 16),
                                                        SectionBroadcast<0>(x)));
    const __m256d inHigh = _mm256_fmadd_pd(_mm256_load_pd(t + 28), SectionBroadcast<3>(x),
                                           _mm256_mul_pd(_mm256_load_pd(t + 24),
                                                         SectionBroadcast<2>(x)));
    __m256d past = _mm256_mul_pd(_mm256_load_pd(t), SectionBroadcast<3>(h.prevX));
    past = _mm256_fmadd_pd(_mm256_load_pd(t + 4), SectionBroadcast<2>(h.prevX), past);
    past = _mm256_fmadd_pd(_mm256_load_pd(t + 8), SectionBroadcast<1>(h.prevX), past);
    past = _mm256_fmadd_pd(_mm256_load_pd(t + 12), SectionBroadcast<0>(h.prevX), past);
    const __m256d recent = _mm256_fmadd_pd(
        _mm256_load_pd(t + 36), SectionBroadcast<2>(h.y),
        _mm256_fmadd_pd(_mm256_load_pd(t + 32), SectionBroadcast<3>(h.y), past));
    const __m256d older =
        _mm256_fmadd_pd(_mm256_load_pd(t + 44), SectionBroadcast<0>(h.y),
                        _mm256_mul_pd(_mm256_load_pd(t + 40), SectionBroadcast<1>(h.y)));
    const __m256d out =
        _mm256_add_pd(_mm256_add_pd(inLow, inHigh), _mm256_add_pd(recent, older));
    const StageGroup kept = KeepOrRerun<ZFilterState4, kHistoryInRegisters>(pair_, out, x, h);
    h = kept.history;
    return kept.out;
  }

 private:
  static const double* Prepared(ZFilterPair* pair) {
    if (!pair->kernelTablePtr || pair->dirty) {
      ::VecPrepareSection4(pair);
    }
    return pair->kernelTablePtr;
  }

  ZFilterPair* pair_ = nullptr;
  const double* t_ = nullptr;
  StageHistory h_{};
};
