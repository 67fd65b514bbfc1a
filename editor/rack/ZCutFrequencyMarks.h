#pragma once
// ZCutFrequencyMarks: the high-pass and low-pass marks of an equaliser's graph, on the
// equaliser's cut-frequency parameters. Each mark shows a copy of its parameter's value (log10
// of hertz), taken again at every tick while the mark is not dragged; a drag hands the new value
// to the parameter as an edit (as a knob of the panel would), and the equaliser rebuilds its cut
// filters.
// An equaliser without one of the parameters gets no mark for it.
//
// Threads: [main thread] everything.

#include "core/ZEvent.h"
#include "views/eq/ZFrequencyMarkerLayer.h"

class ZEmbeddedEqualizer;
class ZGraphEditor;
class ZNumericValue;
class ZParameter;

class ZCutFrequencyMarks : public ZEventLinks {
 public:
  // Adds the marks the equaliser has parameters for to the editor.
  ZCutFrequencyMarks(ZGraphEditor& editor, ZEmbeddedEqualizer& equalizer);

  // The parameters' values, into the marks that are not being dragged; true when one moved.
  bool Follow();

  struct Mark {
    ZFrequencyMarkerLayer layer;
    double shown = 0.0;
    ZParameter* parameter = nullptr;
    ZNumericValue* value = nullptr;
  };
  Mark HighPass;
  Mark LowPass;

 private:
  void Attach(ZGraphEditor& editor, Mark& mark, ZParameter& parameter, ZNumericValue& value);
  void OnMarkChanged(ZGraphLayerPayload* payload);
};
