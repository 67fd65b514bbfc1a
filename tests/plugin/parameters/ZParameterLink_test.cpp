#include "plugin/parameters/ZParameterLink.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "../ZTestHostList.h"
#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "plugin/parameters/ZParameterLinkList.h"
#include "plugin/parameters/ZParameterLinkOwner.h"
#include "tests/values/ZStoreContexts.h"
#include "tests/plugin/presets/ZPresetFixtures.h"

namespace {

std::unique_ptr<ZParameterLink> MakeLink(ZHostParameterAccess* host, const char* target,
                                         double backup) {
  auto link = std::make_unique<ZParameterLink>(host);
  link->SetParameterName(ZString::FromCString(target));
  link->SetValueBackup(backup);
  return link;
}

class ZParameterLinkStore : public ::testing::Test {
 protected:
  ZParameterLinkStore() {
    host.Add("Gain", gain);
    host.Add("Mix", mix);
    host.Add("Drive", drive);
  }

  ZPercentParameter gain{ZValueRef<double>::Own(0.5), 0.0, 1.0};
  ZPercentParameter mix{ZValueRef<double>::Own(0.5), 0.0, 1.0};
  ZPercentParameter drive{ZValueRef<double>::Own(0.5), 0.0, 1.0};
  ZTestHostList host;
};

TEST_F(ZParameterLinkStore, ListRoundTripsInOrderWithBackups) {
  ZParameterLinkList list;
  list.Push(MakeLink(&host, "Drive", ZParameterLink::kNoBackup));
  list.Push(MakeLink(&host, "Gain", -0.5));
  list.Push(MakeLink(&host, "Mix", 0.25));
  list[1]->Value().GetValue().Set(0.75);
  list[2]->SetFullRange(1);
  list[2]->SetInverted(true);

  ZXMLItem root(ZString("LFO"));
  root.AddSubItem(ZString("Other"));
  list.Serialize(Storing(root), ZString("Parameter"), false, &host, nullptr);
  ASSERT_EQ(root.SubItemCount(), 4);
  ZXMLItem* first = root.FirstSubItem()->NextSibling();
  EXPECT_EQ(first->GetName(), ZString("Parameter"));
  EXPECT_FALSE(Has(*first, "ValueBackup"));

  ZParameterLinkList loaded;
  loaded.Push(MakeLink(&host, "Gain", 0.0));
  loaded.Serialize(Loading(root), ZString("Parameter"), true, &host, nullptr);
  ASSERT_EQ(loaded.Count(), 3);
  const char* const names[] = {"Drive", "Gain", "Mix"};
  const int32_t indices[] = {2, 0, 1};
  const double backups[] = {-1.0, -0.5, 0.25};
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(loaded[i]->GetParameterName(), ZString::FromCString(names[i]));
    EXPECT_EQ(loaded[i]->GetTargetIndex(), indices[i]);
    EXPECT_EQ(loaded[i]->GetValueBackup(), backups[i]);
  }
  EXPECT_EQ(loaded[1]->Value().GetValue().Get(), 0.75);
  EXPECT_EQ(loaded[2]->GetFullRange(), 1);
  EXPECT_TRUE(loaded[2]->IsInverted());
  EXPECT_FALSE(loaded[0]->IsInverted());
}

TEST_F(ZParameterLinkStore, DocumentWithoutLinksLeavesEmptyList) {
  ZParameterLinkList list;
  list.Push(MakeLink(&host, "Gain", 0.0));
  ZXMLItem root(ZString("LFO"));
  root.AddSubItem(ZString("Parameters"));
  list.Serialize(Loading(root), ZString("Parameter"), true, &host, nullptr);
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(ZParameterLinkStore, LinkWithoutTargetNameIsDisabledAndReadsNothingElse) {
  ZXMLItem item(ZString("Parameter"));
  item.SetAttribute(ZXMLKey("FullRange"), ZVariant(int32_t{2}));
  item.SetAttribute(ZXMLKey("Value"), ZVariant(0.3));
  ZParameterLink link(&host);
  link.Store(Loading(item));
  EXPECT_FALSE(link.IsEnabled());
  EXPECT_EQ(link.GetTargetIndex(), 0);
  EXPECT_EQ(link.GetFullRange(), 4);
  EXPECT_EQ(link.Value().GetValue().Get(), 0.0);
  EXPECT_EQ(host.resolves, 0);
}

TEST_F(ZParameterLinkStore, MissingKeysLoadTheDocumentDefaults) {
  ZXMLItem item(ZString("Parameter"));
  item.SetAttribute(ZXMLKey("ParameterName"), ZVariant(ZString("Nowhere")));
  ZParameterLink link(&host);
  link.Store(Loading(item));
  EXPECT_TRUE(link.IsEnabled());
  EXPECT_EQ(link.GetTargetIndex(), -1);
  EXPECT_EQ(link.GetFullRange(), 0);
  EXPECT_EQ(link.Value().GetValue().Get(), 0.5);
  EXPECT_EQ(link.MaxValue().GetValue().Get(), 1.0);
  EXPECT_EQ(link.Range().GetValue().Get(), 1.0);
  EXPECT_EQ(link.GetExpression(), ZString("x"));
}

TEST_F(ZParameterLinkStore, ExpressionAndShapeRoundTrip) {
  ZParameterLink link(&host);
  link.SetParameterName(ZString("Mix"));
  link.SetExpression(ZString("X"));
  ZXMLItem plain(ZString("Parameter"));
  link.Store(Storing(plain));
  EXPECT_FALSE(Has(plain, "ParameterExpression"));
  EXPECT_TRUE(Has(plain, "FullRange"));

  ZXMLItem item(ZString("Parameter"));
  item.SetAttribute(ZXMLKey("ParameterName"), ZVariant(ZString("Mix")));
  item.SetAttribute(ZXMLKey("ParameterExpression"), ZVariant(ZString("x*x")));
  item.SetAttribute(ZXMLKey("ParameterExpressionEnabled"), ZVariant(int8_t{1}));
  item.SetAttribute(ZXMLKey("ShapeEnabled"), ZVariant(int8_t{1}));
  ZXMLItem* shape = item.AddSubItem(ZString("Shape"));
  shape->SetAttribute(ZXMLKey("Points"), ZVariant(int32_t{3}));
  ZParameterLink loaded(&host);
  loaded.Store(Loading(item));
  EXPECT_TRUE(loaded.IsShapeEnabled());
  EXPECT_TRUE(loaded.IsExpressionEnabled());

  ZXMLItem again(ZString("Parameter"));
  loaded.Store(Storing(again));
  ASSERT_TRUE(Has(again, "ParameterExpression"));
  EXPECT_EQ(again.GetAttribute().ToString(), ZString("x*x"));
  ASSERT_TRUE(again.HasSubItem(ZString("Shape")));
  EXPECT_EQ(again.GetSubItem()->Compare(*shape), 0);
}

TEST(ZParameterSerializeWithDefault, DefaultIsOmittedAndLoadsClampWithChangedMarks) {
  ZPercentParameter parameter(ZValueRef<double>::Own(0.2), 0.0, 1.0);
  ZXMLItem item(ZString("Settings"));
  parameter.SerializeWithDefault(Storing(item), ZString("Depth"), 0.2);
  EXPECT_FALSE(Has(item, "Depth"));
  parameter.GetValue().Set(0.9);
  parameter.SerializeWithDefault(Loading(item), ZString("Depth"), 0.2);
  EXPECT_EQ(parameter.GetValue().Get(), 0.2);
  EXPECT_EQ(parameter.GetProcessing(), 0.2);

  item.SetAttribute(ZXMLKey("Depth"), ZVariant(7.0));
  parameter.GetValue().ClearChanged();
  parameter.ClearProcessingChanged();
  parameter.GetValue().Set(1.0);
  parameter.GetValue().ClearChanged();
  parameter.SerializeWithDefault(Loading(item), ZString("Depth"), 0.2);
  EXPECT_EQ(parameter.GetValue().Get(), 1.0);
  EXPECT_TRUE(parameter.GetValue().IsChanged());
  EXPECT_TRUE(parameter.IsProcessingChanged());
}

// A record whose load fails on a marked element.
class ZFailingLink : public ZParameterLink {
 public:
  using ZParameterLink::ZParameterLink;
  void StoreOrFail(const ZStoreContext& context, void* extra) {
    if (context.item->HasAttribute(ZXMLKey("Fail"))) throw std::runtime_error("damaged");
    StoreWithBackup(context, extra);
  }
};

TEST_F(ZParameterLinkStore, FailingRecordPassesOnAndKeepsEarlierRecords) {
  ZXMLItem root(ZString("LFO"));
  root.AddSubItem(ZString("Parameter"))->SetAttribute(ZXMLKey("ParameterName"),
                                                      ZVariant(ZString("Gain")));
  root.AddSubItem(ZString("Parameter"))->SetAttribute(ZXMLKey("Fail"), ZVariant(int32_t{1}));
  root.AddSubItem(ZString("Parameter"));
  ZParameterLinkList list;
  EXPECT_THROW(list.Serialize<ZFailingLink>(Loading(root), ZString("Parameter"), false, &host,
                                            nullptr, &ZFailingLink::StoreOrFail),
               std::runtime_error);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0]->GetParameterName(), ZString("Gain"));
}

TEST_F(ZParameterLinkStore, OwnerReplacesItsLinksAndAttachesThem) {
  ZParameterLinkOwner owner(&host);
  owner.GetLinks().Push(MakeLink(&host, "Gain", 0.0));
  owner.GetLinks().Push(MakeLink(&host, "Mix", 0.0));
  owner.GetLinks().Push(MakeLink(&host, "Drive", 0.0));
  ZXMLItem root(ZString("LFO"));
  owner.StoreLinks(Storing(root));
  root.RemoveSubItem(root.FirstSubItem(), false);

  owner.StoreLinks(Loading(root));
  ASSERT_EQ(owner.GetLinks().Count(), 2);
  EXPECT_EQ(owner.GetLinks()[0]->GetParameterName(), ZString("Mix"));
  EXPECT_EQ(owner.GetLinks()[0]->Value().GetTargetLock(), &owner.GetLock());
}

TEST_F(ZParameterLinkStore, ASavedPresetIsNamedFirstAndLoadsBack) {
  ZParameterLinkOwner owner(&host);
  owner.GetLinks().Push(MakeLink(&host, "Gain", 0.0));
  presets_test::ScriptedInfoEditor editor;
  editor.Answers = {{false, "", ""}, {true, "Links", ""}};
  ZXMLItem preset(ZString("preset"));
  EXPECT_FALSE(owner.SavePreset(preset, 0, nullptr, false, ZString()));
  EXPECT_EQ(preset.SubItemCount(), 0);
  ASSERT_TRUE(owner.SavePreset(preset, 0, nullptr, false, ZString()));
  EXPECT_EQ(presets_test::Attr(preset, "name"), "Links");

  owner.ClearLinks();
  ASSERT_TRUE(owner.LoadPreset(preset));
  ASSERT_EQ(owner.GetLinks().Count(), 1);
  EXPECT_EQ(owner.GetLinks()[0]->GetParameterName(), ZString("Gain"));
}

}  // namespace
