// The face's analyser and tuner in a host: the product plays a tone through its VST3 processor
// while its editor is open on the scripted window system, and the face shows it. Both read the
// input stage's display feed, so a tone at the input shows at its own frequency and pitch
// whatever the rack does after that stage.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "core/ZEvent.h"
#include "core/ZVariant.h"
#include "editor/ZPluginEditorWindow.h"
#include "gui/ZEmbeddedEditor.h"
#include "gui/ZGuiPlatform.h"
#include "gui/ZNativeWindow.h"
#include "gui/fake/ZFakeWindowServices.h"
#include "io/ZXMLItem.h"
#include "modulation/ZLFO.h"
#include "platform/vst3/Vst3View.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "tests/hosts/ZVST3InProcess.h"
#include "tests/product/ZHostTick.h"
#include "views/analysis/ZSpectrumLayer.h"
#include "views/analysis/ZTuner.h"
#include "views/analysis/ZTunerSettingsWindow.h"
#include "views/graph/ZGraphEditor.h"

namespace {

using namespace vst3test;

constexpr double kRate = 48000.0;  // the test host's rate
constexpr int32_t kAnalysisBlock = Instance::kMaxBlock;

class ProductEditorAnalysis : public ::testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override {
    ZAudioPlugin::ZLFO::Install();
    InProcess made = CreateInProcess("Lowdrift");
    ASSERT_NE(made.adapter, nullptr);
    instance_ = std::move(made.instance);
    ASSERT_TRUE(instance_->SetUp());
    plugin_ = dynamic_cast<ZAudioPlugin*>(made.adapter->GetPlugin());
    ASSERT_NE(plugin_, nullptr);
    ZXMLItem global;
    plugin_->LoadGlobalConfiguration(global, false);
    global.SetAttribute(ZXMLKey("GUI"), ZVariant(GetParam()));
    plugin_->SaveGlobalConfiguration(global);
    // The editor made as the adapter's view makes it, on the scripted window system.
    ASSERT_TRUE(plugin_->CreateEditor());
    editor_ = dynamic_cast<ZEmbeddedEditor*>(plugin_->GetPluginWindow());
    ASSERT_NE(editor_, nullptr);
    const std::shared_ptr<ZGuiPlatform> platform = platform_;
    editor_->SetPlatformSource([platform] { return platform; });
    view_ = InterfacePtr<IPlugView>::Adopt(instance_->controller->createView("editor"));
    ASSERT_TRUE(view_);
    const platform::WindowHandle host = fake_->AddForeignWindow({0, 0, 1999, 1399}, 0);
    ASSERT_EQ(view_->attached(reinterpret_cast<void*>(uintptr_t(host)),
                              kPlatformTypeX11EmbedWindowID),
              kResultOk);
    window_ = dynamic_cast<ZPluginEditorWindow*>(&editor_->Window());
    ASSERT_NE(window_, nullptr);
    editor_->Tick();
    for (ZControl* child : window_->children) {
      if (graph_ == nullptr) graph_ = dynamic_cast<ZGraphEditor*>(child);
      if (tuner_ == nullptr) tuner_ = dynamic_cast<ZTuner*>(child);
    }
    ASSERT_NE(graph_, nullptr);
    ASSERT_NE(tuner_, nullptr);
  }
  void TearDown() override {
    if (view_) view_->removed();
    view_ = {};
    if (instance_ != nullptr) instance_->TearDown();
  }

  // A sine of the frequency at -12 dBFS on both inputs for the time, a block at a time, with
  // the editor's tick between blocks as often as the fake clock makes it due.
  void Play(double frequency, double seconds) {
    const auto blocks = static_cast<int32_t>(std::ceil(seconds * kRate / kAnalysisBlock));
    for (int32_t b = 0; b < blocks; ++b) {
      for (int32_t i = 0; i < kAnalysisBlock; ++i) {
        const double t = static_cast<double>(played_++) / kRate;
        const auto x = static_cast<float>(0.25 * std::sin(2.0 * std::numbers::pi * frequency * t));
        instance_->in[0][size_t(i)] = instance_->in[1][size_t(i)] = x;
      }
      instance_->Process(kAnalysisBlock);
      fake_->Advance(static_cast<uint64_t>(1000.0 * kAnalysisBlock / kRate));
      editor_->Tick();
    }
  }
  // A press and release of the right button in the middle of the control.
  void RightClick(const ZControl& control) {
    const ZNativeWindow* record = window_->NativeRecord();
    ASSERT_NE(record, nullptr);
    producttest::PressAndRelease(*fake_, *platform_, record->handle, producttest::Middle(control),
                                 1, ZInputEvent::kRightButton);
  }
  // The frequency of the analyser's loudest point on the face (its first curve).
  double AnalyserPeak() const {
    const auto* layer = dynamic_cast<const ZSpectrumLayer*>(graph_->Layer(1));
    if (layer == nullptr) return 0.0;
    const auto& levels = layer->Levels();
    const auto loudest = std::max_element(levels.begin(), levels.end()) - levels.begin();
    if (levels[size_t(loudest)] <= 0.0f) return 0.0;
    // Point i lies at the fraction i / (points - 1) of the log axis from 20 Hz to 20 kHz.
    return 20.0 * std::pow(1000.0, static_cast<double>(loudest) / (ZSpectrumLayer::kPoints - 1));
  }

  std::shared_ptr<ZFakeWindowServices> fake_ = std::make_shared<ZFakeWindowServices>();
  std::shared_ptr<ZGuiPlatform> platform_ = std::make_shared<ZGuiPlatform>(fake_);
  std::unique_ptr<Instance> instance_;
  InterfacePtr<IPlugView> view_;
  ZAudioPlugin* plugin_ = nullptr;
  ZEmbeddedEditor* editor_ = nullptr;
  ZPluginEditorWindow* window_ = nullptr;
  ZGraphEditor* graph_ = nullptr;
  ZTuner* tuner_ = nullptr;
  int64_t played_ = 0;
};

// Each face shows the input stage's spectrum and pitch as the tone plays, and a right click on
// the tuner opens its settings window on the tuner's own record.
TEST_P(ProductEditorAnalysis, TheAnalyserShowsOneKilohertzTheTunerA2AndItsSettingsOpen) {
  Play(1000.0, 0.5);
  // One point of the curve spans a factor of 1.0068.
  EXPECT_NEAR(AnalyserPeak(), 1000.0, 10.0);

  Play(110.0, 1.0);
  EXPECT_NEAR(AnalyserPeak(), 110.0, 2.0);
  double frequency = 0.0;
  double fraction = 0.0;
  ZString note;
  ASSERT_TRUE(tuner_->Detector().GetNote(frequency, fraction, note));
  EXPECT_EQ(note.ToUtf8(), "A2");
  EXPECT_NEAR(frequency, 110.0, 0.5);
  EXPECT_NEAR(100.0 * fraction, 0.0, 5.0) << "cents";

  RightClick(*tuner_);
  ZTunerSettingsWindow* settings = tuner_->GetSettingsWindow();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(&settings->GetTuner(), tuner_);
  EXPECT_NE(settings->NativeRecord(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, ProductEditorAnalysis, ::testing::Values(0, 1));

}  // namespace
