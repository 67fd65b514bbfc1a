#include "core/ZValueTexts.h"

#include <cmath>
#include <utility>

#include "core/ZStringFormatter.h"

namespace {

constexpr const char* kNoteNames[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                        "F#", "G",  "G#", "A",  "A#", "B"};
// U+00B0, one Latin-1 byte.
constexpr char kDegree[] = "\xB0";

// Rounded to the nearest integer, ties to even; saturates, and NaN gives 0.
int64_t RoundToInteger(double value) {
  if (!(value == value)) return 0;
  if (value >= 9.2e18) return INT64_MAX;
  if (value <= -9.2e18) return INT64_MIN;
  return static_cast<int64_t>(std::nearbyint(value));
}

ZString Integer(double value) { return ZString::FromInteger(RoundToInteger(value), 10, 0, u' '); }

ZString Decimals(double value, int8_t decimals) { return ZString::FromDouble(value, decimals); }

// Whether the number as written with that many decimals stays below the bound: a tier of a
// text is chosen by what it shows, so that the text read back lands in the same tier. The
// written number goes to shown, for the tier that takes it.
bool ShownBelow(double value, int8_t decimals, double bound, ZString* shown = nullptr) {
  ZString text = Decimals(value, decimals);
  const bool below = std::fabs(text.ToNumber()) < bound;
  if (shown != nullptr) *shown = std::move(text);
  return below;
}

ZString WithUnit(ZString number, const ZString& unit) {
  number.Append(unit);
  return number;
}

// Percents take two decimals where these show a magnitude below 1, else one. No magnitude of 1
// or more is written below 1.00, so only smaller ones are written to be read back.
bool PercentShownNarrow(double percent, ZString* shown = nullptr) {
  return !(std::fabs(percent) >= 1.0) && ShownBelow(percent, 2, 1.0, shown);
}

double GainDecibels(double gain) { return std::log(gain) * 8.685889638065037; }

ZString DecibelNumber(double decibels) {
  ZString shown;
  return ShownBelow(decibels, 2, 10.0, &shown) ? shown : Decimals(decibels, 1);
}

// The fractional note number of a frequency, 69 + 12 log2(f / 440).
double NoteNumber(double hertz) {
  return std::log(hertz * 0.0022727272727272726) * 17.31234049066756 + 69.0;
}

// A note counted from 100 octaves below MIDI note 0 (k >= 0): its name and its octave.
struct Note {
  ZString name;
  int64_t octave;
};
Note NoteOf(int64_t k) { return {ZString::FromCString(kNoteNames[k % 12]), k / 12 - 101}; }

// The nearest note and the deviation in cents, when the frequency has a note.
bool NearestNote(double hertz, Note& note, int64_t& cents) {
  if (!(hertz > 0.0)) return false;
  const double u = NoteNumber(hertz) + 1200.0;
  if (!std::isfinite(u)) return false;
  const int64_t k = RoundToInteger(u);
  if (k < 0) return false;
  note = NoteOf(k);
  cents = RoundToInteger((u - static_cast<double>(k)) * 100.0);
  return true;
}

bool ContainsKilohertz(const ZString& text) {
  auto lower = [](char16_t unit) { return unit >= u'A' && unit <= u'Z' ? unit + 32 : unit; };
  const ZString pattern = "khz";
  const int32_t length = text.Length();
  for (int32_t i = 0; i + 3 <= length; ++i) {
    if (lower(text[i]) == pattern[0] && lower(text[i + 1]) == pattern[1] &&
        lower(text[i + 2]) == pattern[2])
      return true;
  }
  return false;
}

}  // namespace

ZString FormatTimeMs(double seconds) {
  const double ms = seconds * 1000.0;
  ZString shown;
  if (!(std::fabs(seconds) >= 1e-10) || ShownBelow(ms, 3, 0.0005)) return "0 ms";
  if (ShownBelow(ms, 3, 0.1, &shown)) return WithUnit(shown, " ms");
  if (ShownBelow(ms, 2, 1.0, &shown)) return WithUnit(shown, " ms");
  if (ShownBelow(ms, 1, 10.0, &shown)) return WithUnit(shown, " ms");
  return WithUnit(Integer(ms), " ms");
}

ZString FormatSecondsLabel(int32_t milliseconds, bool preferMilliseconds) {
  if (milliseconds == 0) return "0 s";
  const int64_t n = milliseconds;
  const int64_t remainder = n % 1000;
  if (preferMilliseconds && remainder != 0)
    return WithUnit(ZString::FromInteger(n, 10, 0, u' '), "ms");
  ZString text = ZString::FromInteger(n / 1000, 10, 0, u' ');
  if (remainder == 0) return WithUnit(text, " s");
  if (n < 0 && n / 1000 == 0) text = "-0";
  // The remainder's three digits without trailing zeros.
  int64_t digits = remainder < 0 ? -remainder : remainder;
  int8_t width = 3;
  while (digits % 10 == 0) {
    digits /= 10;
    --width;
  }
  text.Append(ZString(","));
  text.Append(ZString::FromInteger(digits, 10, width, u'0'));
  return text;
}

ZString FormatPercent(double fraction) {
  const double percent = fraction * 100.0;
  ZString number;
  if (!PercentShownNarrow(percent, &number)) number = Decimals(percent, 1);
  return WithUnit(std::move(number), "%");
}

ZString FormatPercentSigned(double fraction) {
  const double percent = fraction * 100.0;
  const ZString format = PercentShownNarrow(percent) ? ZString("{0+.2}%") : ZString("{0+.1}%");
  return ZStringFormatter(format).AppendDouble(percent).GetOutput();
}

ZString FormatGainDb(double gain) {
  if (!(gain >= 1e-10)) return "silence";
  return WithUnit(DecibelNumber(GainDecibels(gain)), " dB");
}

ZString FormatGainDbValue(double gain) {
  if (!(gain >= 1e-10)) return "-inf";
  return DecibelNumber(GainDecibels(gain));
}

ZString FormatFrequency(double hertz) {
  ZString shown;
  if (!(std::fabs(hertz) >= 9.9999e-6) || ShownBelow(hertz, 4, 0.00005)) return "0 Hz";
  if (ShownBelow(hertz, 4, 1.0, &shown)) return WithUnit(shown, " Hz");
  if (ShownBelow(hertz, 3, 10.0, &shown)) return WithUnit(shown, " Hz");
  if (ShownBelow(hertz, 2, 100.0, &shown)) return WithUnit(shown, " Hz");
  if (ShownBelow(hertz, 1, 1000.0, &shown)) return WithUnit(shown, " Hz");
  if (std::fabs(static_cast<double>(RoundToInteger(hertz))) < 10000.0)
    return WithUnit(Integer(hertz), " Hz");
  return WithUnit(Decimals(hertz / 1000.0, 1), " kHz");
}

double ParseFrequencyText(const ZString& text) {
  const double value = text.ToNumber();
  return ContainsKilohertz(text) ? value * 1000.0 : value;
}

ZString NoteNameFromMidi(int32_t note) {
  // Floored, so that a negative note names its octave too.
  int64_t octave = note / 12;
  int32_t index = note % 12;
  if (index < 0) {
    index += 12;
    --octave;
  }
  return WithUnit(ZString::FromCString(kNoteNames[index]),
                  ZString::FromInteger(octave - 1, 10, 0, u' '));
}

ZString NoteNameFromFrequency(double hertz) {
  if (!(hertz > 0.0)) return ZString();
  const double t = NoteNumber(hertz);
  if (!std::isfinite(t)) return ZString();
  const int64_t n = RoundToInteger(t);
  if (n < -1200) return ZString();
  const Note note = NoteOf(n + 1200);
  return WithUnit(note.name, ZString::FromInteger(note.octave, 10, 0, u' '));
}

ZString FormatCents(double hertz) {
  Note note;
  int64_t cents = 0;
  if (!NearestNote(hertz, note, cents)) return ZString();
  return ZStringFormatter("{0+} cents").AppendInt(cents).GetOutput();
}

ZString NoteNameWithCents(double hertz) {
  Note note;
  int64_t cents = 0;
  if (!NearestNote(hertz, note, cents)) return ZString();
  return ZStringFormatter("{0}{1} ({2+} cents)")
      .AppendString(note.name)
      .AppendInt(note.octave)
      .AppendInt(cents)
      .GetOutput();
}

ZString FormatPan(double position) {
  // Only a true centre reads so: a position a hair off it is "0% right" or "0% left".
  if (!(std::fabs(position) >= 1e-10)) return "center";
  return WithUnit(Integer(std::fabs(position) * 100.0),
                  position > 0.0 ? ZString("% right") : ZString("% left"));
}

ZString FormatPhase(double phase) {
  if (!(std::fabs(phase) >= 1e-10) ||
      (RoundToInteger(360.0 * phase) == 0 && ShownBelow(phase * 100.0, 1, 0.05)))
    return "0\xB0 (0%)";
  return ZStringFormatter("{0}{1} ({2.1}%)")
      .AppendString(Integer(360.0 * phase))
      .AppendString(kDegree)
      .AppendDouble(phase * 100.0)
      .GetOutput();
}
