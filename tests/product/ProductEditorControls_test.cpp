// The product's face in a host, driven as a user drives it: every public control pressed and
// dragged with the mouse through the scripted window system. Each gesture moves its
// multiparameter, and the host hears it as one edit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZModule.h"
#include "editor/ZEditorControlLink.h"
#include "editor/ZPluginEditorWindow.h"
#include "gui/ZEmbeddedEditor.h"
#include "gui/ZGuiPlatform.h"
#include "gui/ZNativeWindow.h"
#include "gui/fake/ZFakeWindowServices.h"
#include "modulation/ZLFO.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/multiparameters/ZMultiParameter.h"
#include "plugin/parameters/ZParameter.h"
#include "tests/hosts/ZVST3InProcess.h"

namespace {

constexpr int32_t kFaceControls = 101;

class ProductEditorControls : public ::testing::Test {
 protected:
  void SetUp() override {
    ZAudioPlugin::ZLFO::Install();
    vst3test::InProcess made = vst3test::CreateInProcess("Lowdrift");
    ASSERT_NE(made.adapter, nullptr);
    instance_ = std::move(made.instance);
    ASSERT_TRUE(instance_->SetUp());
    plugin_ = dynamic_cast<ZAudioPlugin*>(made.adapter->GetPlugin());
    ASSERT_NE(plugin_, nullptr);
    ASSERT_TRUE(plugin_->CreateEditor());
    editor_ = dynamic_cast<ZEmbeddedEditor*>(plugin_->GetPluginWindow());
    ASSERT_NE(editor_, nullptr);
    window_ = dynamic_cast<ZPluginEditorWindow*>(&editor_->Window());
    ASSERT_NE(window_, nullptr);
    const std::shared_ptr<ZGuiPlatform> platform = platform_;
    editor_->SetPlatformSource([platform] { return platform; });
    ASSERT_TRUE(editor_->Open(fake_->AddForeignWindow({0, 0, 1999, 1399}, 0)));
    editor_->Tick();
    ZNativeWindow* record = window_->NativeRecord();
    ASSERT_NE(record, nullptr);
    handle_ = record->handle;
  }
  void TearDown() override {
    if (editor_ != nullptr) editor_->Close();
    if (instance_ != nullptr) instance_->TearDown();
  }

  void Mouse(platform::NativeEventKind kind, ZPoint at, uint8_t buttons = 0) {
    fake_->SetCursorScreenPos(at.x, at.y);
    platform::NativeEvent event;
    event.kind = kind;
    event.window = handle_;
    event.x = at.x;
    event.y = at.y;
    event.button = 0;
    event.modifiers = buttons;
    platform_->System().WindowProc(event);
    ZEventQueue::Global().ExecutePendingEvents();
  }
  // Press at the point, move 40 pixels in steps (up, or down from the upper half of the range)
  // and release there.
  void Drag(ZPoint from, int32_t direction) {
    Mouse(platform::NativeEventKind::MouseMove, from);
    Mouse(platform::NativeEventKind::ButtonDown, from);
    for (int32_t step = 1; step <= 4; ++step) {
      fake_->Advance(20);
      Mouse(platform::NativeEventKind::MouseMove, {from.x, from.y - 10 * step * direction},
            ZInputEvent::kLeftButton);
    }
    Mouse(platform::NativeEventKind::ButtonUp, {from.x, from.y - 40 * direction});
    editor_->Tick();
  }
  void Click(ZPoint at) {
    Mouse(platform::NativeEventKind::MouseMove, at);
    Mouse(platform::NativeEventKind::ButtonDown, at);
    Mouse(platform::NativeEventKind::ButtonUp, at);
    editor_->Tick();
  }
  ZMultiParameter& Multi(int32_t number) const {
    return dynamic_cast<ZMultiParameter&>(*plugin_->MultiParameterList[size_t(number - 1)]);
  }
  // The host's begin and end edits of the parameter since the mark.
  std::pair<int32_t, int32_t> Gestures(size_t mark, vst3test::ParamID id) const {
    std::pair<int32_t, int32_t> counted{0, 0};
    const auto& edits = instance_->handler->edits;
    for (size_t i = mark; i < edits.size(); ++i) {
      if (edits[i].id != id) continue;
      if (edits[i].kind == 'b') ++counted.first;
      if (edits[i].kind == 'e') ++counted.second;
    }
    return counted;
  }

  std::unique_ptr<vst3test::Instance> instance_;
  ZAudioPlugin* plugin_ = nullptr;
  ZEmbeddedEditor* editor_ = nullptr;
  ZPluginEditorWindow* window_ = nullptr;
  std::shared_ptr<ZFakeWindowServices> fake_ = std::make_shared<ZFakeWindowServices>();
  std::shared_ptr<ZGuiPlatform> platform_ = std::make_shared<ZGuiPlatform>(fake_);
  platform::WindowHandle handle_ = 0;
};

// Each control of the face, knob or switch: a drag (a click for what a drag does not move)
// changes its multiparameter as one host gesture on the control's host parameter.
TEST_F(ProductEditorControls, EveryPublicControlMovesItsMultiParameterAsOneHostGesture) {
  ASSERT_GE(plugin_->MultiParameterList.size(), size_t(kFaceControls));
  for (int32_t n = 1; n <= kFaceControls; ++n) {
    ZMultiParameter& mp = Multi(n);
    ASSERT_EQ(mp.EditorControls.size(), 1u) << n;
    auto* link = dynamic_cast<ZEditorControlLink*>(mp.EditorControls.front());
    ASSERT_NE(link, nullptr) << n;
    const ZControl& control = link->Control();
    const ZPoint centre{control.windowPosition.x + control.size.x / 2,
                        control.windowPosition.y + control.size.y / 2};
    const int32_t host = window_->HostParameterAt(centre);
    ASSERT_GE(host, 0) << "no host parameter under multiparameter " << n;
    const double before = mp.Value.GetNormalized();
    const size_t mark = instance_->handler->edits.size();
    Drag(centre, before > 0.5 ? -1 : 1);
    if (std::fabs(mp.Value.GetNormalized() - before) < 1e-9) Click(centre);
    const std::string what = "multiparameter " + std::to_string(n) + " (" + mp.Name.ToUtf8() + ")";
    EXPECT_GT(std::fabs(mp.Value.GetNormalized() - before), 1e-9) << what;
    const std::pair<int32_t, int32_t> gestures = Gestures(mark, vst3test::ParamID(host));
    EXPECT_EQ(gestures.first, 1) << what;
    EXPECT_EQ(gestures.second, 1) << what;
  }
}

}  // namespace
