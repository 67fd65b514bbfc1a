#include <gtest/gtest.h>

#include <memory>

#include "gui/ZButtonBase.h"
#include "gui/ZEnableToolButton.h"
#include "gui/ZPresetsToolButton.h"
#include "gui/layouts/ZLineLayout.h"
#include "tests/gui/ZControlsFixture.h"

namespace {

void Click(ZToolButton& button) {
  ZToolButtonPayload payload{nullptr, button.owner, &button};
  button.clickEvent.ExecuteImmediately(&payload);
}

struct ZDestroyedWitness : ZEventLinks {
  void OnDestroyed(ZToolButtonPayload* p) {
    heard = p->toolButton;
    nameThen = p->toolButton->name.ToUtf8();
  }
  ZToolButton* heard = nullptr;
  std::string nameThen;
};

}  // namespace

using ZEnableToolButtonTest = ZControlsFixture;

TEST_F(ZEnableToolButtonTest, TheBoolEnablesTheTargetOrOnlyItsOwnerEnabledToolButtons) {
  for (const int32_t mode : {ZEnableToolButton::kTargetEnabled, ZEnableToolButton::kOwnerEnabledFlag}) {
    ZControl target(root.get(), ZString("target"));
    auto follower = std::make_unique<ZToolButton>(ZString("Copy"), ZCaptionRef::FromText("Copy", 24), false, nullptr);
    follower->options |= ZToolButton::kOwnerEnabledOnly;
    ZToolButton& copy = *follower;
    target.AddSubObject(std::move(follower));
    ZControl row(root.get(), ZString("row"));
    new ZLineLayout(row, 0);
    ZToolButton::CreateFrameButtons(target, row);

    bool enabled = true;
    ZEnableToolButton enable(ZCaptionRef::FromText("On", 24), &enabled, &target, mode);
    EXPECT_EQ(enable.order, 10);
    enabled = false;
    Click(enable);
    const bool own = mode == ZEnableToolButton::kTargetEnabled;
    EXPECT_EQ(target.HasFlag(ZControlFlag::Enabled), !own) << mode;
    EXPECT_EQ(target.toolButtonsEnabled, own) << mode;
    EXPECT_EQ(copy.frameButton->HasFlag(ZControlFlag::Enabled), own) << mode;
    // A frame button made while the flag is off starts disabled.
    if (!own) {
      EXPECT_FALSE(copy.CreateFrameButton(row).HasFlag(ZControlFlag::Enabled));
    }
    enabled = true;
    Click(enable);
    EXPECT_TRUE(target.HasFlag(ZControlFlag::Enabled)) << mode;
    EXPECT_TRUE(target.toolButtonsEnabled) << mode;
  }
}

TEST_F(ZEnableToolButtonTest, TheBoundStateIsAppliedAtConstruction) {
  for (const int32_t mode : {ZEnableToolButton::kTargetEnabled, ZEnableToolButton::kOwnerEnabledFlag}) {
    ZControl target(root.get(), ZString("target"));
    bool enabled = false;
    ZEnableToolButton enable(ZCaptionRef::FromText("On", 24), &enabled, &target, mode);
    const bool own = mode == ZEnableToolButton::kTargetEnabled;
    EXPECT_EQ(target.HasFlag(ZControlFlag::Enabled), !own) << mode;
    EXPECT_EQ(target.toolButtonsEnabled, own) << mode;
  }
}

TEST_F(ZEnableToolButtonTest, WithoutTargetAClickDoesNothing) {
  bool enabled = false;
  ZEnableToolButton enable(ZCaptionRef::FromText("On", 24), &enabled, nullptr, ZEnableToolButton::kTargetEnabled);
  Click(enable);
  enable.Apply();
  EXPECT_FALSE(enabled);
}

TEST_F(ZEnableToolButtonTest, ThePresetsButtonAnnouncesItsDestructionWhileStillWhole) {
  ZDestroyedWitness witness;
  ZToolButton* address = nullptr;
  {
    ZPresetsToolButton presets(ZCaptionRef::FromText("Presets", 24));
    EXPECT_EQ(presets.order, 156);
    presets.destroyedEvent.AddListener(&witness, &ZDestroyedWitness::OnDestroyed);
    address = &presets;
  }
  EXPECT_EQ(witness.heard, address);
  EXPECT_EQ(witness.nameThen, "Presets");
}
