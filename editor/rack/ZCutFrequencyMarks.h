#pragma once
// ZCutFrequencyMarks: the high-pass and low-pass marks of an equaliser's graph, on the
// equaliser's cut-frequency parameters. Each mark shows a copy of its parameter's value (log10
// of hertz), taken again at every tick while the mark is not dragged; a drag hands the new value
// to the parameter as an edit (as a knob of the panel would), and the equaliser rebuilds its cut
// filters. A drag is one edit gesture of the parameter, as a knob's is: it begins with the first
// move and ends at the first tick after the release (or when the marks go mid-drag).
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
  ~ZCutFrequencyMarks() override;
  ZCutFrequencyMarks(const ZCutFrequencyMarks&) = delete;
  ZCutFrequencyMarks& operator=(const ZCutFrequencyMarks&) = delete;

  // The parameters' values, into the marks that are not being dragged; true when one moved.
  // Ends the gesture of a mark whose drag was released.
  bool Follow();

  struct Mark {
    ZFrequencyMarkerLayer layer;
    double shown = 0.0;
    ZParameter* parameter = nullptr;
    ZNumericValue* value = nullptr;
    bool inGesture = false;
  };
  Mark HighPass;
  Mark LowPass;

 private:
  void Attach(ZGraphEditor& editor, Mark& mark, ZParameter& parameter, ZNumericValue& value);
  void OnMarkChanged(ZGraphLayerPayload* payload);
  // The parameter hears its gesture's press or release (ZParameterMouseEvent kinds).
  static void Touch(Mark& mark, int32_t kind);
};
