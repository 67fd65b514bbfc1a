#pragma once

// The entry panels of the text-entry dialog of a value: they only write text into the dialog's
// text field, which the dialog reads as usual when the user confirms.
// - ZNoteToFrequencyPanel: a piano that writes the frequency of the clicked key (4 decimals) at
//   the tuning of A4 (400 .. 480 Hz), with octave buttons.
// - ZTempoSyncPanel: 39 note lengths written in milliseconds at the host tempo, and a tap button
//   that writes the average interval between taps.
// - ZNotePanel: a piano that writes the note number and name, and follows the number typed.
// Each is named "NoteToFrequency", is a child of the dialog's panel area and belongs to it.
//
// Threads: [main thread] everything; the host tempo is read from the audio thread's atomic.

#include <cstdint>
#include <memory>

#include "gui/ZContainer.h"
#include "values/ZChoiceValue.h"
#include "values/ZNumericValue.h"
#include "values/ZValueEntryDialog.h"

class ZButton;
class ZEdit;
class ZPianoKeyboard;
class ZSelector;

// What the panels use of the text-entry dialog.
class ZValueEntryHost : public ZValueEntryDialog {
 public:
  // The panel that holds the panels and their layouts.
  virtual ZControl& PanelArea() = 0;
  virtual ZEdit& TextField() = 0;
  // The tempo (beats per minute) of the plug-in whose value is typed, 0 when unknown.
  virtual double HostTempo() const = 0;
  // Builds the panel; the panel area owns it.
  void AddPanel(Panel panel) override;
  // The frequency the text field shows (ZNoteToFrequency::GetFrequency).
  double TextFrequency();
  // The text field shows value with 4 decimals.
  void WriteNumber(double value);
};

class ZNoteToFrequencyPanel : public ZContainer {
 public:
  explicit ZNoteToFrequencyPanel(ZValueEntryHost& dialog);
  ~ZNoteToFrequencyPanel() override;

  void OnKey(ZControlEventPayload* payload);
  // command: -1 "Octave down", +1 "Octave up".
  void OnOctave(int32_t command);
  void OnOctaveDown(ZClickEventPayload*) { OnOctave(-1); }
  void OnOctaveUp(ZClickEventPayload*) { OnOctave(1); }

  ZValueEntryHost& dialog;
  ZPianoKeyboard* piano = nullptr;
  ZNumericValue tuning{ZValueRef<double>::Own(440.0), 400.0, 480.0};
  ZButton* octaveDown = nullptr;
  ZButton* octaveUp = nullptr;
};

class ZTempoSyncPanel : public ZContainer {
 public:
  static constexpr int32_t kItemCount = 39;
  static constexpr int32_t kQuarterItem = 16;
  // A pause longer than this starts a new measurement; shorter gaps than kTapDebounceMs count
  // as one tap.
  static constexpr uint64_t kTapRestartMs = 2000;
  static constexpr uint64_t kTapDebounceMs = 10;

  explicit ZTempoSyncPanel(ZValueEntryHost& dialog);
  ~ZTempoSyncPanel() override;

  // 240000 / (v x tempo) ms for item index (triplets x 1.5 on v, dotted x 2/3); 0 for no item.
  static double NoteLengthMs(int32_t index, double tempo);
  void OnSync(ZControlEventPayload* payload);
  void OnTapClicked(ZClickEventPayload* payload);
  // A tap at t ms of a steady clock.
  void Tap(uint64_t t);

  ZValueEntryHost& dialog;
  ZChoiceValue noteLength;
  ZSelector* sync = nullptr;
  ZButton* tapButton = nullptr;
  uint64_t lastTap = 0;
  uint64_t firstTap = 0;
  int32_t tapCount = 0;
};

class ZNotePanel : public ZContainer {
 public:
  explicit ZNotePanel(ZValueEntryHost& dialog);
  ~ZNotePanel() override;

  // The piano's note as "{n} ({name})", its number and name, into the note field.
  void ShowNote(ZControlEventPayload* payload);
  // The note the field's text starts with (0 .. 127) onto the piano, scrolled into view and kept
  // there.
  void ApplyNoteText();
  // The state as stored, then the note from the field.
  void LoadControlState(ZXMLItem& node) override;

  ZValueEntryHost& dialog;
  ZPianoKeyboard* piano = nullptr;
};
