#pragma once

// ZValueEntryDialog: what a value sees of the text-entry dialog that asks it for entry panels
// (ZValue::PrepareTextEditor): it names the panel, the dialog builds and owns it.

class ZValueEntryDialog {
 public:
  enum class Panel {
    // A piano that writes the frequency of the clicked key, with tuning and octave buttons.
    NoteToFrequency,
    // Note lengths at the host tempo in milliseconds, and a tap button.
    TempoSync,
    // A piano that writes the note number and name.
    Note,
  };

  virtual ~ZValueEntryDialog() = default;
  virtual void AddPanel(Panel panel) = 0;
};
