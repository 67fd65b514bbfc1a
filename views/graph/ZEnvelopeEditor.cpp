#include "views/graph/ZEnvelopeEditor.h"

#include <cmath>

#include "gui/ZButtonBase.h"
#include "gui/ZControlFlags.h"
#include "views/graph/ZGraphEditor.h"
#include "widgets/presets/ZPresetBar.h"

void SetEnvelopePresetFolder(ZPresetManager& presets, ZEnvelopeGraph& graph, ZControl* owner) {
  presets.SetFolder(&graph, ZString("zenvelope"), owner, ZString());
}

// --- Links ---

ZEnvelopeEditorLinks::~ZEnvelopeEditorLinks() { Attach(nullptr, nullptr); }

void ZEnvelopeEditorLinks::BuildPercentScale(ZGraphScale& scale, double min, double max) {
  scale.BuildPercentTicks(static_cast<int32_t>(std::lround(100.0 * min)),
                          static_cast<int32_t>(std::lround(100.0 * max)), 20);
}

void ZEnvelopeEditorLinks::Attach(ZEnvelope* envelope, ZGraphEditor* editor) {
  editor_ = editor;
  if (envelope == envelope_) return;
  if (envelope_ != nullptr) {
    envelope_->OnChange.DetachListener(this);
    envelope_->OnPointMoved.DetachListener(this);
  }
  envelope_ = envelope;
  if (envelope_ == nullptr) return;
  envelope_->OnChange.AddListenerOnce(this, &ZEnvelopeEditorLinks::OnEnvelopeChange);
  envelope_->OnPointMoved.AddListenerOnce(this, &ZEnvelopeEditorLinks::OnPointMoved);
}

void ZEnvelopeEditorLinks::OnEnvelopeChange(ZEnvelopeChange* /*change*/) {
  owner_.ExecuteOnChange();
}

void ZEnvelopeEditorLinks::OnPointMoved(ZEnvelopePointMoved* /*moved*/) {
  if (editor_ != nullptr) editor_->Invalidate();
}

namespace {

// The graph editor of both editors.
ZGraphEditor& CreateGraphEditor(ZControl& owner) {
  return *new ZGraphEditor(&owner, ZString("EnvelopeEditorGraph"));  // a child
}

}  // namespace

// --- Editor control ---

ZEnvelopeEditor::ZEnvelopeEditor(ZControl* parent, const ZString& name, ZEnvelope* envelope,
                                 const ZString& caption, int32_t minimalSize, bool presetNames)
    : ZControl(parent, name), PresetNames(presetNames), links_(*this) {
  controlType = kDisplay;
  ZEnvelopeEditorLinks::BuildPercentScale(PercentScaleX, envelope ? envelope->MinX : 0.0,
                                          envelope ? envelope->MaxX : 1.0);
  ZEnvelopeEditorLinks::BuildPercentScale(PercentScaleY, envelope ? envelope->MinY : 0.0,
                                          envelope ? envelope->MaxY : 1.0);
  if (!caption.IsEmpty()) SetCaption(caption, 1);
  GraphEditor = &CreateGraphEditor(*this);
  GraphEditor->controlType = kNoBackground;
  if (minimalSize > 0) GraphEditor->MinimalClientSize = {minimalSize, minimalSize};
  if (envelope != nullptr) {
    GraphEditor->AxisScaleX = &PercentScaleX;
    GraphEditor->AxisScaleY = &PercentScaleY;
  }
  SetPrimaryChild(GraphEditor);
  SetEnvelope(envelope);
  GraphEditor->AddLayer(EnvelopeLayer, true);
  SetEnvelopePresetFolder(Presets, EnvelopeLayer, this);
  ZPresetBar::CreatePresetButtons(Presets, *this, PresetNames ? 1 : 0, false, true, true);
}

ZEnvelopeEditor::~ZEnvelopeEditor() {
  links_.Attach(nullptr, nullptr);
  // The graph editor holds the embedded layer: it goes before the members do.
  DestroyContents(0);
}

void ZEnvelopeEditor::SetEnvelope(ZEnvelope* envelope) {
  if (envelope == nullptr) {
    if (!EnvelopeLayer.OwnsEnvelope()) EnvelopeLayer.CreateOwnEnvelope();
    SetEnabled(false);
  } else {
    if (envelope == EnvelopeLayer.Envelope) return;
    EnvelopeLayer.SetEnvelope(envelope, false);
    SetEnabled(true);
  }
  links_.Attach(envelope, GraphEditor);
  if (GraphEditor->LayerCount() > 0) EnvelopeLayer.UpdateMapping(*GraphEditor);
  GraphEditor->Invalidate();
}

// --- Editor window ---

ZEnvelopeEditorWindow::ZEnvelopeEditorWindow(ZControl& parent, const ZString& name,
                                             const ZString& title, ZEnvelope& envelope)
    : ZControl(parent.GuiRoot() != nullptr ? parent.GuiRoot() : &parent, name),
      envelope_(envelope),
      links_(*this) {
  InitAsWindow(&parent, title, false, {0, 0}, {0, 0}, false);
  ZEnvelopeEditorLinks::BuildPercentScale(PercentScaleX, envelope.MinX, envelope.MaxX);
  ZEnvelopeEditorLinks::BuildPercentScale(PercentScaleY, envelope.MinY, envelope.MaxY);
  EnvelopeLayer = &graph_;
  graph_.SetEnvelope(&envelope, false);
  BuildContents();
}

ZEnvelopeEditorWindow::~ZEnvelopeEditorWindow() {
  links_.Attach(nullptr, nullptr);
  DestroyContents(0);
}

void ZEnvelopeEditorWindow::BuildContents() {
  SetFlag(ZControlFlag::SaveSubControlState, false);
  SetCaptionType(2);
  titleOptions = 8;
  Backup.CopyFrom(envelope_);
  GraphEditor = &CreateGraphEditor(*this);
  GraphEditor->SetHelpText(
      ZString("<name>Graph editor</name> lets you edit the envelope graph."));
  GraphEditor->AddLayer(graph_, true);
  GraphEditor->MinimalClientSize = {kGraphSize, kGraphSize};
  GraphEditor->AxisScaleX = &PercentScaleX;
  GraphEditor->AxisScaleY = &PercentScaleY;
  SetPrimaryChild(GraphEditor);
  links_.Attach(&envelope_, GraphEditor);
  // The edits are already in the envelope: Ok only closes.
  ZButton& cancel = AttachOkCancelButtons(0, nullptr, ZCaptionRef(), ZCaptionRef());
  cancel.clickEvent.AddListener(this, &ZEnvelopeEditorWindow::Revert);
  SetEnvelopePresetFolder(Presets, graph_, this);
  ZPresetBar::CreatePresetButtons(Presets, *this, 1, false, true, true);
  ZPresetBar::CreateCopyPasteButtons(Presets, *this);
}

void ZEnvelopeEditorWindow::Revert(ZClickEventPayload* /*payload*/) {
  {
    const ZLockGuard guard = ZLockGuard::FromPointer(envelope_.GetLock(), true, true);
    // Copying draws a fresh revision: the envelope counts exactly one past its own.
    const int32_t revision = envelope_.GetRevision();
    envelope_.CopyFrom(Backup);
    envelope_.Update();
    envelope_.SetRevision(ZEnvelope::NextRevision(revision));
  }
  GraphEditor->Invalidate();
  ExecuteOnChange();
}
