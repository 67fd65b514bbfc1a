#pragma once
// Readers of the texts that parameters and values show. The rule: a class's own reader runs
// first and takes every text the class displays (numbers with their unit word, "silence",
// "center", "Off", "Infinity", ...); only a text that no reader takes goes to the formula
// evaluator. A displayed text therefore never goes through the evaluator, and words that the
// evaluator would read as 0 cannot stand in for a value.

#include "core/ZString.h"

// The number a text starts with, taken only when the rest is a unit word: blanks and units
// that are neither digits nor operators ("-6.02 dB", "50.0%", "12.3 kHz", "inf"). "1+2" and
// "2 : 1" are not plain numbers.
bool ReadPlainNumber(const ZString& text, double& value);

// Whole-text comparison with blanks around the text and ASCII case ignored.
bool IsTextNoCase(const ZString& text, const ZString& word);

// A level in dB: "silence" and "-inf" (with or without the unit) read as minus infinity.
bool ReadDecibelText(const ZString& text, double& decibels);

// A frequency in Hz: a typed number, with "Hz" or "kHz" (times 1000) after it.
bool ReadFrequencyText(const ZString& text, double& hertz);

// A pan position from -1 (left) to 1 (right): "center", "25% right", "100% left", or a typed
// number in percent (negative to the left).
bool ReadPanText(const ZString& text, double& position);

// A switch: "On" and "Off", or a typed number (0 is off, any other number on).
bool ReadOnOffText(const ZString& text, bool& on);

// The two amounts of a "x% wet, y% dry" text as fractions; false for any other text.
bool ReadWetDryText(const ZString& text, double& wet, double& dry);

// A phase as a fraction of a turn: the shown "90° (25.0%)" (the fraction that both numbers
// allow, nearest the percent), a number in percent ("25%"), or a typed number in degrees.
bool ReadPhaseText(const ZString& text, double& phase);
