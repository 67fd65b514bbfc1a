#include "views/graph/ZEnvelopeEditor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/ZButtonBase.h"
#include "tests/gui/ZControlsFixture.h"
#include "views/graph/ZEnvelopeGraphMenu.h"
#include "views/graph/ZGraphEditor.h"

namespace {

// The labels of a scale's major ticks.
std::vector<std::string> MajorLabels(const ZGraphScale& scale) {
  std::vector<std::string> out;
  for (const auto& tick : scale.Ticks)
    if (tick->level == 0) out.push_back(tick->label.GetText().ToUtf8());
  return out;
}

struct ZChangeCounter : ZEventLinks {
  void OnChange(ZControlEventPayload*) { ++changes; }
  int32_t changes = 0;
};

class ZEnvelopeEditorTest : public ZControlsFixture {
 protected:
  void SetUp() override {
    ZControlsFixture::SetUp();
    Open();
    envelope.MinY = -1.0;
    envelope.SetLine(0.0, 0.5);
  }
  ZEnvelopeEditor& Editor(ZEnvelope* shown, int32_t minimalSize = 0) {
    return *new ZEnvelopeEditor(root.get(), ZString("Envelope"), shown, ZString(), minimalSize,
                                true);  // owned by the root
  }

  ZEnvelope envelope;
};

TEST_F(ZEnvelopeEditorTest, PercentLabelsEveryTwentyPercentOfTheRanges) {
  ZEnvelopeEditor& editor = Editor(&envelope);
  EXPECT_EQ(MajorLabels(editor.PercentScaleX),
            (std::vector<std::string>{"0%", "20%", "40%", "60%", "80%", "100%"}));
  const std::vector<std::string> y = MajorLabels(editor.PercentScaleY);
  ASSERT_EQ(y.size(), 11u);
  EXPECT_EQ(y.front(), "-100%");
  EXPECT_EQ(y.back(), "100%");
  EXPECT_EQ(editor.GraphEditor->id.ToUtf8(), "EnvelopeEditorGraph");
  EXPECT_EQ(editor.GraphEditor->AxisScaleY, &editor.PercentScaleY);
  EXPECT_EQ(editor.controlType, ZControl::kDisplay);
}

TEST_F(ZEnvelopeEditorTest, BindingEnablesMovesTheListenersAndTwiceChangesNothing) {
  ZEnvelopeEditor& editor = Editor(nullptr);
  EXPECT_FALSE(editor.IsEnabledInTree());
  EXPECT_TRUE(editor.EnvelopeLayer.OwnsEnvelope());
  EXPECT_EQ(editor.GraphEditor->AxisScaleX, nullptr);  // the editor's own labels
  ZChangeCounter counter;
  editor.changeEvents[0].AddListener(&counter, &ZChangeCounter::OnChange);

  editor.SetEnvelope(&envelope);
  editor.SetEnvelope(&envelope);
  EXPECT_TRUE(editor.IsEnabledInTree());
  EXPECT_EQ(editor.EnvelopeLayer.Envelope, &envelope);
  EXPECT_EQ(envelope.OnPointMoved.ListenerCount(), 1);
  EXPECT_EQ(envelope.OnChange.ListenerCount(), 1);
  Place(editor, {0, 0}, {300, 200});
  Place(*editor.GraphEditor, {0, 0}, {300, 200});
  editor.GraphEditor->dirtyArea = {};
  ZEnvelopePointMoved moved{nullptr, &envelope};
  envelope.OnPointMoved.ExecuteImmediately(&moved);
  EXPECT_NE(editor.GraphEditor->dirtyArea.dirty, 0);
  ZEnvelopeChange change{nullptr, nullptr, -1};
  envelope.OnChange.ExecuteImmediately(&change);
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(counter.changes, 1);

  ZEnvelope second;
  editor.SetEnvelope(&second);
  EXPECT_EQ(envelope.OnPointMoved.ListenerCount(), 0);
  EXPECT_EQ(envelope.OnChange.ListenerCount(), 0);
  EXPECT_EQ(second.OnPointMoved.ListenerCount(), 1);
  editor.SetEnvelope(nullptr);
  EXPECT_FALSE(editor.IsEnabledInTree());
  EXPECT_EQ(second.OnPointMoved.ListenerCount(), 0);
}

TEST_F(ZEnvelopeEditorTest, AMinimalSizeRaisesTheGraphsMinimalClientSize) {
  const ZPoint computed = Editor(&envelope, 0).GraphEditor->GetMinimalClientSize();
  const ZPoint raised = Editor(&envelope, 150).GraphEditor->GetMinimalClientSize();
  EXPECT_EQ(raised.x, std::max(computed.x, 150));
  EXPECT_EQ(raised.y, std::max(computed.y, 150));
  EXPECT_TRUE(computed.x < 150 || computed.y < 150);  // the fixture shows the raise
}

TEST_F(ZEnvelopeEditorTest, TheWindowsCancelRestoresThePointsAndCountsOneRevision) {
  auto window = std::make_unique<ZEnvelopeEditorWindow>(*root, ZString("EnvelopeWindow"),
                                                        ZString("Envelope"), envelope);
  EXPECT_EQ(window->GraphEditor->GetMinimalClientSize().x >= 400, true);
  EXPECT_EQ(window->GraphEditor->GetMinimalClientSize().y >= 400, true);
  EXPECT_EQ(window->EnvelopeLayer->Envelope, &envelope);
  ZChangeCounter counter;
  window->changeEvents[0].AddListener(&counter, &ZChangeCounter::OnChange);

  // A drawn point reaches the window's OnChange; Cancel then takes it back.
  envelope.AddPoint(0.5, 0.9, 1, 0.0);
  ZEnvelopeChange change{nullptr, nullptr, -1};
  envelope.OnChange.ExecuteImmediately(&change);
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(counter.changes, 1);
  const int32_t revision = envelope.GetRevision();
  window->Revert(nullptr);
  ZEventQueue::Global().ExecutePendingEvents();
  ASSERT_EQ(envelope.GetPointCount(), 2);
  EXPECT_EQ(envelope.GetPoint(1).y, 0.5);
  EXPECT_EQ(envelope.GetRevision(), ZEnvelope::NextRevision(revision));
  EXPECT_EQ(counter.changes, 2);

  // Ok has no listener of its own: it only ends the window.
  ZButton* ok = nullptr;
  const std::function<void(ZControl&)> find = [&](ZControl& control) {
    for (ZControl* child : control.children) {
      if (auto* button = dynamic_cast<ZButton*>(child); button != nullptr && button->valueWord == 1)
        ok = button;
      find(*child);
    }
  };
  find(*window);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->clickEvent.ListenerCount(), 0);
  window.reset();
  EXPECT_EQ(envelope.OnChange.ListenerCount(), 0);
}

}  // namespace
