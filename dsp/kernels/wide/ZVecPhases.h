#pragma once

// The 32-bit phases of the table oscillators: conversion from a phase in periods, back to a
// position, and the point index and fraction of a phase. Included inside a wide build's namespace.

namespace {

// A 32-bit phase: one period is the whole range. Only the fractional part of a phase in periods
// counts, truncated in double precision so that any magnitude converts; the low 32 bits of the
// 64-bit truncation of f·4294967295 wrap a negative fraction into the period.
uint32_t ToPhase(double s) {
  const double f = s - __builtin_trunc(s);
  return static_cast<uint32_t>(TruncToInt64(f * 4294967295.0));
}

// P·(2^-32 + 2^-64), that is P/4294967295, in double; and the single-precision form of P that
// the kernels return between blocks.
constexpr double kPhaseScale = 2.3283064370807974e-10;
double PositionOf(uint32_t p) { return p * kPhaseScale; }
double SingleForm(uint32_t p) { return static_cast<float>(p) * 2.3283064e-10f; }

int32_t IndexOf(uint32_t p) { return static_cast<int32_t>(p >> 19); }
float FractionOf(uint32_t p) { return static_cast<float>(p & 0x7FFFF) * (1.0f / 524288.0f); }

}  // namespace
