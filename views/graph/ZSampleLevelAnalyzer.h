#pragma once

// ZSampleLevelAnalyzer: the window "Convert audio level into graph". The user loads an audio
// file, marks a portion on the "Sample" graph and picks the seconds one point stands for
// ("Detail"); the envelope's points become the peak level of each interval, scaled to its
// ranges, recomputed at every change and swapped in whole with one change event.
//
// Threads: [main thread]

#include <cstdint>

#include "gui/ZControl.h"
#include "io/audio/ZSampleBuffer.h"
#include "values/ZNumericValue.h"
#include "views/graph/ZGraphScale.h"
#include "views/graph/ZPositionMarkerLayer.h"
#include "views/graph/ZSampleGraphLayer.h"

class ZEnvelopeGraph;
class ZGraphEditor;
class ZButton;
class ZValueControl;

class ZSampleLevelAnalyzer : public ZControl {
 public:
  ZSampleLevelAnalyzer(ZControl* parent, ZEnvelopeGraph& layer);
  ~ZSampleLevelAnalyzer() override;

  // "Load file": drops the sample, asks for a file, shows and analyses what was loaded.
  void OnLoadFile(ZClickEventPayload* payload);
  // Detail or a mark changed.
  void OnParameterChange(ZControlEventPayload* payload);
  void OnMarkMoved(ZGraphLayerPayload* payload);
  // The marks, in seconds, limited to the sample's duration once one is loaded.
  void SetMarks(double start, double end);
  // The envelope from the marked portion; nothing without a sample.
  void BuildEnvelope();
  // "Sample" shown exactly while a sample is loaded, its ranges and scale on its duration.
  void UpdateSampleDisplay();
  bool HasSample() const noexcept;
  double Duration() const noexcept;

  ZEnvelopeGraph& Layer;
  ZSampleBuffer Sample;
  ZSampleGraphLayer SampleLayer;
  ZGraphScale TimeScale;
  ZGraphScale PercentScale;
  double StartTime = 0.0;
  double EndTime = 1.0;
  ZPositionMarkerLayer StartMark{ZString("Start"), StartTime};
  ZPositionMarkerLayer EndMark{ZString("End"), EndTime};
  // Seconds of audio per point.
  ZNumericValue Detail;
  // Children, owned by the window.
  ZGraphEditor* SampleGraph = nullptr;
  ZButton* FileButton = nullptr;
  ZValueControl* DetailControl = nullptr;
};
