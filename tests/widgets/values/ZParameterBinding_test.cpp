// Binding parameters to controls: which edits reach the parameter by its flags, the refresh
// after a posted change, the "PARA" entry and its probe path, rebinding, and a full table.
#include "widgets/values/ZParameterBinding.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/ZException.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "tests/widgets/controls/ZValueControlFixture.h"
#include "widgets/controls/ZCheckBox.h"
#include "widgets/controls/ZKnob.h"
#include "widgets/controls/ZTracker.h"
#include "widgets/controls/ZXYPad.h"
#include "plugin/base/ZParameterMouseEvent.h"

namespace {

// Counts its repaints.
class ZCountingControl : public ZControl {
 public:
  using ZControl::ZControl;
  void Invalidate() override {
    ++invalidations;
    ZControl::Invalidate();
  }
  int32_t invalidations = 0;
};

class ZParameterEar : public ZEventLinks {
 public:
  void OnChange(ZParameterEvent*) { ++changes; }
  void OnEdit(ZParameterEvent*) { ++edits; }
  void OnNotify(ZParameterNotifyEvent* event) { notified.push_back(event->datum); }
  // The mouse event a control's gesture carries.
  void OnGesture(ZParameterNotifyEvent* event) {
    gestures.push_back(reinterpret_cast<const ZParameterMouseEvent*>(intptr_t(event->datum))->kind);
  }
  int32_t changes = 0;
  int32_t edits = 0;
  std::vector<int64_t> notified;
  std::vector<int32_t> gestures;
};

using ZParameterBindingTest = ZValueControlFixture;

TEST_F(ZParameterBindingTest, FlagsChooseWhatReachesTheParameter) {
  struct Case {
    uint8_t flags;
    bool follows;
    bool forwards;
  };
  for (const Case& c : {Case{0x00, false, false}, Case{ZParameterBinding::kFollowsControl, true, false},
                        Case{ZParameterBinding::kForwardsControlEvent, false, true},
                        Case{0x06, true, true}}) {
    ZNumberParameter parameter{ZValueRef<double>::Own(0.5), 0.0, 1.0};
    parameter.SetFlagsA(c.flags);
    ZParameterEar ear;
    parameter.OnChange.AddListener(&ear, &ZParameterEar::OnChange);
    parameter.OnEdit().AddListener(&ear, &ZParameterEar::OnEdit);
    parameter.OnValueNotify().AddListener(&ear, &ZParameterEar::OnNotify);
    // The knob edits a value of its own.
    ZNumericValue shown(ZValueRef<double>::Own(0.5), 0.0, 1.0);
    ZKnob& knob = Make<ZKnob>({0, 0}, {40, 40}, &shown, false);
    ZParameterBinding::AttachControl(parameter, knob);

    shown.Set(0.8);
    knob.ExecuteOnChange();
    EXPECT_EQ(parameter.GetValue().Get(), c.follows ? 0.8 : 0.5) << int{c.flags};
    EXPECT_EQ(ear.changes, c.follows ? 1 : 0);
    EXPECT_EQ(ear.edits, c.follows ? 1 : 0);

    ZControlEventPayload notice{nullptr, &knob, reinterpret_cast<void*>(intptr_t{7})};
    knob.changeEvents[1].ExecuteImmediately(&notice);
    EXPECT_EQ(ear.notified, c.forwards ? std::vector<int64_t>{7} : std::vector<int64_t>{});
    EXPECT_EQ(ZParameterBinding::FindParameter(knob), &parameter);
    delete &knob;
  }
}

// Whatever the binding flags, a value control's drag reaches its parameter as one gesture: the
// press at its start, the release at its end, be that the button's release, a focus loss or the
// control's destruction mid-drag.
TEST_F(ZParameterBindingTest, AValueControlsDragIsItsParametersGestureFromStartToEnd) {
  constexpr int32_t kPress = ZParameterMouseEvent::kPress;
  constexpr int32_t kRelease = ZParameterMouseEvent::kRelease;
  struct Case {
    const char* kind;
    bool focusLossEnds;  // the tracker's drag follows the button alone
  };
  for (const Case& c : {Case{"knob", true}, Case{"tracker", false}, Case{"pad", true}}) {
    SCOPED_TRACE(c.kind);
    ZNumberParameter parameter{ZValueRef<double>::Own(0.5), 0.0, 1.0};
    parameter.SetFlagsA(0);
    ZParameterEar ear;
    parameter.OnValueNotify().AddListener(&ear, &ZParameterEar::OnGesture);
    ZNumericValue x(ZValueRef<double>::Own(0.5), 0.0, 1.0);
    ZNumericValue y(ZValueRef<double>::Own(0.5), 0.0, 1.0);
    const std::string kind = c.kind;
    ZValueControl* control = nullptr;
    if (kind == "knob") control = &Make<ZKnob>({0, 0}, {40, 40}, &x, false);
    if (kind == "tracker") control = &Make<ZTracker>({0, 0}, {80, 20}, &x);
    if (kind == "pad") {
      control = &Make<ZXYPad>({0, 0}, {60, 60}, ZString("X"), &x, ZString("Y"), &y, false, false, 0);
    }
    ZParameterBinding::AttachControl(parameter, *control);
    const ZPoint at{10, 10};
    Send(*control, ZInputEvent::kLeftDown, at, ZInputEvent::kLeftButton);
    EXPECT_EQ(ear.gestures, std::vector<int32_t>{kPress});
    Send(*control, ZInputEvent::kMouseMove, {14, 4}, ZInputEvent::kLeftButton);
    Send(*control, ZInputEvent::kLeftUp, {14, 4});
    EXPECT_EQ(ear.gestures, (std::vector<int32_t>{kPress, kRelease}));

    ear.gestures.clear();
    Send(*control, ZInputEvent::kLeftDown, at, ZInputEvent::kLeftButton);
    Send(*control, ZInputEvent::kFocusLost, at);
    const std::vector<int32_t> afterFocusLoss =
        c.focusLossEnds ? std::vector<int32_t>{kPress, kRelease} : std::vector<int32_t>{kPress};
    EXPECT_EQ(ear.gestures, afterFocusLoss);
    if (c.focusLossEnds) Send(*control, ZInputEvent::kLeftDown, at, ZInputEvent::kLeftButton);
    delete control;
    EXPECT_EQ(ear.gestures.size(), c.focusLossEnds ? 4u : 2u);
    EXPECT_EQ(ear.gestures.back(), kRelease);
  }
}

TEST_F(ZParameterBindingTest, PostedChangesRefreshTheControl) {
  ZNumberParameter parameter{ZValueRef<double>::Own(0.5), 0.0, 1.0};
  parameter.SetFlagsA(0);  // neither flag: the refresh still comes
  auto* control = new ZCountingControl(root.get(), ZString("Shown"));
  ZParameterBinding::AttachControl(parameter, *control);
  parameter.PostChanged();
  EXPECT_EQ(control->invalidations, 0);  // on the GUI tick, not at once
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(control->invalidations, 1);

  // Rebinding replaces the entry's parameter and drops the earlier listeners.
  ZNumberParameter second{ZValueRef<double>::Own(0.1), 0.0, 1.0};
  ZParameterBinding::AttachControl(second, *control);
  EXPECT_EQ(ZParameterBinding::FindParameter(*control), &second);
  parameter.PostChanged();
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(control->invalidations, 1);
  second.PostChanged();
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(control->invalidations, 2);
}

TEST_F(ZParameterBindingTest, CallerFlagsBindACheckBoxBothWays) {
  ZNumberParameter parameter{ZValueRef<double>::Own(0.0), 0.0, 1.0};
  parameter.SetFlagsA(0);  // the caller's flags hold, not these
  ZParameterEar ear;
  parameter.OnEdit().AddListener(&ear, &ZParameterEar::OnEdit);
  auto* box = new ZCheckBox(root.get(), ZString("Box"), ZString("On"), ZString());
  ZParameterBinding::AttachControl(parameter, *box, ZParameterBinding::kFollowsControl);

  parameter.OnValueNotify().AddListener(&ear, &ZParameterEar::OnGesture);
  box->Toggle();
  ZEventQueue::Global().ExecutePendingEvents();  // the box posts its change
  EXPECT_EQ(parameter.GetNormalized(), 1.0);
  EXPECT_EQ(ear.edits, 1);
  // The click was one edit gesture around the edit.
  EXPECT_EQ(ear.gestures,
            (std::vector<int32_t>{ZParameterMouseEvent::kPress, ZParameterMouseEvent::kRelease}));

  // A change from elsewhere shows at the next delivery and is not heard back as an edit.
  parameter.SetNormalized(0.0);
  parameter.PostChanged();
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(box->GetState(), 0);
  EXPECT_EQ(ear.edits, 1);
}

TEST_F(ZParameterBindingTest, EntryProbesOnFromTwo) {
  ZNumberParameter parameter{ZValueRef<double>::Own(0.5), 0.0, 1.0};
  auto* control = new ZControl(root.get(), ZString("Shown"));
  EXPECT_EQ(ZControlExtensions::Home(ZParameterBinding::kParameterTag), 2);
  EXPECT_EQ(ZParameterBinding::FindParameter(*control), nullptr);
  // Another tag at home 2 holds entry 2.
  control->extensions.Add(0x00000002u, ZControlExtensions::kPlain, 1);
  ZParameterBinding::AttachControl(parameter, *control);
  EXPECT_EQ(control->extensions.At(3).tag, ZParameterBinding::kParameterTag);
  EXPECT_EQ(ZParameterBinding::FindParameter(*control), &parameter);
}

TEST_F(ZParameterBindingTest, FullTableIsRefusedAndLeftAsItWas) {
  ZNumberParameter parameter{ZValueRef<double>::Own(0.5), 0.0, 1.0};
  auto* control = new ZControl(root.get(), ZString("Shown"));
  for (uint32_t tag = 0; tag < ZControlExtensions::kSlots; ++tag) {
    control->extensions.Add(0x100u + tag, ZControlExtensions::kPlain, tag);
  }
  try {
    ZParameterBinding::AttachControl(parameter, *control);
    ADD_FAILURE() << "a full table took the parameter";
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage().ToUtf8(), "No free attachment slot.");
  }
  EXPECT_EQ(ZParameterBinding::FindParameter(*control), nullptr);
  for (int32_t i = 0; i < ZControlExtensions::kSlots; ++i) {
    EXPECT_NE(control->extensions.At(i).tag, ZParameterBinding::kParameterTag);
  }
  parameter.PostChanged();  // no listener was left behind
  EXPECT_EQ(parameter.OnChangePosted.ListenerCount(), 0);
}

}  // namespace
