#pragma once

// The conversions of the note-to-frequency tool window: the frequency its edit field shows, the
// text for a key of its keyboard and for its octave buttons, and the key a frequency is nearest
// to. Note 69 sounds at the reference frequency.

#include <cstdint>

#include "core/ZString.h"

struct ZNoteToFrequency {
  static constexpr double kLowest = 1e-05;
  static constexpr double kHighest = 20000.0;

  // The number of the text (0 for an empty one), times 1000 when the text holds "kHz" in any
  // letter case, limited to kLowest .. kHighest.
  static double GetFrequency(const ZString& text);
  // 2^((key - 69) / 12) times the reference, with 4 decimals.
  static ZString KeyText(int32_t key, double reference);
  // The shown frequency doubled (up) or halved, with 4 decimals and not limited.
  static ZString OctaveText(const ZString& text, bool up);
  // The nearest key, halves to even, limited to 0 .. 127.
  static int32_t KeyFor(double frequency, double reference);
  // The note field's text for a pressed key: "60 (C4)".
  static ZString NoteText(int32_t note);
  // The note the field's text asks for: an optional '-', then the digits up to the first other
  // character (none gives 0), limited to 0 .. 127.
  static int32_t NoteFromText(const ZString& text);
};

// What an edit field keeps of its text, and its rule for a new one.
struct ZEditText {
  ZString text;
  int32_t caret = 0;
  int32_t selectionStart = 0;
  int32_t selectionAnchor = -1;  // -1: no selection
  uint8_t modified = 0;

  // What a change asks the field to do.
  struct Change {
    bool changed = false;     // the text was replaced: relayout and invalidate
    bool caretMoved = false;  // repaint for the caret
    bool selectionDropped = false;
  };
  // Replaces the text unless it equals the current one with accented Latin letters folded
  // (letter case counts); a changed text is marked modified, the caret is kept inside it and a
  // selection is dropped.
  Change SetText(const ZString& newText);
};
