#pragma once
// Ready-made and display variants of the numeric value family: exponents shown as powers of two,
// signed numbers, plain 0..1 numbers, pan positions and MIDI notes.

#include <cstdint>

#include "values/ZNumericValue.h"

// An exponent k, shown and typed as 2^k: typing n stores floor(log2 n), or 0 below 2.
class ZExponentValue : public ZIntValue {
 public:
  using ZIntValue::ZIntValue;

  ZString NormalizedToDisplayText(double n) const override;

 protected:
  ZString FormatValue(int32_t exponent) const override;
  bool ParseDisplayText(const ZString& text, int32_t& exponent) const override;
};

// A number with its sign always written ("{0;+.02}") and exact zero written "0"; the origin is
// the middle of the range.
class ZSignedValue : public ZNumericValue {
 public:
  ZSignedValue(const ZValueRef<double>& ref, double min, double max);

 protected:
  ZString FormatValue(double value) const override;
};

// A number of its own over 0..1, shown with two decimals.
class ZPlainValue : public ZNumericValue {
 public:
  ZPlainValue();
};

// An integer of its own over 0..1, shown with its sign.
class ZSignedIntValue : public ZIntValue {
 public:
  ZSignedIntValue();
};

// A pan position -1..1: "center", "25% right"; typed numbers are percent (negative: left).
class ZPanValue : public ZNumericValue {
 public:
  using ZNumericValue::ZNumericValue;

  ZString ValueToDisplayText() const override;

 protected:
  ZString FormatValue(double value) const override;
  bool ParseDisplayText(const ZString& text, double& value) const override;
};

// A MIDI note number with its name, "60 (C4)"; a negative number is "Off".
class ZNoteValue : public ZIntValue {
 public:
  using ZIntValue::ZIntValue;

  // "Off" outside 0..127.
  ZString StepToDisplayText(int32_t index) const override;

 protected:
  ZString FormatValue(int32_t note) const override;
  // "Off" reads as -1 (clamped into the range), "60 (C4)" by its number.
  bool ParseDisplayText(const ZString& text, int32_t& note) const override;
};
