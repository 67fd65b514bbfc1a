#include "gui/ZButtonBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/ZHelpExportContext.h"
#include "gui/ZLabel.h"
#include "gui/layouts/ZGridLayout.h"
#include "gui/layouts/ZLayout.h"
#include "gui/layouts/ZLineLayout.h"

namespace {

// Listens to buttons and notes, in order, who heard what.
class ZButtonListener : public ZEventLinks {
 public:
  explicit ZButtonListener(std::vector<std::string>& log, const char* name)
      : log_(log), name_(name) {}
  void OnClick(ZClickEventPayload*) { log_.push_back(name_ + " click"); }
  void OnHelp(ZHelpExportPayload* p) {
    log_.push_back(name_ + " help " + p->control->id.ToUtf8());
    record = p->context;
  }
  void OnReset(ZControlEventPayload* p) { log_.push_back(name_ + " reset " + p->control->id.ToUtf8()); }
  ZHelpExportContext* record = nullptr;

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

ZHelpExportContext& SomeRecord() {
  static ZHelpExportContext record;
  return record;
}

TEST(ZButton, AHandlerIsConnectedOnlyWhenGiven) {
  ZControl window(nullptr, ZString("w"));
  std::vector<std::string> log;
  ZButtonListener listener(log, "L");
  ZButton none(&window, ZString("none"), ZCaptionRef(), ZClickHandler());
  ZButton handled(&window, ZString("ok"), ZCaptionRef(),
                  ZClickHandler(&listener, &ZButtonListener::OnClick));
  EXPECT_EQ(none.clickEvent.ListenerCount(), 0);
  EXPECT_EQ(handled.clickEvent.ListenerCount(), 1);
  EXPECT_EQ(handled.controlType, ZControl::kButton);
  ZClickEventPayload payload{nullptr, &handled, nullptr, {}};
  handled.clickEvent.ExecuteImmediately(&payload);
  EXPECT_EQ(log, std::vector<std::string>{"L click"});
  // Each alternative caption is a caption of its own.
  EXPECT_EQ(handled.alternativeCaptions[0].UseCount(), 1);
  EXPECT_FALSE(handled.alternativeCaptions[0].SameAs(handled.alternativeCaptions[1]));
}

TEST(ZButton, EachButtonCentresACopyOfItsOwnAndLeavesTheCallersCaption) {
  ZControl window(nullptr, ZString("w"));
  const ZCaptionRef caption = ZCaptionRef::FromText("Apply", 24);
  ZButton a(&window, ZString("a"), caption, ZClickHandler());
  ZButton b(&window, ZString("b"), caption, ZClickHandler());
  EXPECT_FALSE(a.GetCaptionRef().SameAs(caption));
  EXPECT_FALSE(b.GetCaptionRef().SameAs(a.GetCaptionRef()));
  EXPECT_EQ(a.GetCaptionRef().Get().Alignment, 0);
  EXPECT_EQ(caption.Get().Alignment, ZCaption::kLeftTop);
  a.GetCaptionRef().SetText(ZString("Applied"));
  EXPECT_EQ(a.GetCaptionRef().GetText().ToUtf8(), "Applied");
  EXPECT_EQ(b.GetCaptionRef().GetText().ToUtf8(), "Apply");
  EXPECT_EQ(caption.GetText().ToUtf8(), "Apply");
}

TEST(ZButtonBase, ExportHelpAndResetRunTheirListenersInOrder) {
  ZControl window(nullptr, ZString("w"));
  std::vector<std::string> log;
  ZButtonListener first(log, "1");
  ZButtonListener second(log, "2");
  ZButton button(&window, ZString("open"), ZCaptionRef(), ZClickHandler());
  button.ExportHelp(SomeRecord());
  EXPECT_TRUE(log.empty());

  button.helpExportEvent.AddListener(&second, &ZButtonListener::OnHelp);
  button.helpExportEvent.AddListener(&first, &ZButtonListener::OnHelp);
  button.resetEvent.AddListener(&first, &ZButtonListener::OnReset);
  button.ExportHelp(SomeRecord());
  button.ResetToDefaults();
  EXPECT_EQ(log, (std::vector<std::string>{"2 help open", "1 help open", "1 reset open"}));
  EXPECT_EQ(first.record, &SomeRecord());
}

TEST(ZControlLabels, ALabelGoesIntoTheLastLayoutOrAFreshTwoColumnGrid) {
  ZControl window(nullptr, ZString("w"));
  ZControl bare(&window, ZString("bare"));
  ZControl field(&bare, ZString("Gain"));
  ZLabel& label = ZControl::AddLabel(bare, ZCaptionRef::FromText("Gain", 24), field);
  ASSERT_EQ(bare.layouts.size(), 1u);
  auto* grid = dynamic_cast<ZGridLayout*>(bare.layouts[0].get());
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->Controls(), (std::vector<ZControl*>{&label, &field}));
  EXPECT_EQ(label.id.ToUtf8(), "GainLabel");
  EXPECT_EQ(label.parent, &bare);
  EXPECT_EQ(label.GetCaptionRef().GetText().ToUtf8(), "Gain");
  EXPECT_EQ(label.layoutRatio, (ZPoint{0, 0}));
  EXPECT_EQ(field.layoutRatio.x, 100);
  EXPECT_EQ(field.attachedLabel, &label);

  // A container with layouts uses its last one, of whatever kind.
  ZControl laid(&window, ZString("laid"));
  new ZGridLayout(laid, 3);
  auto* last = new ZStackLayout(laid, 1);
  ZControl other(&laid, ZString("Mix"));
  ZLabel& mixLabel = ZControl::AddLabel(laid, ZCaptionRef::FromText("Mix", 24), other);
  ASSERT_EQ(laid.layouts.size(), 2u);
  EXPECT_EQ(last->Controls(), (std::vector<ZControl*>{&mixLabel, &other}));
  EXPECT_TRUE(laid.layouts[0]->Controls().empty());
}

TEST(ZControl, PostChangeEventQueuesTheControlsFirstChangeEvent) {
  ZControl window(nullptr, ZString("w"));
  ZControl composite(&window, ZString("picker"));
  std::vector<std::string> log;
  ZButtonListener listener(log, "L");
  composite.changeEvents[0].AddListener(&listener, &ZButtonListener::OnReset);
  ZButton browse(&composite, ZString("browse"), ZCaptionRef(),
                 ZClickHandler(&composite, &ZControl::PostChangeEvent));
  ZClickEventPayload press{nullptr, &browse, nullptr, {}};
  browse.clickEvent.ExecuteImmediately(&press);
  EXPECT_TRUE(log.empty());
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(log, std::vector<std::string>{"L reset picker"});
}

}  // namespace
