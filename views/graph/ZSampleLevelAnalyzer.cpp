#include "views/graph/ZSampleLevelAnalyzer.h"

#include <algorithm>

#include "core/ZException.h"
#include "dsp/curves/ZEnvelope.h"
#include "gui/ZButtonBase.h"
#include "gui/ZMessageBoxes.h"
#include "gui/layouts/ZLineLayout.h"
#include "views/graph/ZEnvelopeGraph.h"
#include "views/graph/ZFileChooser.h"
#include "views/graph/ZGraphEditor.h"
#include "views/graph/ZGraphPointSources.h"
#include "widgets/controls/ZValueControl.h"

namespace {

constexpr int32_t kAnalyzerCaptionFlags = 24;
constexpr char kTitle[] = "Convert audio level into graph";

void ShowError(ZControl* parent, const ZException& exception) {
  if (ZMessageBoxes* boxes = ZMessageBoxes::Installed())
    boxes->ShowError(parent, exception.GetMessage());
}

}  // namespace

ZSampleLevelAnalyzer::ZSampleLevelAnalyzer(ZControl* parent, ZEnvelopeGraph& layer)
    : ZControl(parent->GuiRoot(), ZString("SampleLevelAnalyzer")),
      Layer(layer),
      Detail(ZValueRef<double>::Own(0.01), 0.0001, 1.0) {
  InitAsWindow(parent, ZString(kTitle), false, {}, {}, false);
  Detail.SetIncrements((1.0 - 0.0001) / 4000.0, (1.0 - 0.0001) / 400.0);
  TimeScale.BuildTimeTicks(0.0, 0.0, 0.1);
  PercentScale.BuildPercentTicks(0, 100, 20);

  SampleGraph = new ZGraphEditor(this, ZString("Sample"));
  SampleGraph->SetCaption(ZString("Sample"), 0);
  SampleGraph->minClientSize = {250, 150};
  SampleGraph->FullRange.minY = -1.0;
  SampleGraph->FullRange.maxY = 1.0;
  SampleGraph->AxisScaleX = &TimeScale;
  SampleGraph->AxisScaleY = &PercentScale;
  SampleGraph->SetHelpText(ZString(
      "<name>Sample graph</name> shows the analyzed sample and contains a position marks which "
      "control the portion of the audio to be analyzed."));
  SampleGraph->AddLayer(SampleLayer, false);
  for (ZPositionMarkerLayer* mark : {&StartMark, &EndMark}) {
    SampleGraph->AddLayer(*mark, false);
    mark->OnChange.AddListener(this, &ZSampleLevelAnalyzer::OnMarkMoved);
  }
  SampleGraph->SetVisible(false);
  SetPrimaryChild(SampleGraph);

  auto* row = new ZSideLayout(*this, ZSideLayout::kBottom);  // in layouts
  FileButton = new ZButton(this, ZString("File"),
                           ZCaptionRef::FromText("Load file", kAnalyzerCaptionFlags),
                           ZClickHandler(this, &ZSampleLevelAnalyzer::OnLoadFile));
  FileButton->SetHelpText(
      ZString("<name>Load file</name> button lets you select an audio file to analyse."));
  row->Attach(*FileButton);
  DetailControl = new ZValueControl(this, ZString("Detail"), &Detail, false, nullptr, false);
  DetailControl->SetCaption(ZCaptionRef::FromText("Detail", kAnalyzerCaptionFlags));
  DetailControl->SetHelpText(ZString(
      "<name>Detail</name> controls how the time interval represented by one point. Lower this "
      "value to create more points hence more accurate curve at the expense of higher CPU "
      "requirements when using the graph. Too many points may also produce too erratic results. "
      "Increase this value to get a smoother graph."));
  DetailControl->changeEvents[0].AddListener(this, &ZSampleLevelAnalyzer::OnParameterChange);
  row->Attach(*DetailControl);
  auto* close = new ZButton(this, ZString("Close"), ZCaptionRef::FromText("Close", kAnalyzerCaptionFlags),
                            ZClickHandler());
  close->modalValue = 1;
  close->minClientSize.y = ZButton::kDialogButtonHeight;
  row->Attach(*close);
}

ZSampleLevelAnalyzer::~ZSampleLevelAnalyzer() {
  // The editor child goes after this body; it must not paint a freed layer meanwhile.
  SampleLayer.Sample = nullptr;
}

bool ZSampleLevelAnalyzer::HasSample() const noexcept {
  return Sample.GetChannelCount() > 0 && Sample.GetLength() > 0;
}

double ZSampleLevelAnalyzer::Duration() const noexcept {
  return HasSample() && Sample.GetSampleRate() > 0.0 ? Sample.GetLength() / Sample.GetSampleRate()
                                                     : 0.0;
}

void ZSampleLevelAnalyzer::OnLoadFile(ZClickEventPayload*) {
  Sample.Free();
  SampleLayer.Sample = nullptr;
  SampleLayer.Target->ReleaseSystemObjects();
  ZFileRequest request;
  request.name = ZString("SampleLevelAnalyzerLoad");
  request.title = ZString(kTitle);
  request.filterName = ZString("Audio files");
  request.filterExtensions = ZString("wav;aif;aiff;flac;mp3");
  request.settingsKey = ZString("AudioFileAnalysis");
  ZString path;
  if (ZFileChooser::Ask(this, request, path)) {
    try {
      Sample.LoadAudioFile(path);
    } catch (const ZException& exception) {
      Sample.Free();
      ShowError(this, exception);
    }
    if (HasSample()) {
      SampleLayer.Sample = &Sample;
      SampleLayer.SampleFlags |= ZSampleGraphLayer::kRenderAgain;
      SampleGraph->Invalidate();
      BuildEnvelope();
    }
  }
  UpdateSampleDisplay();
}

void ZSampleLevelAnalyzer::OnParameterChange(ZControlEventPayload*) { BuildEnvelope(); }

void ZSampleLevelAnalyzer::OnMarkMoved(ZGraphLayerPayload*) { BuildEnvelope(); }

void ZSampleLevelAnalyzer::SetMarks(double start, double end) {
  const double limit = HasSample() ? Duration() : 1.0;
  StartTime = std::clamp(start, 0.0, limit);
  EndTime = std::clamp(end, 0.0, limit);
  OnParameterChange(nullptr);
}

void ZSampleLevelAnalyzer::BuildEnvelope() {
  ZEnvelope* target = Layer.Envelope;
  if (!HasSample() || target == nullptr) return;
  try {
    ZEnvelope aside;
    PrepareAside(*target, false, aside);
    BuildLevelPoints(Sample, StartTime, EndTime, Detail.Get(), aside);
    ReplaceEnvelopePoints(*target, aside, &Layer);
  } catch (const ZException& exception) {
    ShowError(this, exception);
    return;
  }
  if (Layer.Editor != nullptr) Layer.Editor->Invalidate();
}

void ZSampleLevelAnalyzer::UpdateSampleDisplay() {
  SampleGraph->SetVisible(HasSample());
  if (HasSample()) {
    SampleLayer.SetSamples(nullptr, &Sample, {}, true);
    const double duration = Duration();
    SampleGraph->FullRange.minX = 0.0;
    SampleGraph->FullRange.maxX = duration;
    StartMark.SetUpperLimit(duration);
    EndMark.SetUpperLimit(duration);
    TimeScale.BuildTimeTicks(0.0, duration, 0.1, ZGraphScale::kFullEnd);
  }
  UpdateLayout();
  Refresh();
}
