#include "plugin/midi/ZPluginMIDIMapping.h"

#include <gtest/gtest.h>

#include "ZMIDITestPlugin.h"
#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "tests/values/ZStoreContexts.h"

namespace {

// A plug-in with four records of each kind over two targets.
struct ZMappedPlugin {
  ZMappedPlugin() : plugin(4) {
    plugin.Add("Gain", gain);
    plugin.Add("Mix", mix);
  }
  ZPluginMIDIMapping& mapping() { return plugin.GetMIDIMapping(); }

  ZPercentParameter gain{ZValueRef<double>::Own(0.0), 0.0, 1.0};
  ZPercentParameter mix{ZValueRef<double>::Own(0.0), 0.0, 1.0};
  ZMIDITestPlugin plugin;
};

TEST(ZPluginMIDIMappingStore, FreshPluginWritesOnlyTheControllerSwitch) {
  ZMappedPlugin fresh;
  ZXMLItem settings(ZString("Settings"));
  fresh.mapping().StoreControllers(Storing(settings));
  ASSERT_TRUE(Has(settings, "ControllersEnabled"));
  EXPECT_FALSE(settings.GetAttribute().GetBool());
  EXPECT_FALSE(Has(settings, "NoteControllersEnabled"));
  EXPECT_EQ(settings.SubItemCount(), 0);

  fresh.mapping().SingleChannel = false;
  fresh.mapping().StoreControllers(Storing(settings));
  ASSERT_TRUE(settings.HasSubItem(ZString("Controllers")));
  EXPECT_EQ(settings.GetSubItem()->SubItemCount(), 0);

  ZMappedPlugin loaded;
  ZXMLItem empty(ZString("Settings"));
  loaded.mapping().StoreControllers(Loading(empty));
  EXPECT_TRUE(loaded.mapping().ControllersEnabled);
  EXPECT_FALSE(loaded.mapping().NoteControllersEnabled);
  EXPECT_TRUE(loaded.mapping().SingleChannel);
  EXPECT_EQ(empty.SubItemCount(), 0);
}

TEST(ZPluginMIDIMappingStore, RecordsRoundTrip) {
  ZMappedPlugin source;
  ZPluginMIDIMapping& m = source.mapping();
  m.NoteControllersEnabled = true;
  m.DoNotLoadFromPresets = true;
  ZMIDIController& c = m.GetController(2);
  c.Enabled().SetOn(true);
  c.SetTarget(ZString("Mix"));
  c.Value().GetValue().Set(0.2);
  c.MaxValue().GetValue().Set(0.7);
  c.Range().GetValue().Set(0.5);
  c.Invert().SetOn(true);
  c.SetChannel(3);
  c.Controller().GetValue().SetIndex(20);
  c.SetMode(1);
  c.SetInterpolated(false);
  c.SetTrigger(true);
  c.SetToggle(true);
  ZMIDINoteController& n = m.GetNoteController(1);
  n.SetTarget(ZString("Gain"));
  n.SetMode(ZMIDINoteController::kKeyInOctave);
  n.Shift().GetValue().Set(5);
  n.SetChannel(2);
  n.SetNote(50);
  n.SetNoteRange(10, 100);
  n.SetFONR(true);
  ZXMLItem settings(ZString("Settings"));
  m.StoreControllers(Storing(settings));
  ASSERT_TRUE(settings.HasSubItem(ZString("Controllers")));
  ZXMLItem* controllers = settings.GetSubItem();
  EXPECT_EQ(controllers->SubItemCount(), 1);
  EXPECT_TRUE(controllers->HasSubItem(ZString("Controller2")));
  ASSERT_TRUE(settings.HasSubItem(ZString("NoteControllers")));
  EXPECT_TRUE(settings.GetSubItem()->HasSubItem(ZString("NoteController1")));

  ZMappedPlugin target;
  ZPluginMIDIMapping& t = target.mapping();
  t.GetController(0).SetTarget(ZString("Gain"));
  t.StoreControllers(Loading(settings));
  EXPECT_TRUE(t.NoteControllersEnabled);
  EXPECT_FALSE(t.ControllersEnabled);
  EXPECT_TRUE(t.DoNotLoadFromPresets);
  EXPECT_EQ(t.GetController(0).GetTargetIndex(), -1);
  EXPECT_EQ(t.GetController(0).GetTargetName(), ZString());
  const ZMIDIController& lc = t.GetController(2);
  EXPECT_TRUE(t.GetController(2).IsEnabled());
  EXPECT_EQ(lc.GetTargetIndex(), 1);
  EXPECT_DOUBLE_EQ(t.GetController(2).Value().GetValue().Get(), 0.2);
  EXPECT_DOUBLE_EQ(t.GetController(2).MaxValue().GetValue().Get(), 0.7);
  EXPECT_DOUBLE_EQ(t.GetController(2).Range().GetValue().Get(), 0.5);
  EXPECT_TRUE(t.GetController(2).Invert().IsOn());
  EXPECT_EQ(lc.GetChannel(), 3);
  EXPECT_EQ(t.GetController(2).Controller().GetValue().GetIndex(), 20);
  EXPECT_EQ(lc.GetMode(), 1);
  EXPECT_FALSE(lc.IsInterpolated());
  EXPECT_TRUE(lc.IsTrigger() && lc.IsToggle());
  ZMIDINoteController& ln = t.GetNoteController(1);
  EXPECT_EQ(ln.GetTargetIndex(), 0);
  EXPECT_EQ(ln.GetMode(), ZMIDINoteController::kKeyInOctave);
  EXPECT_EQ(ln.Shift().GetValue().Get(), 5);
  EXPECT_EQ(ln.GetChannel(), 2);
  EXPECT_EQ(ln.GetNote(), 50);
  EXPECT_TRUE(ln.IsFONR());
}

TEST(ZPluginMIDIMappingStore, StoredRecordDefaultsDifferFromConstruction) {
  ZXMLItem settings(ZString("Settings"));
  ZXMLItem* list = settings.AddSubItem(ZString("Controllers"));
  list->AddSubItem(ZString("Controller0"))
      ->SetAttribute(ZXMLKey("ParameterName"), ZVariant(ZString("Gain")));
  list->AddSubItem(ZString("Controller1"))
      ->SetAttribute(ZXMLKey("Controller"), ZVariant(int32_t{9999}));
  list->FirstSubItem()->NextSibling()->SetAttribute(ZXMLKey("ParameterName"),
                                                    ZVariant(ZString("Mix")));
  ZMappedPlugin target;
  ZPluginMIDIMapping& t = target.mapping();
  t.GetController(3).SetTarget(ZString("Mix"));
  t.GetController(3).SetMode(0);
  t.StoreControllers(Loading(settings));
  EXPECT_EQ(t.GetController(0).Controller().GetValue().GetIndex(), 1);
  EXPECT_EQ(t.GetController(0).GetMode(), 4);
  EXPECT_TRUE(t.GetController(0).IsInterpolated());
  EXPECT_EQ(t.GetController(1).Controller().GetValue().GetIndex(),
            ZMIDIController::kSourceCount - 1);
  EXPECT_EQ(t.GetController(3).GetTargetIndex(), -1);
  EXPECT_EQ(t.GetController(3).GetMode(), 4);
}

TEST(ZPluginMIDIMappingStore, PresetsKeepAssignmentsWhenAsked) {
  ZMappedPlugin target;
  ZPluginMIDIMapping& t = target.mapping();
  t.DoNotLoadFromPresets = true;
  t.ControllersEnabled = false;
  t.GetController(0).SetTarget(ZString("Mix"));
  t.GetController(0).SetMode(2);
  ZXMLItem preset(ZString("Settings"));
  preset.SetFlags(ZXMLItem::kFlagPreset);
  preset.AddSubItem(ZString("Controllers"));
  t.StoreControllers(Loading(preset));
  EXPECT_FALSE(t.ControllersEnabled);
  EXPECT_EQ(t.GetController(0).GetMode(), 2);
  EXPECT_EQ(t.GetController(0).GetTargetIndex(), 1);

  preset.SetFlags(0);
  t.StoreControllers(Loading(preset));
  EXPECT_TRUE(t.ControllersEnabled);
  EXPECT_EQ(t.GetController(0).GetTargetIndex(), -1);
}

TEST(ZPluginMIDIMappingStore, NoteControllerModeNames) {
  struct ModeCase {
    const char* mode;  // null: no "Mode" attribute
    int logarithmic;   // -1: no "Logarithmic" attribute
    int32_t expected;
  };
  const ModeCase cases[] = {
      {nullptr, -1, 3}, {nullptr, 0, 2},  {nullptr, 1, 3},          {"key (IN octave)", -1, 1},
      {"Velocity (off)", -1, 10}, {"bogus", -1, 0}, {"", -1, 0}, {"Switch", 0, 2},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.mode != nullptr ? c.mode : "(none)");
    ZXMLItem item(ZString("NoteController0"));
    item.SetAttribute(ZXMLKey("ParameterName"), ZVariant(ZString("Gain")));
    if (c.mode != nullptr) item.SetAttribute(ZXMLKey("Mode"), ZVariant(ZString::FromCString(c.mode)));
    if (c.logarithmic >= 0)
      item.SetAttribute(ZXMLKey("Logarithmic"), ZVariant(static_cast<int8_t>(c.logarithmic)));
    ZMappedPlugin target;
    ZMIDINoteController& record = target.mapping().GetNoteController(0);
    record.Store(Loading(item));
    EXPECT_EQ(record.GetMode(), c.expected);
  }
}

TEST(ZPluginMIDIMappingStore, MainAssignmentsRoundTrip) {
  ZMappedPlugin source;
  ZXMLItem global(ZString("Global"));
  source.mapping().StoreMainAssignments(Storing(global));
  EXPECT_EQ(global.Attributes().Count(), 0);
  source.mapping().MainAssignments()[3] = 74;
  source.mapping().MainAssignments()[0] = 135;
  source.mapping().StoreMainAssignments(Storing(global));
  EXPECT_TRUE(Has(global, "MC4"));
  ZMappedPlugin target;
  target.mapping().StoreMainAssignments(Loading(global));
  EXPECT_EQ(target.mapping().MainAssignments()[3], 74);
  EXPECT_EQ(target.mapping().MainAssignments()[0], 135);
  EXPECT_EQ(target.mapping().MainAssignments()[1], 2);
}

}  // namespace
