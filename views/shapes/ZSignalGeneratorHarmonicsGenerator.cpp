#include "views/shapes/ZSignalGeneratorHarmonicsGenerator.h"

#include <algorithm>

#include "core/ZException.h"
#include "core/ZSharedRandom.h"
#include "gui/ZButtonBase.h"
#include "gui/layouts/ZGridLayout.h"
#include "gui/layouts/ZLineLayout.h"
#include "modulation/ZSignalGenerator.h"
#include "values/ZNumericValueKinds.h"
#include "views/graph/ZGraphEditor.h"
#include "views/shapes/ZAudioFilePrompt.h"
#include "views/shapes/ZGeneratorWindowParts.h"
#include "views/shapes/ZSignalGeneratorEditor.h"
#include "widgets/controls/ZEdit.h"
#include "widgets/controls/ZKnob.h"
#include "widgets/controls/ZPanel.h"
#include "widgets/controls/ZStatic.h"
#include "widgets/controls/ZValueButton.h"
#include "widgets/presets/ZPresetBar.h"

namespace {

constexpr int32_t kGraphWidth = 250;
constexpr int32_t kGraphHeight = 150;
// Knobs that re-analyse rather than regenerate.
constexpr int32_t kAnalysisKind = 1;

// Averaging: the knob position is the square root of the normalised count.
class ZAveragingValue : public detail::ZCurved<ZNumericValue, detail::ZSquareCurve> {
 public:
  using ZCurved::ZCurved;
};

}  // namespace

ZSignalGeneratorHarmonicsGenerator::ZSignalGeneratorHarmonicsGenerator(ZSignalGenerator& generator,
                                                                       ZSignalGeneratorEditor& editor)
    : ZControl(editor.GuiRoot() != nullptr ? editor.GuiRoot() : &editor,
               ZString("SignalGenerator_Harmonics_Generator")),
      Generator(generator),
      Editor(editor),
      PositionMarker(ZString(), generator.Settings.SamplePosition),
      bindings_(generator) {
  InitAsWindow(editor.window != nullptr ? editor.window : &editor, ZString("Harmonics generator"), false,
               {0, 0}, {0, 0}, false);
  SetFlag(ZControlFlag::SaveSubControlState, false);
  PositionMarker.ColorIndex = 2;
  PositionMarker.Color = 0x00FFFFFF;
  PositionMarker.Opacity = 0.9f;
  PositionMarker.SetUpperLimit(1.0);
  PercentScale.BuildPercentTicks(-100, 100, 50);
  SetHelpText(GeneratorWindowText(
      "<name>Harmonics generator</name> is a powerful tool, that can generate various "
      "harmonics-based timbres and even analyze a sample file and extract harmonics from it."));
  try {
    AttachCloseButton(ZCaptionRef());
    Presets.SetFolder(this, ZString(kPresetFolder), this, ZString());
    ZPresetBar::CreateEditorBar(Presets, *this);
    BuildGeneratorPanels();
    BuildAnalyzer();
    Generator.GroupEvents[ZSignalGenerator::kGroupHarmonicParameters].AddListener(
        this, &ZSignalGeneratorHarmonicsGenerator::OnGeneratorParameters);
    UpdateSampleViews();
  } catch (...) {
    // The children point at the values and layers, which go before the control base.
    DestroyContents(0);
    throw;
  }
}

ZSignalGeneratorHarmonicsGenerator::~ZSignalGeneratorHarmonicsGenerator() {
  // The graph editors paint the layers and read the scale until they go.
  DestroyContents(0);
}

// --- Building ---

ZControl& ZSignalGeneratorHarmonicsGenerator::AddParameterKnob(ZControl& panel, const char* id,
                                                               const char* caption, double* field,
                                                               double min, double max,
                                                               double defaultValue, int32_t announce,
                                                               const char* help) {
  ZNumericValue& value = bindings_.Bind(
      std::make_unique<ZPercentValue>(ZValueRef<double>::Own(0.0), min, max), field, defaultValue, 0.0);
  ZKnob& knob = AddKnob(panel, GeneratorWindowCaption(caption), GeneratorWindowText(id), &value, false);
  knob.SetHelpText(GeneratorWindowText(help));
  bindings_.Last().control = &knob;
  bindings_.Last().announce = announce;
  knob.changeEvents[0].AddListener(this, &ZSignalGeneratorHarmonicsGenerator::OnGeneratorChange);
  return knob;
}

void ZSignalGeneratorHarmonicsGenerator::BuildGeneratorPanels() {
  ZSignalGeneratorSettings::HarmonicSettings& h = Generator.Settings.Harmonics;
  auto* row = new ZSideLayout(*this, ZSideLayout::kTop);  // owned by the window's layouts
  ZPanel& generator = AddGeneratorWindowPanel(*this, "Generator", "Generator", 4,
                                     "<name>Generator panel</name> contains parameters of the harmonics generator.");
  row->Attach(generator);
  AddParameterKnob(generator, "Harmonicity", "Harmonicity", &h.Harmonicity, -1.0, 1.0, 0.5,
                   ZSignalGenerator::kEventHarmonicity,
                   "<name>Harmonicity</name> controls the ratio between natural harmonics and those "
                   "which sound disharmonic.");
  AddParameterKnob(generator, "Slope", "Slope", &h.Slope, -1.0, 1.0, -0.5, ZSignalGenerator::kEventSlope,
                   "<name>Slope</name> defines the amount of higher harmonics compared to lower ones.");
  AddParameterKnob(generator, "Fullness", "Fullness", &h.Fullness, 0.0, 1.0, 0.5,
                   ZSignalGenerator::kEventFullness,
                   "<name>Fullness</name> controls the number of generated harmonics.");
  AddParameterKnob(generator, "FundamentalMinimum", "Fundamental", &h.FundamentalMinimum, 0.0, 1.0, 0.75,
                   ZSignalGenerator::kEventFundamentalMinimum,
                   "<name>Fundamental</name> controls the minimum level of the fundamental (the 1st "
                   "harmonic).");
  auto* seed = new ZButton(&generator, GeneratorWindowText("NewSeed"), GeneratorWindowCaption("Random seed"),
                           ZClickHandler(this, &ZSignalGeneratorHarmonicsGenerator::OnNewSeed));
  seed->SetHelpText(GeneratorWindowText(
      "<name>Random seed</name> button generates a new series of harmonics. Pressing this button "
      "will create a whole new timbre."));
  (new ZSideLayout(generator, ZSideLayout::kBottom))->Attach(*seed);  // owned by the panel

  ZPanel& post = AddGeneratorWindowPanel(*this, "PostProcessor", "Post-processor", 4,
                                "<name>Post-processor panel</name> contains parameters of the harmonics "
                                "post-processor.");
  row->Attach(post);
  auto& p = h.PostProcess;
  AddParameterKnob(post, "Sharpen", "Sharpen", &p.Sharpen, -1.0, 1.0, 0.0, ZSignalGenerator::kEventSharpen,
                   "<name>Sharpen</name> is a sort of soft compression/expanding unit.");
  AddParameterKnob(post, "Noise", "Noise", &p.Noise, 0.0, 1.0, 0.0, ZSignalGenerator::kEventNoise,
                   "<name>Noise</name> defines amount of noise added to the timbre.");
  AddParameterKnob(post, "Clean", "Clean", &p.Clean, 0.0, 1.0, 0.0, ZSignalGenerator::kEventClean,
                   "<name>Clean</name> controls the threshold of a gate.");
  AddParameterKnob(post, "Compress", "Compress", &p.Compress, 0.0, 1.0, 0.0, ZSignalGenerator::kEventCompress,
                   "<name>Compress</name> reduces the dynamic range of the harmonics.");
  AddParameterKnob(post, "Harmonize", "Harmonize", &p.Harmonize, 0.0, 1.0, 0.0,
                   ZSignalGenerator::kEventHarmonize,
                   "<name>Harmonize</name> creates additional higher harmonics from existing ones.");
}

ZGraphEditor& ZSignalGeneratorHarmonicsGenerator::AddSampleGraph(ZControl& owner, const char* id,
                                                                 const char* caption, const char* help) {
  auto* graph = new ZGraphEditor(&owner, GeneratorWindowText(id));  // owned by owner's children
  graph->SetCaption(GeneratorWindowText(caption), 0);
  graph->minClientSize = {kGraphWidth, kGraphHeight};
  graph->AxisScaleY = &PercentScale;
  graph->FullRange.minY = -1.0;
  graph->FullRange.maxY = 1.0;
  graph->ViewMinY.Set(-1.0);
  graph->ViewMaxY.Set(1.0);
  graph->SetHelpText(GeneratorWindowText(help));
  return *graph;
}

void ZSignalGeneratorHarmonicsGenerator::BuildAnalyzer() {
  ZPanel& panel = AddGeneratorWindowPanel(*this, "SampleAnalyzer", "Sample analyzer", 6,
                                 "<name>Sample analyzer panel</name> contains parameters of the sample analyzer.");
  SetPrimaryChild(&panel);
  ZSignalGeneratorSettings& s = Generator.Settings;
  SampleRatioKnob = &AddParameterKnob(panel, "SampleRatio", "Sample ratio", &s.Harmonics.SampleRatio, 0.0,
                                      1.0, 1.0, ZSignalGenerator::kEventSampleRatio,
                                      "<name>Sample ratio</name> controls the ratio between the harmonics "
                                      "generator and the sample analyzer.");
  auto averaging = std::make_unique<ZAveragingValue>(ZValueRef<double>::Own(1.0), 1.0, 256.0);
  averaging->SetFormat(GeneratorWindowText("{0.1}x"));
  ZNumericValue& averagingValue = bindings_.Bind(std::move(averaging), &s.SampleAveraging, 1.0, 0.0);
  AveragingKnob = &AddKnob(panel, GeneratorWindowCaption("Averaging"), GeneratorWindowText("SampleAveraging"),
                           &averagingValue, false);
  bindings_.Last().control = AveragingKnob;
  bindings_.Last().kind = kAnalysisKind;
  AveragingKnob->SetHelpText(GeneratorWindowText(
      "<name>Averaging</name> controls the number of iterations performed when extracting the "
      "sample harmonics."));
  AveragingKnob->changeEvents[0].AddListener(this, &ZSignalGeneratorHarmonicsGenerator::OnAnalysisChange);

  s.DetectionMode = std::clamp(s.DetectionMode, 0, 2);
  detectionModeCell_ = s.DetectionMode;
  detectionMode_ = std::make_unique<ZDetectionModeValue>(ZValueRef<int32_t>::Own(detectionModeCell_));
  DetectionModeSwitch = new ZValueButton(&panel, GeneratorWindowText("DetectionMode"), detectionMode_.get(), false);
  ZControl::AddLabel(panel, GeneratorWindowCaption("Detection mode"), *DetectionModeSwitch);
  DetectionModeSwitch->SetHelpText(GeneratorWindowText(
      "<name>Detection mode</name> controls the algorithm used to detect the signal properties."));
  DetectionModeSwitch->changeEvents[0].AddListener(this, &ZSignalGeneratorHarmonicsGenerator::OnAnalysisChange);

  auto* file = new ZButton(&panel, GeneratorWindowText("File"), GeneratorWindowCaption("Load file"),
                           ZClickHandler(this, &ZSignalGeneratorHarmonicsGenerator::OnLoadFile));
  file->SetHelpText(GeneratorWindowText("<name>Load file</name> button lets you select a sample file to analyse."));
  auto* top = new ZSideLayout(panel, ZSideLayout::kTop);  // owned by the panel's layouts
  top->Attach(*file);
  StoredFileText = new ZStatic(&panel, GeneratorWindowText("StoredFile"), ZCaptionRef(), false);
  top->Attach(*StoredFileText);

  Log = new ZEdit(&panel, GeneratorWindowText("Log"), Generator.GetAnalysisMessage(), false);
  Log->SetReadOnly(true);
  (new ZSideLayout(panel, ZSideLayout::kBottom))->Attach(*Log);

  auto* graphs = new ZStackLayout(panel, 0);
  SampleGraph = &AddSampleGraph(panel, "Sample", "Sample",
                                "<name>Sample graph</name> shows the analyzed sample and contains a "
                                "position mark.");
  SampleGraph->AddLayer(PositionMarker, false);
  SampleGraph->AddLayer(SampleLayer, false);
  PositionMarker.OnChange.AddListener(this, &ZSignalGeneratorHarmonicsGenerator::OnMarkMoved);
  PeriodGraph = &AddSampleGraph(panel, "SamplePeriod", "Period",
                                "<name>Period graph</name> shows the image of one period of the analyzed signal.");
  PeriodGraph->AddLayer(PeriodLayer, false);
  graphs->Attach(*SampleGraph);
  graphs->Attach(*PeriodGraph);
}

// --- Handlers ---

bool ZSignalGeneratorHarmonicsGenerator::HasLoadedSample() const noexcept {
  const ZSampleBuffer& sample = Generator.GetLoadedSample();
  return sample.GetChannelCount() > 0 && sample.GetLength() > 0;
}

void ZSignalGeneratorHarmonicsGenerator::OnGeneratorChange(ZControlEventPayload* payload) {
  const ZGeneratorValueBindings::Entry* found =
      payload != nullptr ? bindings_.Find(payload->control) : nullptr;
  if (found != nullptr) bindings_.Commit(*found);
  Resynthesize(Generator.BoundShapeGenerator == nullptr || !Generator.Settings.Assignable);
  if (found != nullptr && found->announce >= 0) {
    ZSignalGeneratorEvent event{nullptr, &Generator, -1};
    Generator.HarmonicValueEvents[static_cast<size_t>(found->announce)].Forward(&event);
  }
}

void ZSignalGeneratorHarmonicsGenerator::OnNewSeed(ZClickEventPayload*) {
  uint32_t seed = static_cast<uint32_t>(ZSharedRandom::Draw() >> 16);
  if (seed == UINT32_MAX) seed = 0;
  {
    const ZWaitOrTryLockGuard lock = Generator.LockSettings();
    Generator.Settings.Seed = seed;
  }
  Resynthesize(true);
}

void ZSignalGeneratorHarmonicsGenerator::OnAnalysisChange(ZControlEventPayload* payload) {
  if (const ZGeneratorValueBindings::Entry* found = payload != nullptr ? bindings_.Find(payload->control) : nullptr)
    bindings_.Commit(*found);
  {
    const ZWaitOrTryLockGuard lock = Generator.LockSettings();
    Generator.Settings.DetectionMode = std::clamp(detectionMode_->GetIndex(), 0, 2);
  }
  Generator.AnalyseSample();
  Resynthesize(true);
}

void ZSignalGeneratorHarmonicsGenerator::OnMarkMoved(ZGraphLayerPayload*) { OnAnalysisChange(nullptr); }

void ZSignalGeneratorHarmonicsGenerator::OnLoadFile(ZClickEventPayload*) {
  ZString path;
  if (!AskAudioFileForAnalysis(*this, ZString("Analyse audio file"), path)) return;
  try {
    Generator.LoadSample(path);
    SampleLayer.SetSamples(SampleGraph, &Generator.GetLoadedSample(), {}, true);
    SampleGraph->Invalidate();
    Generator.AnalyseSample();
    Resynthesize(true);
  } catch (const ZException&) {
    ShowAudioFileLoadError(*this, path);
  }
  UpdateSampleViews();
}

void ZSignalGeneratorHarmonicsGenerator::UpdateSampleViews() {
  const bool loaded = HasLoadedSample();
  const ZString& stored = Generator.Settings.SampleFilePath;
  ZString storedText = GeneratorWindowText("Sample file: ");
  storedText.Append(stored);
  StoredFileText->SetCaption(GeneratorWindowCaption(storedText));
  StoredFileText->SetVisible(!loaded && !stored.IsEmpty());
  SampleRatioKnob->SetVisible(loaded || Generator.Settings.SampleAvailable);
  for (ZControl* control : {static_cast<ZControl*>(SampleGraph), static_cast<ZControl*>(PeriodGraph),
                            static_cast<ZControl*>(Log), AveragingKnob, DetectionModeSwitch})
    control->SetVisible(loaded);
  if (loaded) SampleLayer.SetSamples(SampleGraph, &Generator.GetLoadedSample(), {}, true);
  const ZSampleBuffer& period = Generator.GetResampledPeriod();
  if (period.GetChannelCount() > 0 && period.GetLength() > 0)
    PeriodLayer.SetSamples(PeriodGraph, &period, {}, true);
  UpdateLayout();
  Invalidate();
}

void ZSignalGeneratorHarmonicsGenerator::Resynthesize(bool copyBack) {
  {
    const ZWaitOrTryLockGuard lock = Generator.LockSettings();
    Generator.BuildHarmonicSpectrum(Generator.Settings.Harmonics);
  }
  Generator.MarkChanged(true);
  if (copyBack) Generator.CopyBackSettings();
  Log->SetText(Generator.GetAnalysisMessage());
  const ZSampleBuffer& period = Generator.GetResampledPeriod();
  PeriodLayer.SetSamples(PeriodGraph, period.GetChannelCount() > 0 ? &period : nullptr, {}, true);
  PeriodGraph->Invalidate();
  Editor.InvalidateArea(Editor.clientRect);
  Editor.ExecuteOnChange();
}

void ZSignalGeneratorHarmonicsGenerator::OnGeneratorParameters(ZSignalGeneratorEvent*) {
  bindings_.Reload();
  InvalidateArea(clientRect);
}

// --- Presets ---

bool ZSignalGeneratorHarmonicsGenerator::Store(ZXMLItem& node) {
  Generator.StoreHarmonicsSettings(ZStoreContext{ZStoreContext::kStoring, &node});
  return true;
}

bool ZSignalGeneratorHarmonicsGenerator::LoadState(ZXMLItem& node) {
  Generator.StoreHarmonicsSettings(ZStoreContext{0, &node});
  // The preset's path is a record only: the loaded sample is not the preset's.
  Generator.GetLoadedSample().Free();
  SampleLayer.SetSamples(SampleGraph, nullptr, {}, true);
  bindings_.Reload();
  Resynthesize(true);
  UpdateSampleViews();
  return true;
}

void ZSignalGeneratorHarmonicsGenerator::Randomize() {
  Generator.Randomize(1.0);
  Generator.GetLoadedSample().Free();
  SampleLayer.SetSamples(SampleGraph, nullptr, {}, true);
  bindings_.Reload();
  UpdateSampleViews();
  Resynthesize(true);
  Invalidate();
}
