#include "editor/rack/ZModulatorADSRDisplay.h"

#include "gui/ZControlFlags.h"
#include "gui/layouts/ZLayout.h"
#include "modulation/ZADSR.h"
#include "views/graph/ZGraphEditor.h"

namespace {

constexpr ZPoint kADSRShapeGraphSize{200, 120};

}  // namespace

ZModulatorADSRDisplay::ZModulatorADSRDisplay(ZControl& slot, ZADSR& adsr) : adsr_(adsr) {
  const std::array<ZEnvelope*, 2> envelopes{&adsr_.CustomAttack, &adsr_.CustomRelease};
  const std::array<const char*, 2> names{"AttackShape", "ReleaseShape"};
  const std::array<const char*, 2> titles{"Attack shape", "Release shape"};
  for (size_t i = 0; i < layers_.size(); ++i) {
    ZGraphEditor* editor = new ZGraphEditor(&slot, ZString::FromCString(names[i]));
    editor->titleText = ZString::FromCString(titles[i]);
    editor->SetFlag(ZControlFlag::Visible, true);
    editor->minClientSize = kADSRShapeGraphSize;
    editor->SetFormatX(&ZModuleDisplay::FormatWholePercent);
    editor->SetFormatY(&ZModuleDisplay::FormatWholePercent);
    if (!slot.layouts.empty()) slot.layouts.back()->Attach(*editor);
    layers_[i].SetEnvelope(envelopes[i], false);
    editor->AddLayer(layers_[i], true);
    envelopes[i]->OnChange.AddListener(this, &ZModulatorADSRDisplay::OnShapeEdited);
    shownRevision_[i] = envelopes[i]->GetRevision();
    editors_[i] = editor;
  }
}

// The layers stop showing the ADSR's envelopes before they go.
ZModulatorADSRDisplay::~ZModulatorADSRDisplay() {
  for (ZEnvelopeGraph& layer : layers_) layer.SetEnvelope(nullptr, false);
}

ZControl& ZModulatorADSRDisplay::View() const { return *editors_[kAttack]; }

void ZModulatorADSRDisplay::OnShapeEdited(ZEnvelopeChange*) {
  adsr_.Dirty.store(true);
  for (size_t i = 0; i < layers_.size(); ++i) {
    shownRevision_[i] = layers_[i].GetEnvelope()->GetRevision();
  }
}

void ZModulatorADSRDisplay::Tick() {
  for (size_t i = 0; i < layers_.size(); ++i) {
    const int32_t revision = layers_[i].GetEnvelope()->GetRevision();
    if (revision == shownRevision_[i]) continue;
    shownRevision_[i] = revision;
    editors_[i]->Invalidate();
  }
}
