#include "product/ZRackBaselines.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Baseline = ZRackBaselines::Baseline;

void ExpectRackBaseline(const ZRackBaselines& baselines, const std::string& identity,
                        uint32_t bytesAt, uint32_t byteCount) {
  const Baseline* found = baselines.Find(identity);
  ASSERT_NE(found, nullptr) << identity;
  EXPECT_EQ(found->bytesAt, bytesAt) << identity;
  EXPECT_EQ(found->byteCount, byteCount) << identity;
}

}  // namespace

TEST(ZRackBaselines, FindsEveryIdentityPastTheRoomReservedAndOnlyThose) {
  ZRackBaselines baselines;
  EXPECT_EQ(baselines.Find("Gain\nGain"), nullptr);
  // Reserved for a few, filled with many: the table grows and keeps every identity; an identity
  // that is a prefix of another, and the empty one, are identities of their own.
  baselines.Reserve(2, 8);
  std::vector<std::string> identities = {"", "Band", "Band 1", "Band 1\nGain"};
  for (int i = 0; i < 300; ++i) identities.push_back("Slot " + std::to_string(i) + "\nKey");
  for (size_t i = 0; i < identities.size(); ++i)
    baselines.Set(identities[i], {static_cast<uint32_t>(10 * i), static_cast<uint32_t>(i)});
  for (size_t i = 0; i < identities.size(); ++i)
    ExpectRackBaseline(baselines, identities[i], static_cast<uint32_t>(10 * i),
                       static_cast<uint32_t>(i));
  EXPECT_EQ(baselines.Find("Band 1\n"), nullptr);
  EXPECT_EQ(baselines.Find("Slot 300\nKey"), nullptr);
}

TEST(ZRackBaselines, ALaterBaselineOfAnIdentityReplacesTheEarlierAndClearForgetsAll) {
  ZRackBaselines baselines;
  baselines.Set("Mix\nMix", {0, 4});
  baselines.Set("Gain\nGain", {4, 2});
  baselines.Set("Mix\nMix", {6, 3});
  ExpectRackBaseline(baselines, "Mix\nMix", 6, 3);
  ExpectRackBaseline(baselines, "Gain\nGain", 4, 2);
  baselines.Clear();
  EXPECT_EQ(baselines.Find("Mix\nMix"), nullptr);
  baselines.Set("Mix\nMix", {1, 1});
  ExpectRackBaseline(baselines, "Mix\nMix", 1, 1);
}

TEST(ZRackBaselines, IdentitiesInTheSharedTextOutliveTheirListingBesideCopiedOnes) {
  ZRackBaselines baselines;
  auto text = std::make_shared<std::string>("Mix\nMix" "Gain\nGain");
  baselines.Clear(text);
  const std::string_view shared(*text);
  baselines.Set(shared.substr(0, 7), {0, 4});
  baselines.Set(shared.substr(7), {4, 2});
  // Text outside the shared one is copied; a view anywhere inside it is a place of its own.
  std::string outside = "Drive\nDrive";
  baselines.Set(outside, {6, 1});
  baselines.Set(shared.substr(13), {7, 1});
  // The baselines keep the shared text; the caller's copy and the outside text may go.
  text.reset();
  outside.assign(outside.size(), '?');
  ExpectRackBaseline(baselines, "Mix\nMix", 0, 4);
  ExpectRackBaseline(baselines, "Gain\nGain", 4, 2);
  ExpectRackBaseline(baselines, "Drive\nDrive", 6, 1);
  ExpectRackBaseline(baselines, "ain", 7, 1);
  baselines.Set("Mix\nMix", {9, 9});
  ExpectRackBaseline(baselines, "Mix\nMix", 9, 9);
  baselines.Clear();
  EXPECT_EQ(baselines.Find("Gain\nGain"), nullptr);
}
