#include "widgets/dialogs/ZValueEntryPanels.h"

#include <algorithm>
#include <cmath>

#include "gui/ZButtonBase.h"
#include "gui/ZNoteToFrequency.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "gui/ZWindowsModule.h"
#include "gui/layouts/ZGridLayout.h"
#include "gui/layouts/ZLineLayout.h"
#include "widgets/controls/ZEdit.h"
#include "widgets/controls/ZValueButton.h"
#include "widgets/editors/ZPianoKeyboard.h"
#include "widgets/editors/ZSelector.h"

namespace {

constexpr int32_t kPanelRow = 0;
constexpr int32_t kPianoKind = 2;
constexpr int32_t kTapWidth = 150;
constexpr int32_t kTapFont = 4;
const ZString kPanelName("NoteToFrequency");

const char* const kNoteLengths[ZTempoSyncPanel::kItemCount] = {
    "1/128 T", "1/128", "1/128 D", "1/64 T", "1/64", "1/64 D", "1/32 T", "1/32", "1/32 D",
    "1/16 T",  "1/16",  "1/16 D",  "1/8 T",  "1/8",  "1/8 D",  "1/4 T",  "1/4",  "1/4 D",
    "1/2 T",   "1/2",   "1/2 D",   "1 T",    "1",    "1 D",    "2 T",    "2",    "2 D",
    "4 T",     "4",     "4 D",     "8 T",    "8",    "8 D",    "16 T",   "16",   "16 D",
    "32 T",    "32",    "32 D"};
// Notes per whole note of each length, from 1/128 to 32 wholes.
constexpr double kNoteValues[13] = {128, 64, 32, 16, 8, 4, 2, 1, 0.5, 0.25, 0.125, 0.0625, 0.03125};

ZCaptionRef PanelCaption(const char* text) { return ZCaptionRef::FromText(text, 0); }

// The panel joins the dialog's layouts; an open dialog lays itself out again.
void Attach(ZControl& area, ZControl& panel) {
  (new ZLineLayout(area, kPanelRow))->Attach(panel);
  if (area.NativeRecord() == nullptr && (area.window == nullptr || area.window->NativeRecord() == nullptr))
    return;
  if (area.window == &area) {
    area.UpdateWindow();
  } else {
    area.Invalidate();
    area.UpdatePlacementTree();
  }
}

ZPianoKeyboard& MakePiano(ZControl& panel) {
  auto* piano = new ZPianoKeyboard(&panel, ZString("Piano"), kPianoKind);
  panel.SetPrimaryChild(piano);
  return *piano;
}

}  // namespace

// --- The dialog side ---------------------------------------------------------------------

void ZValueEntryHost::AddPanel(Panel panel) {
  switch (panel) {
    case Panel::NoteToFrequency:
      new ZNoteToFrequencyPanel(*this);
      break;
    case Panel::TempoSync:
      new ZTempoSyncPanel(*this);
      break;
    case Panel::Note:
      new ZNotePanel(*this);
      break;
  }
}

double ZValueEntryHost::TextFrequency() {
  return ZNoteToFrequency::GetFrequency(TextField().GetText());
}

void ZValueEntryHost::WriteNumber(double value) { TextField().SetText(ZString::FromDouble(value, 4)); }

// --- Note to frequency -------------------------------------------------------------------

ZNoteToFrequencyPanel::ZNoteToFrequencyPanel(ZValueEntryHost& host)
    : ZContainer(&host.PanelArea(), kPanelName), dialog(host) {
  controlType = 0;
  piano = &MakePiano(*this);
  piano->changeEvents[0].AddListener(this, &ZNoteToFrequencyPanel::OnKey);
  piano->AttachValue(
      ZValueRef<int32_t>::Own(ZNoteToFrequency::KeyFor(dialog.TextFrequency(), tuning.Get())), true);
  // Below the piano, in the panel so that they go with it: the tuning and the octave buttons.
  auto* row = new ZLineLayout(*this, kPanelRow);
  auto* tuningButton = new ZValueButton(this, ZString("Tuning"), &tuning, false);
  ZControl::AddLabel(*this, PanelCaption("Tuning"), *tuningButton);
  row->Attach(*tuningButton);
  octaveDown = new ZButton(this, ZString("Octave down"), PanelCaption("Octave down"),
                           ZClickHandler(this, &ZNoteToFrequencyPanel::OnOctaveDown));
  octaveUp = new ZButton(this, ZString("Octave up"), PanelCaption("Octave up"),
                         ZClickHandler(this, &ZNoteToFrequencyPanel::OnOctaveUp));
  row->Attach(*octaveDown);
  row->Attach(*octaveUp);
  Attach(dialog.PanelArea(), *this);
}

ZNoteToFrequencyPanel::~ZNoteToFrequencyPanel() = default;

void ZNoteToFrequencyPanel::OnKey(ZControlEventPayload* /*payload*/) {
  dialog.TextField().SetText(ZNoteToFrequency::KeyText(piano->GetNote(), tuning.Get()));
}

void ZNoteToFrequencyPanel::OnOctave(int32_t command) {
  ZEdit& field = dialog.TextField();
  field.SetText(ZNoteToFrequency::OctaveText(field.GetText(), command > 0));
}

// --- Tempo sync and tap ------------------------------------------------------------------

ZTempoSyncPanel::ZTempoSyncPanel(ZValueEntryHost& host)
    : ZContainer(&host.PanelArea(), kPanelName),
      dialog(host),
      noteLength(ZValueRef<int32_t>::Own(kQuarterItem), kItemCount, kNoteLengths) {
  controlType = 0;
  noteLength.SetKey(ZString("value"));
  auto* line = new ZLineLayout(*this, kPanelRow);
  sync = new ZSelector(this, ZString("Sync"), &noteLength, false);
  sync->columns = 3;
  ZControl::AddLabel(*this, PanelCaption("Sync"), *sync);
  line->Attach(*sync);
  sync->changeEvents[0].AddListener(this, &ZTempoSyncPanel::OnSync);
  if (layouts.empty()) new ZGridLayout(*this, 1);
  tapButton = new ZButton(this, ZString("Tap"), PanelCaption("Tap"),
                          ZClickHandler(this, &ZTempoSyncPanel::OnTapClicked));
  tapButton->minClientSize.x = kTapWidth;
  tapButton->SetFontIndex(kTapFont);
  layouts.back()->Attach(*tapButton);
  Attach(dialog.PanelArea(), *this);
}

ZTempoSyncPanel::~ZTempoSyncPanel() = default;

double ZTempoSyncPanel::NoteLengthMs(int32_t index, double tempo) {
  if (index < 0 || index >= kItemCount || !(tempo > 0.0)) return 0.0;
  double v = kNoteValues[index / 3];
  if (index % 3 == 0) v *= 1.5;
  if (index % 3 == 2) v *= 2.0 / 3.0;
  return 240000.0 / (v * tempo);
}

void ZTempoSyncPanel::OnSync(ZControlEventPayload* /*payload*/) {
  const double length = NoteLengthMs(noteLength.GetIndex(), dialog.HostTempo());
  if (length > 0.0) dialog.WriteNumber(length);
}

void ZTempoSyncPanel::OnTapClicked(ZClickEventPayload* /*payload*/) {
  if (context == nullptr || !context->Windows().HasWindowSystem()) return;
  Tap(context->Windows().System().Services().NowMs());
}

void ZTempoSyncPanel::Tap(uint64_t t) {
  const uint64_t d = t > lastTap ? t - lastTap : lastTap - t;
  if (d > kTapRestartMs) {
    firstTap = lastTap = t;
    tapCount = 0;
    return;
  }
  if (d >= kTapDebounceMs) ++tapCount;
  lastTap = t;
  if (tapCount == 0) return;
  ZString text = ZString::FromInteger(static_cast<int64_t>((t - firstTap) / uint64_t(tapCount)), 10, 0, u' ');
  text.Append(ZString(" ms"));
  dialog.TextField().SetText(text);
}

// --- Note ---------------------------------------------------------------------------------

ZNotePanel::ZNotePanel(ZValueEntryHost& host) : ZContainer(&host.PanelArea(), kPanelName), dialog(host) {
  controlType = 0;
  piano = &MakePiano(*this);
  piano->changeEvents[0].AddListener(this, &ZNotePanel::ShowNote);
  ApplyNoteText();
  Attach(dialog.PanelArea(), *this);
}

ZNotePanel::~ZNotePanel() = default;

void ZNotePanel::ShowNote(ZControlEventPayload* /*payload*/) {
  dialog.TextField().SetText(ZNoteToFrequency::NoteText(piano->GetNote()));
}

void ZNotePanel::ApplyNoteText() {
  piano->AttachValue(ZValueRef<int32_t>::Own(ZNoteToFrequency::NoteFromText(dialog.TextField().GetText())),
                     true);
  piano->options |= ZPianoKeyboard::kKeepNoteInView;
  // Tab goes between the note field and the buttons: what is typed stays with the field.
  piano->SetFlag(ZControlFlag::TabStop, false);
}

void ZNotePanel::LoadControlState(ZXMLItem& node) {
  ZContainer::LoadControlState(node);
  ApplyNoteText();
}
