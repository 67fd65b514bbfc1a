#pragma once
// The short texts that parameters, graph scales, meters and editors show for physical
// quantities. Each fixes its unit word, thresholds and decimals, so that every display of the
// same quantity reads the same. Numbers are written with a decimal point whatever the locale;
// "p decimals" is ZString::FromDouble with p, "integer" the value rounded to the nearest
// integer (ties to even). Constant texts ("0 ms", "silence", "center" ...) are literals the
// result points at without a copy.

#include <cstdint>

#include "core/ZString.h"

// Seconds shown in milliseconds: "0 ms" below 1e-10 s, then 3, 2 or 1 decimals below 0.1 ms,
// 1 ms and 10 ms, and an integer from 10 ms on ("2500 ms").
ZString FormatTimeMs(double seconds);
// Time-axis labels from milliseconds: "0 s", "2 s", "1,5" (seconds with a decimal comma and no
// unit), or with preferMilliseconds "1500ms" for a value that is not whole seconds.
ZString FormatSecondsLabel(int32_t milliseconds, bool preferMilliseconds);
// A fraction as percent: "50.0%", "0.50%" below 1 %; the signed form writes "+" for values
// above 1e-10.
ZString FormatPercent(double fraction);
ZString FormatPercentSigned(double fraction);
// A linear gain in dB: "-6.02 dB", "-20.0 dB" (1 decimal from 10 dB on), "silence" below 1e-10
// or for a value that is not a number; the Value form is the number alone, or "-inf".
ZString FormatGainDb(double gain);
ZString FormatGainDbValue(double gain);
// "440.0 Hz", "1000 Hz", "12.3 kHz", "0.5000 Hz", "0 Hz": fewer decimals for each power of ten.
ZString FormatFrequency(double hertz);
// The number the text starts with, times 1000 when the text says "kHz" in any case.
double ParseFrequencyText(const ZString& text);

// Note names use sharps only, with the octave of A4 = 440 Hz = MIDI note 69: "C4", "A#3".
ZString NoteNameFromMidi(int32_t note);
// The nearest equal-tempered note; empty for a frequency that has none (0 or below, or more
// than 100 octaves down).
ZString NoteNameFromFrequency(double hertz);
// Deviation from the nearest note: "+20 cents", "-7 cents", "0 cents"; empty where there is no
// note.
ZString FormatCents(double hertz);
// "A4 (+20 cents)"; empty where there is no note.
ZString NoteNameWithCents(double hertz);

// "center", "25% right", "100% left".
ZString FormatPan(double position);
// A phase as a fraction of a cycle: "90° (25.0%)", "0° (0%)".
ZString FormatPhase(double phase);
