#include "plugin/equalizer/ZGraphAreas.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"

namespace {

constexpr uint8_t kStore = ZStoreContext::kStoring;

bool HasKey(ZXMLItem& item, const char* key) { return item.HasAttribute(ZXMLKey(key)); }

TEST(ZGraphAreas, ANewLayerWritesOnlyMaximizeRowsAndAMissingKeyClearsIt) {
  ZGraphAreas layer;
  ZXMLItem areas(ZString("Areas"));
  layer.Store(ZStoreContext{kStore, &areas});
  EXPECT_EQ(areas.SubItemCount(), 0);
  for (const char* key : {"RowHeight", "FromTop", "InvertRows", "Alpha", "BorderAlpha"})
    EXPECT_FALSE(HasKey(areas, key)) << key;
  ASSERT_TRUE(HasKey(areas, "MaximizeRows"));
  EXPECT_EQ(areas.GetAttribute().GetInt(), 1);

  ZXMLItem empty(ZString("Areas"));
  layer.Store(ZStoreContext{0, &empty});
  EXPECT_FALSE(layer.MaximizeRows);
  EXPECT_EQ(layer.RowHeight, 20);
  EXPECT_DOUBLE_EQ(layer.Alpha, 0.5);
  EXPECT_DOUBLE_EQ(layer.BorderAlpha, 1.0);
}

TEST(ZGraphAreas, AreasAndSettingsRoundTrip) {
  ZGraphAreas layer;
  layer.RowHeight = 14;
  layer.FromTop = true;
  layer.InvertRows = true;
  layer.MaximizeRows = false;
  layer.Alpha = 0.1 + 0.2;  // more digits than the number's text keeps
  layer.BorderAlpha = 0.75;
  auto area = std::make_unique<ZGraphArea>();
  area->Name = ZString("Mud");
  area->Minimum.Set(2.0);  // 100 Hz
  area->Maximum.Set(std::log10(400.0));
  area->Color = 0x8000FF00u;
  area->Row = 2;
  area->Height = 3;
  area->State = 0;
  layer.Areas.push_back(std::move(area));
  layer.Areas.push_back(std::make_unique<ZGraphArea>());

  ZXMLItem document(ZString("Areas"));
  layer.Store(ZStoreContext{kStore, &document});
  ZXMLItem* item = document.FindSubItem(ZString("Item"));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetAttributeText(ZXMLKey("Color"), ZString()), ZString("00FF0080"));
  ZXMLItem* minimum = item->FindSubItem(ZString("Min"));
  ASSERT_NE(minimum, nullptr);
  EXPECT_DOUBLE_EQ(minimum->GetAttributeText(ZXMLKey("value"), ZString()).ToNumber(), 2.0);
  ZXMLItem* plain = item->NextSibling();
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(plain->FindSubItem(ZString("Min")), nullptr) << "always written";
  EXPECT_FALSE(HasKey(*plain->FindSubItem(ZString("Min")), "value")) << "440 Hz is the default";

  ZGraphAreas loaded;
  loaded.Store(ZStoreContext{0, &document});
  loaded.Store(ZStoreContext{0, &document});
  ASSERT_EQ(loaded.Areas.size(), 2u) << "a second load replaces, never duplicates";
  const ZGraphArea& mud = *loaded.Areas[0];
  EXPECT_EQ(mud.Name, ZString("Mud"));
  EXPECT_DOUBLE_EQ(mud.Minimum.Get(), 2.0);
  EXPECT_NEAR(mud.Maximum.Get(), std::log10(400.0), 1e-9);
  EXPECT_EQ(mud.Color, 0x8000FF00u);
  EXPECT_EQ(mud.Row, 2);
  EXPECT_EQ(mud.Height, 3);
  EXPECT_FALSE(mud.IsEnabled());
  EXPECT_EQ(loaded.Areas[1]->Name, ZString("Undefined"));
  EXPECT_EQ(loaded.RowHeight, 14);
  EXPECT_TRUE(loaded.FromTop);
  EXPECT_TRUE(loaded.InvertRows);
  EXPECT_FALSE(loaded.MaximizeRows);
  EXPECT_EQ(loaded.Alpha, 0.1 + 0.2);
  EXPECT_DOUBLE_EQ(loaded.BorderAlpha, 0.75);
}

TEST(ZGraphAreas, ItemsLoadTheirDefaultsForMissingKeys) {
  ZXMLItem document(ZString("Areas"));
  ZXMLItem* only = document.AddSubItem(ZString("Item"));
  only->SetAttribute(ZXMLKey("Name"), ZVariant(ZString("Air")));
  ZXMLItem* green = document.AddSubItem(ZString("Item"));
  green->SetAttribute(ZXMLKey("Color"), ZVariant(ZString("00FF00")));
  ZXMLItem* translucent = document.AddSubItem(ZString("Item"));
  translucent->SetAttribute(ZXMLKey("Color"), ZVariant(ZString("00ff0080")));
  ZXMLItem* low = document.AddSubItem(ZString("Item"));
  low->GetOrAddSubItem(ZString("Min"))->SetAttribute(ZXMLKey("value"), ZVariant(0.5));
  low->GetOrAddSubItem(ZString("Max"))->SetAttribute(ZXMLKey("value"), ZVariant(ZString("nan")));
  document.SetAttribute(ZXMLKey("Alpha"), ZVariant(ZString("nan")));

  ZGraphAreas layer;
  layer.Store(ZStoreContext{0, &document});
  ASSERT_EQ(layer.Areas.size(), 4u);
  const ZGraphArea& air = *layer.Areas[0];
  EXPECT_EQ(air.Name, ZString("Air"));
  EXPECT_TRUE(air.IsEnabled());
  EXPECT_EQ(air.Color, 0xFF000000u) << "no colour: opaque black";
  EXPECT_DOUBLE_EQ(air.Minimum.Get(), 2.6434526764861874);
  EXPECT_DOUBLE_EQ(air.Maximum.Get(), 2.6434526764861874);
  EXPECT_EQ(air.Row, 0);
  EXPECT_EQ(air.Height, 1);
  EXPECT_EQ(layer.Areas[1]->Color, 0xFF00FF00u);
  EXPECT_EQ(layer.Areas[2]->Color, 0x8000FF00u);
  EXPECT_DOUBLE_EQ(layer.Areas[3]->Minimum.Get(), 1.3010299956639813) << "clamped into range";
  EXPECT_DOUBLE_EQ(layer.Areas[3]->Maximum.Get(), 2.6434526764861874) << "no number: default";
  EXPECT_DOUBLE_EQ(layer.Alpha, 0.5) << "no number: default";
  EXPECT_EQ(document.SubItemCount(), 4) << "a load adds nothing to the document";
  EXPECT_EQ(only->FindSubItem(ZString("Min")), nullptr) << "nor to its items";
  EXPECT_EQ(air.GetCaption().GetText(), ZString("Air"));
}

}  // namespace
