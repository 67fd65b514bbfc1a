#include "gui/ZNoteToFrequency.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/ZValueTexts.h"

double ZNoteToFrequency::GetFrequency(const ZString& text) {
  double f = text.IsEmpty() ? 0.0 : text.ToNumber();
  if (text.FindNoCase(ZString("kHz"), 0) >= 0) f *= 1000.0;
  // NaN fails both comparisons and comes out as the lowest frequency.
  if (!(f <= kHighest)) f = std::isnan(f) ? kLowest : kHighest;
  if (!(f >= kLowest)) f = kLowest;
  return f;
}

ZString ZNoteToFrequency::KeyText(int32_t key, double reference) {
  return ZString::FromDouble(std::pow(2.0, (key - 69) / 12.0) * reference, 4);
}

ZString ZNoteToFrequency::OctaveText(const ZString& text, bool up) {
  return ZString::FromDouble(GetFrequency(text) * (up ? 2.0 : 0.5), 4);
}

int32_t ZNoteToFrequency::KeyFor(double frequency, double reference) {
  const double n = std::log(frequency / reference) * 17.31234049066756 + 69.0;
  if (!std::isfinite(n)) return n > 0 ? 127 : 0;
  // The default rounding mode takes halves to even.
  return static_cast<int32_t>(std::clamp(std::nearbyint(n), 0.0, 127.0));
}

ZString ZNoteToFrequency::NoteText(int32_t note) {
  ZString text = ZString::FromInteger(note, 10, 0, u' ');
  text.Append(ZString(" ("));
  text.Append(NoteNameFromMidi(note));
  text.Append(u')');
  return text;
}

int32_t ZNoteToFrequency::NoteFromText(const ZString& text) {
  int32_t i = 0;
  const bool negative = text.Length() > 0 && text[0] == u'-';
  if (negative) ++i;
  int64_t number = 0;
  // Saturating past the range keeps a long run of digits from overflowing.
  for (; i < text.Length() && text[i] >= u'0' && text[i] <= u'9'; ++i)
    number = std::min<int64_t>(number * 10 + (text[i] - u'0'), 1000);
  if (negative) number = -number;
  return static_cast<int32_t>(std::clamp<int64_t>(number, 0, 127));
}

ZEditText::Change ZEditText::SetText(const ZString& newText) {
  Change change;
  if (text.Length() == newText.Length() &&
      text.CompareNoAccent(0, newText, 0, INT_MAX) == 0) {
    return change;
  }
  text = newText;
  modified = 1;
  change.changed = true;
  const int32_t limited = std::min(caret, text.Length());
  change.caretMoved = limited != caret;
  caret = limited;
  if (selectionAnchor != -1) {
    selectionAnchor = -1;
    change.selectionDropped = true;
  }
  selectionStart = caret;
  return change;
}
