#pragma once

// ZEnvelopeEditor: a control that shows one envelope it does not own in an embedded graph
// editor "EnvelopeEditorGraph", with percent axis labels from the envelope's ranges, envelope
// presets (folder "zenvelope") and the envelope's changes passed on as its own OnChange. Without
// an envelope it shows an empty one of its own and is disabled.
//
// ZEnvelopeEditorWindow: a top-level window with the same contents and an Ok/Cancel row; it
// copies the envelope when it opens, and Cancel copies it back.
//
// Threads: [main thread] everything.

#include <cstdint>

#include "dsp/curves/ZEnvelope.h"
#include "gui/ZControl.h"
#include "plugin/presets/ZPresetManager.h"
#include "views/graph/ZEnvelopeGraph.h"
#include "views/graph/ZGraphScale.h"

class ZGraphEditor;

// Serves envelope presets of the folder "zenvelope" with the envelope graph as their target.
void SetEnvelopePresetFolder(ZPresetManager& presets, ZEnvelopeGraph& graph, ZControl* owner);

// Both editors: the percent scales of the envelope's ranges, the graph editor's repaint when a
// point parameter moved a point (attached once, moved along with the envelope shown) and the
// envelope's changes as the owner's OnChange.
class ZEnvelopeEditorLinks : public ZEventLinks {
 public:
  explicit ZEnvelopeEditorLinks(ZControl& owner) : owner_(owner) {}
  ~ZEnvelopeEditorLinks() override;

  // Percent ticks every 20 % from round(100 min) to round(100 max).
  static void BuildPercentScale(ZGraphScale& scale, double min, double max);
  // Listens to this envelope from now on (none: to nobody).
  void Attach(ZEnvelope* envelope, ZGraphEditor* editor);
  ZEnvelope* Attached() const noexcept { return envelope_; }

 private:
  void OnEnvelopeChange(ZEnvelopeChange* change);
  void OnPointMoved(ZEnvelopePointMoved* moved);

  ZControl& owner_;
  ZEnvelope* envelope_ = nullptr;
  ZGraphEditor* editor_ = nullptr;
};

class ZEnvelopeEditor : public ZControl {
 public:
  // A minimal size above 0 makes the graph at least that wide and high; presetNames shows the
  // preset's name on the preset buttons.
  ZEnvelopeEditor(ZControl* parent, const ZString& name, ZEnvelope* envelope,
                  const ZString& caption, int32_t minimalSize, bool presetNames);
  ~ZEnvelopeEditor() override;

  // Binds another envelope or none; the one already shown changes nothing.
  void SetEnvelope(ZEnvelope* envelope);

  ZEnvelopeGraph EnvelopeLayer;
  ZGraphEditor* GraphEditor = nullptr;
  ZPresetManager Presets;
  ZGraphScale PercentScaleX;
  ZGraphScale PercentScaleY;
  // Whether the preset buttons show the preset's name.
  bool PresetNames = false;

 private:
  ZEnvelopeEditorLinks links_;
};

class ZEnvelopeEditorWindow : public ZControl {
 public:
  static constexpr int32_t kGraphSize = 400;

  ZEnvelopeEditorWindow(ZControl& parent, const ZString& name, const ZString& title,
                        ZEnvelope& envelope);
  ~ZEnvelopeEditorWindow() override;

  // Cancel: the envelope as it was when the window opened, one revision counted, OnChange.
  void Revert(ZClickEventPayload* payload);

  ZEnvelope Backup;
  ZGraphScale PercentScaleX;
  ZGraphScale PercentScaleY;
  ZEnvelopeGraph* EnvelopeLayer = nullptr;
  ZGraphEditor* GraphEditor = nullptr;
  ZPresetManager Presets;

 private:
  void BuildContents();

  ZEnvelopeGraph graph_;
  ZEnvelope& envelope_;
  ZEnvelopeEditorLinks links_;
};
