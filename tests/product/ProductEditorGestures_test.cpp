// A knob of the product's face dragged in both formats' test hosts, through the adapter's editor
// view on the scripted window system: the knob holds one host gesture from its press to its
// release, however long the drag rests (no time-out ends it), while a wheel notch, which has no
// release, opens a gesture that the interface's timer ends after a second.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/ZEvent.h"
#include "editor/ZEditorControlLink.h"
#include "editor/ZPluginEditorWindow.h"
#include "gui/ZEmbeddedEditor.h"
#include "gui/ZGuiPlatform.h"
#include "gui/ZNativeWindow.h"
#include "gui/fake/ZFakeWindowServices.h"
#include "hosts/vst2/ZAudioPluginVSTAdapter.h"
#include "hosts/vst2/ZVST2Entry.h"
#include "modulation/ZLFO.h"
#include "platform/vst3/Vst3View.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/multiparameters/ZMultiParameter.h"
#include "tests/hosts/ZVST2TestHost.h"
#include "tests/hosts/ZVST3InProcess.h"
#include "tests/product/ZAdaptedProduct.h"
#include "tests/product/ZHostTick.h"

namespace {

using producttest::Middle;

using namespace vst3test;

// The face's second control: a continuous knob.
constexpr size_t kKnob = 1;
// Longer than the time-out of a gesture without a release.
constexpr int64_t kRestMs = 5000;

// One gesture's calls as a host heard them (a VST2 host hears no brackets of its own).
using Heard = ComponentHandler::Heard;

using producttest::Format;

class ProductEditorGestures : public ::testing::TestWithParam<Format> {
 protected:
  void SetUp() override {
    ZAudioPlugin::ZLFO::Install();
    if (GetParam() == Format::kVST3) {
      vst3_ = CreateInProcess("Lowdrift");
      ASSERT_NE(vst3_.adapter, nullptr);
      ASSERT_TRUE(vst3_.instance->SetUp());
      adapter_ = vst3_.adapter;
    } else {
      vst2Adapter_ = ZVST2DispatchCreateInstance(kVST2PluginName, "", kVST2UniqueId,
                                                 &ZVST2TestHost::Callback);
      ASSERT_NE(vst2Adapter_, nullptr);
      vst2_.effect = vst2Adapter_->getAeffect();
      vst2_.Dispatch(platform::vst2::effOpen);
      adapter_ = vst2Adapter_;
    }
    adapter_->GetGestures().SetClock([this] { return now_; });
    plugin_ = dynamic_cast<ZAudioPlugin*>(adapter_->GetPlugin());
    ASSERT_NE(plugin_, nullptr);
    ASSERT_TRUE(plugin_->CreateEditor());
    auto* editor = dynamic_cast<ZEmbeddedEditor*>(plugin_->GetPluginWindow());
    ASSERT_NE(editor, nullptr);
    const std::shared_ptr<ZGuiPlatform> platform = platform_;
    editor->SetPlatformSource([platform] { return platform; });
    window_ = dynamic_cast<ZPluginEditorWindow*>(&editor->Window());
    ASSERT_NE(window_, nullptr);
    const auto parent = reinterpret_cast<void*>(uintptr_t(host_));
    if (GetParam() == Format::kVST3) {
      view_ = InterfacePtr<IPlugView>::Adopt(vst3_.instance->controller->createView("editor"));
      ASSERT_TRUE(view_);
      ASSERT_EQ(view_->attached(parent, kPlatformTypeX11EmbedWindowID), kResultOk);
    } else {
      ASSERT_EQ(vst2_.Dispatch(platform::vst2::effEditOpen, 0, 0, parent), 1);
    }
    ASSERT_NE(window_->NativeRecord(), nullptr);
  }
  void TearDown() override {
    if (GetParam() == Format::kVST3) {
      if (view_) view_->removed();
      if (vst3_.instance != nullptr) vst3_.instance->TearDown();
    } else if (vst2_.effect != nullptr) {
      vst2_.Dispatch(platform::vst2::effEditClose);
      vst2_.Close();
    }
  }

  void Send(platform::NativeEventKind kind, ZPoint at, uint8_t buttons = 0, int32_t wheel = 0) {
    producttest::SendPointer(*fake_, *platform_, window_->NativeRecord()->handle, kind, at,
                             buttons, 0, wheel);
  }
  // Time passes on both clocks, with the interface's timer ticking through it.
  void Rest(int64_t ms) {
    for (int64_t t = 0; t < ms; t += 100) {
      now_ += 100;
      fake_->Advance(100);
      adapter_->OnTimer();
    }
  }
  ZControl& Knob() const {
    auto& mp = dynamic_cast<ZMultiParameter&>(*plugin_->MultiParameterList[kKnob]);
    return dynamic_cast<ZEditorControlLink&>(*mp.EditorControls.front()).Control();
  }
  void ClearHeard() {
    if (vst3_.instance != nullptr) vst3_.instance->handler->edits.clear();
    vst2_.beginEdits.clear();
    vst2_.endEdits.clear();
    vst2_.automated.clear();
    vst2_.edits.clear();
  }
  // What the host heard of the parameter since the last ClearHeard.
  Heard HeardOf(int32_t index) const {
    if (GetParam() == Format::kVST2) return HeardOfEdits(vst2_.edits, uint32_t(index));
    return vst3_.instance->handler->HeardOf(ParamID(index));
  }

  std::shared_ptr<ZFakeWindowServices> fake_ = std::make_shared<ZFakeWindowServices>();
  std::shared_ptr<ZGuiPlatform> platform_ = std::make_shared<ZGuiPlatform>(fake_);
  platform::WindowHandle host_ = fake_->AddForeignWindow({0, 0, 1999, 1399}, 0);
  int64_t now_ = 100000;
  InProcess vst3_;
  InterfacePtr<IPlugView> view_;
  ZVST2TestHost vst2_;
  ZAudioPluginVSTAdapter* vst2Adapter_ = nullptr;
  ZAudioPluginInterface* adapter_ = nullptr;
  ZAudioPlugin* plugin_ = nullptr;
  ZPluginEditorWindow* window_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Formats, ProductEditorGestures,
                         ::testing::Values(Format::kVST3, Format::kVST2),
                         producttest::FormatName);

TEST_P(ProductEditorGestures, AKnobDragIsOneHostGestureHoweverLongItRestsAndAWheelNotchTimesOut) {
  const ZPoint centre = Middle(Knob());
  const int32_t index = window_->HostParameterAt(centre);
  ASSERT_GE(index, 0);
  const double before = plugin_->GetHostEntryParameter(index)->GetNormalized();
  const int32_t direction = before > 0.5 ? -1 : 1;
  ClearHeard();
  Send(platform::NativeEventKind::MouseMove, centre);
  Send(platform::NativeEventKind::ButtonDown, centre, ZInputEvent::kLeftButton);
  for (int32_t step = 1; step <= 4; ++step) {
    Send(platform::NativeEventKind::MouseMove, {centre.x, centre.y - 5 * step * direction},
         ZInputEvent::kLeftButton);
    // The pointer rests mid-drag, far longer than the time-out.
    if (step == 2) Rest(kRestMs);
  }
  Rest(kRestMs);
  EXPECT_TRUE(adapter_->GetGestures().IsOpen(index));
  Send(platform::NativeEventKind::ButtonUp, {centre.x, centre.y - 20 * direction});
  EXPECT_FALSE(adapter_->GetGestures().HasOpenGestures());
  const Heard heard = HeardOf(index);
  EXPECT_EQ(heard.begins, 1);
  EXPECT_EQ(heard.ends, 1);
  EXPECT_GE(heard.values, 2);
  EXPECT_TRUE(heard.bracketed);
  EXPECT_GT((plugin_->GetHostEntryParameter(index)->GetNormalized() - before) * direction, 1e-3);

  // A wheel notch has no release: the timer ends its gesture once it rested for a second.
  ClearHeard();
  Send(platform::NativeEventKind::Wheel, centre, 0, 120);
  Rest(1000);
  EXPECT_EQ(HeardOf(index).begins, 1);
  EXPECT_EQ(HeardOf(index).values, 1);
  EXPECT_EQ(HeardOf(index).ends, 0);
  Rest(100);
  EXPECT_EQ(HeardOf(index).ends, 1);
  EXPECT_TRUE(HeardOf(index).bracketed);
}

}  // namespace
