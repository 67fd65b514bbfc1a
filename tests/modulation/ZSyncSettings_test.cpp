#include "modulation/ZSyncSettings.h"

#include <gtest/gtest.h>

#include <utility>

#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "plugin/midi/ZTransportInfo.h"
#include "tests/plugin/parameters/ZParameterTestOwner.h"
#include "tests/values/ZStoreContexts.h"

namespace {

struct SyncRateCase {
  uint8_t options;
  int32_t length;
  int32_t type;
  int32_t count;
  double modify;
  double rate;
};

// Rates in cycles per whole note: "1 / 4" straight is one cycle a quarter note.
TEST(ZSyncSettings, TheRateFollowsLengthTypeCountAndModify) {
  constexpr uint8_t kAll = ZSyncSettings::kHasPhase | ZSyncSettings::kCountLate |
                           ZSyncSettings::kHasModify;
  for (const SyncRateCase& c : {
           SyncRateCase{kAll, 9, 0, 1, 1.0, 4.0},
           SyncRateCase{kAll, 0, 0, 1, 1.0, 1.0 / 128},
           SyncRateCase{kAll, 14, 0, 1, 1.0, 128.0},
           SyncRateCase{kAll, 9, 0, 2, 1.0, 2.0},
           SyncRateCase{kAll, 9, 0, 1, 1.5, 4.0 / 1.5},
           SyncRateCase{kAll, 9, 1, 1, 1.0, 6.0},
           SyncRateCase{kAll, 9, 2, 1, 1.0, 16.0 / 3.0},
           SyncRateCase{kAll, 9, 3, 1, 1.0, 5.0},
           // Count and Modify act only with their option bits.
           SyncRateCase{ZSyncSettings::kHasPhase, 9, 0, 2, 1.5, 4.0},
           // The alternative labels name index 9 "1 / 8" for the same rate.
           SyncRateCase{ZSyncSettings::kAlternativeLabels, 9, 0, 1, 1.0, 4.0},
       }) {
    ZSyncSettings sync;
    EXPECT_EQ(sync.GetRate(), -1.0);
    sync.Options = c.options;
    sync.CreateParameters(nullptr);
    sync.Length.GetValue().SetIndex(c.length);
    sync.Type.GetValue().SetIndex(c.type);
    sync.Count.GetValue().Set(c.count);
    sync.Modify.GetValue().Set(c.modify);
    sync.Modify.ApplyNow();
    sync.UpdateLength();
    EXPECT_DOUBLE_EQ(sync.GetRate(), c.rate) << c.length << " " << c.type << " " << c.count;
  }
  ZSyncSettings alternative;
  alternative.Options = ZSyncSettings::kAlternativeLabels;
  alternative.CreateParameters(nullptr);
  EXPECT_EQ(alternative.Length.GetValueText(), ZString("1 / 8"));
}

// 120 bpm at 48 kHz with "1 / 4": one cycle every 0.5 s; at quarter note 2 with Phase 0.25 the
// phase is 2.25 cycles. What the host does not give is left as it was.
TEST(ZSyncSettings, PhaseAndIncrementFollowTheHostsTempoAndPosition) {
  ZSyncSettings sync;
  sync.CreateParameters(nullptr);
  sync.Length.GetValue().SetIndex(9);
  sync.UpdateLength();
  ZTransportInfo transport;
  transport.Tempo = 120.0;
  transport.Position = 2.0;
  double phase = -5.0;
  double increment = -5.0;
  sync.PhaseAt(transport, phase, increment, 48000.0);
  EXPECT_EQ(phase, -5.0);  // sync off
  EXPECT_EQ(increment, -5.0);
  sync.Enable.SetOn(true);
  sync.PhaseAt(transport, phase, increment, 48000.0);
  EXPECT_DOUBLE_EQ(increment, 1.0 / 24000.0);
  EXPECT_DOUBLE_EQ(phase, 2.25);
  transport.Tempo = 60.0;
  transport.Position = -1.0;  // no valid position: only the increment
  sync.PhaseAt(transport, phase, increment, 48000.0);
  EXPECT_DOUBLE_EQ(increment, 1.0 / 48000.0);
  EXPECT_DOUBLE_EQ(phase, 2.25);
  transport.Tempo = -1.0;  // no tempo: neither
  transport.Position = 8.0;
  sync.PhaseAt(transport, phase, increment, 48000.0);
  EXPECT_DOUBLE_EQ(increment, 1.0 / 48000.0);
  EXPECT_DOUBLE_EQ(phase, 2.25);
  // Without the Phase option the offset is 0.
  ZSyncSettings plain;
  plain.Options = ZSyncSettings::kCountLate;
  plain.Phase.GetValue().Set(0.75);
  plain.Phase.ApplyNow();
  EXPECT_EQ(plain.GetPhaseOffset(), 0.0);
}

TEST(ZSyncSettings, OptionsDecideTheParametersTheirKeysAndTheLayout) {
  struct Case {
    uint8_t options;
    size_t parameters;
    int32_t layout;
    int32_t countVersion;
  };
  for (const Case& c : {Case{4, 4, 3, 160900}, Case{5, 5, 2, 160900}, Case{7, 5, 2, 110300},
                        Case{15, 6, 3, 110300}}) {
    ZTestOwner owner;
    ZSyncSettings sync;
    sync.Options = c.options;
    sync.KeySuffix = ZString("2");
    sync.CreateParameters(&owner);
    EXPECT_EQ(owner.parameters.size(), c.parameters) << int(c.options);
    EXPECT_EQ(sync.GetPanelLayout(), c.layout) << int(c.options);
    EXPECT_EQ(sync.Count.GetVersion(), c.countVersion);
    EXPECT_EQ(owner.parameters[0], &sync.Enable);
    EXPECT_EQ(sync.Enable.GetDisplayName(), ZString("Synchronization 2"));
    EXPECT_EQ(sync.Enable.GetKey(), ZString("sync2"));
    EXPECT_EQ(sync.Length.GetKey(), ZString("synclength__2"));
    EXPECT_EQ(sync.Length.GetValue().GetIndex(), 9);
    EXPECT_EQ(sync.Phase.GetValue().Get(), 0.25);
  }
}

TEST(ZSyncSettings, ThePanelHeadWithoutAPrefix) {
  ZTestOwner owner;
  ZSyncSettings sync;
  sync.SetupPanel(&owner);
  ASSERT_EQ(owner.parameters.size(), 1u);
  EXPECT_EQ(sync.Enable.GetDisplayName(), ZString("Synchronization"));
  EXPECT_EQ(sync.Enable.GetKey(), ZString("sync"));
  EXPECT_EQ(sync.Enable.GetSecondName(), ZString("Sync"));
  EXPECT_EQ(sync.Enable.GetColour(), 0xFF4F6C7Fu);
  EXPECT_EQ(sync.Enable.GetHelpText(),
            ZString("<name>Synchronization panel</name> contains parameters for the to-host "
                    "synchronization."));
}

// The document leaves out what a missing key loads: a fresh block writes only "Length" 2 (index
// 9 against the origin 7), and an empty document loads index 7, not the default 9.
TEST(ZSyncSettings, TheDocumentIsSparseAndLoadsIntoRange) {
  ZSyncSettings fresh;
  fresh.CreateParameters(nullptr);
  ZXMLItem item(ZString("LFO"));
  fresh.Store(Storing(item));
  EXPECT_EQ(item.Attributes().Count(), 1);
  ASSERT_TRUE(Has(item, "Length"));
  EXPECT_EQ(item.GetAttribute().GetInt(), 2);

  ZSyncSettings all;
  all.Options = 0x0F;
  all.CreateParameters(nullptr);
  all.Enable.SetOn(true);
  all.Length.GetValue().SetIndex(3);
  all.Type.GetValue().SetIndex(2);
  all.Phase.GetValue().Set(0.5);
  all.Count.GetValue().Set(3);
  all.Modify.GetValue().Set(1.25);
  ZXMLItem full(ZString("LFO"));
  all.Store(Storing(full));
  ZSyncSettings loaded;
  loaded.Options = 0x0F;
  loaded.CreateParameters(nullptr);
  loaded.Store(Loading(full));
  EXPECT_TRUE(loaded.IsEnabled());
  EXPECT_EQ(loaded.Length.GetValue().GetIndex(), 3);
  EXPECT_EQ(loaded.Type.GetValue().GetIndex(), 2);
  EXPECT_EQ(loaded.Phase.GetProcessing(), 0.5);
  EXPECT_EQ(loaded.Count.GetValue().Get(), 3);
  EXPECT_EQ(loaded.Modify.GetProcessing(), 1.25);
  EXPECT_DOUBLE_EQ(loaded.GetRate(), 1.0 / 16 * 4.0 / 3.0 / 3 / 1.25);

  ZXMLItem empty(ZString("LFO"));
  loaded.Store(Loading(empty));
  EXPECT_FALSE(loaded.IsEnabled());
  EXPECT_EQ(loaded.Length.GetValue().GetIndex(), 7);
  EXPECT_EQ(loaded.Phase.GetProcessing(), 0.25);
  EXPECT_DOUBLE_EQ(loaded.GetRate(), 1.0);

  // Stored values outside their tables load as the nearest end.
  for (const auto& [stored, index] : {std::pair{20, 14}, std::pair{-30, 0}, std::pair{7, 14}}) {
    ZXMLItem bad(ZString("LFO"));
    bad.SetAttribute(ZXMLKey("Length"), ZVariant(int32_t{stored}));
    bad.SetAttribute(ZXMLKey("Type"), ZVariant(int32_t{stored}));
    bad.SetAttribute(ZXMLKey("Count"), ZVariant(int32_t{stored}));
    loaded.Store(Loading(bad));
    EXPECT_EQ(loaded.Length.GetValue().GetIndex(), index) << stored;
    EXPECT_GE(loaded.Type.GetValue().GetIndex(), 0);
    EXPECT_LT(loaded.Type.GetValue().GetIndex(), ZSyncSettings::kTypeCount);
    EXPECT_GE(loaded.Count.GetValue().Get(), 1);
    EXPECT_GT(loaded.GetRate(), 0.0);
  }

  // Without the Phase option "Phase" is neither written nor read.
  ZSyncSettings noPhase;
  noPhase.Options = ZSyncSettings::kCountLate;
  noPhase.Phase.GetValue().Set(0.9);
  ZXMLItem withoutPhase(ZString("LFO"));
  noPhase.Store(Storing(withoutPhase));
  EXPECT_FALSE(Has(withoutPhase, "Phase"));
  withoutPhase.SetAttribute(ZXMLKey("Phase"), ZVariant(0.1));
  noPhase.Store(Loading(withoutPhase));
  EXPECT_EQ(noPhase.Phase.GetValue().Get(), 0.9);
}

}  // namespace
