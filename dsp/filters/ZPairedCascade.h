#pragma once
// ZPairedCascade: one channel's block through sections gathered one by one (from several
// bands, say), in pairs through the cascade kernel, a bounded run at a time. The states stay in
// the section form between blocks; a pair's go into the pair form only for its run, so a
// rebuild of the sections, or another channel, may pair them otherwise without a step. A short
// block runs its sections one by one: its pairs would cost more in crossings than they save; so
// does a pair with a section whose poles crowd z = 1, between the pairs of the others.
//
// [audio thread] Holds pointers only; lives for one block of one channel.

#include <cstdint>

#include "dsp/filters/ZFilter.h"

class ZPairedCascade {
 public:
  // in and out may be the same buffer.
  ZPairedCascade(const float* in, float* out, int32_t count) noexcept
      : from_(in), out_(out), count_(count) {}
  ZPairedCascade(const ZPairedCascade&) = delete;
  ZPairedCascade& operator=(const ZPairedCascade&) = delete;

  // The section follows those added before; a full run goes through at once.
  void Add(ZFilter& section, ZFilterState& state) noexcept;
  // The sections added since the last run; without any section at all, out is a copy of in.
  void Finish() noexcept;

 private:
  static constexpr int32_t kRun = 32;  // even: no pair straddles two runs

  void Run() noexcept;
  // Sections first .. last - 1 through the kernel, in pairs or one by one.
  void RunSpan(int32_t first, int32_t last, bool pairs) noexcept;

  const float* from_;
  float* out_;
  int32_t count_;
  bool ran_ = false;
  int32_t n_ = 0;
  ZFilter* sections_[kRun] = {};
  ZFilterState* states_[kRun] = {};
};
