// The plug-in base's list of registered parameters: its host table order, its document marker,
// and group stores.

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>

#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "plugin/base/ZAudioPluginBase.h"
#include "plugin/base/ZHostParameterEntry.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"
#include "plugin/parameters/ZParameterSetup.h"
#include "tests/values/ZStoreContexts.h"

namespace {

class ZListPlugin : public ZAudioPluginBase {
 public:
  ZListPlugin() : ZAudioPluginBase({nullptr, "List", "Tools"}) {}
};

using ListNumber = ZNumberParameter;

ListNumber MakeListNumber() { return ListNumber(ZValueRef<double>::Own(0.0), 0.0, 1.0); }

void SetFront(ZParameter& parameter, bool front) {
  const uint8_t flags = parameter.GetFlagsA();
  parameter.SetFlagsA(static_cast<uint8_t>(front ? flags | ZAudioPluginBase::kHostAutomatable
                                                 : flags & ~ZAudioPluginBase::kHostAutomatable));
}

// Entries [A, B, F1, C, F2], F1 and F2 flagged front: the front ones move up in their order and
// the others fill the rest as the swaps leave them.
TEST(ZParameterListStore, FrontEntriesComeFirstAndEveryEntryIsNumbered) {
  for (const bool keepOrder : {false, true}) {
    ZListPlugin plugin;
    std::array<ListNumber, 5> parameters{MakeListNumber(), MakeListNumber(), MakeListNumber(),
                                         MakeListNumber(), MakeListNumber()};
    const char* names[] = {"A", "B", "F1", "C", "F2"};
    for (size_t i = 0; i < parameters.size(); ++i) {
      ZParameter::SetupSimple(parameters[i], &plugin, ZString::FromCString(names[i]), {}, {});
      SetFront(parameters[i], names[i][0] == 'F');
    }
    if (keepOrder) plugin.SetStateFlags(plugin.GetStateFlags() | ZPluginObject::kStateCopy);
    plugin.Initialize();
    const std::array<const char*, 5> order =
        keepOrder ? std::array<const char*, 5>{"A", "B", "F1", "C", "F2"}
                  : std::array<const char*, 5>{"F1", "F2", "A", "C", "B"};
    ASSERT_EQ(plugin.GetParameterEntryCount(), 5);
    EXPECT_EQ(plugin.GetHostParameterCount(), 2) << keepOrder;
    for (int32_t i = 0; i < 5; ++i) {
      const ZAudioPluginBase::Parameter& entry = plugin.GetParameterEntry(i);
      EXPECT_STREQ(entry.GetHostName(), order[static_cast<size_t>(i)]) << keepOrder << i;
      EXPECT_EQ(entry.GetIndex(), i);
      EXPECT_EQ(entry.GetParameter()->GetHostIndex(), i);
      EXPECT_NE(entry.GetParameter()->GetFlagsA() & ZAudioPluginBase::kInHostList, 0);
    }
    // A filled table is left as it is.
    SetFront(parameters[0], true);
    plugin.RebuildParameters(true);
    EXPECT_STREQ(plugin.GetParameterEntry(0).GetHostName(), order[0]);
    EXPECT_EQ(plugin.GetHostParameterCount(), 2);
  }
}

// The "#" marker: written on every store; on loading its lowest bit picks the "#" keys, and a
// document without it (or with an even one) is read under the older "parameter" keys.
TEST(ZParameterListStore, TheFormatMarkerPicksTheKeyForm) {
  ZListPlugin empty;
  ZXMLItem written(ZString("settings"));
  ZStoreContext storing = Storing(written);
  empty.Store(storing);
  EXPECT_EQ(written.Attributes().Count(), 1);
  ASSERT_TRUE(Has(written, "#"));
  EXPECT_EQ(written.GetAttribute().GetInt(), 1);

  struct Case {
    int marker;  // -1: none
    double expected;
  };
  for (const Case& c : {Case{-1, 0.25}, Case{1, 0.75}, Case{2, 0.25}, Case{3, 0.75}}) {
    ZListPlugin plugin;
    ListNumber gain = MakeListNumber();
    ZParameter::SetupSimple(gain, &plugin, ZString("Gain"), {}, {});
    ZXMLItem document(ZString("settings"));
    document.SetAttribute(ZXMLKey("parameterGain"), ZVariant(0.25));
    document.SetAttribute(ZXMLKey("#Gain"), ZVariant(0.75));
    if (c.marker >= 0) document.SetAttribute(ZXMLKey("#"), ZVariant(static_cast<int8_t>(c.marker)));
    // The caller's key form does not matter: the document decides.
    ZStoreContext loading = Loading(document);
    plugin.Store(loading);
    EXPECT_DOUBLE_EQ(gain.GetValue().Get(), c.expected) << c.marker;
  }
}

// Two groups: [Header 1, A, B, Inner header, D] and [Header 2, C]. The inner header does not end
// a group; the second top-level header does.
class ZParameterGroupStore : public ::testing::Test {
 protected:
  ZParameterGroupStore() {
    ZParameter::Setup(header1, &plugin, "Header 1", "H1", {}, false, false);
    ZParameter::SetupSimple(a, &plugin, ZString("A"), {}, {});
    ZParameter::SetupSimple(b, &plugin, ZString("B"), {}, {});
    ZParameter::Setup(inner, &plugin, "Inner", "Inner", {}, false, false);
    ZParameter::SetupSimple(d, &plugin, ZString("D"), {}, {});
    ZParameter::Setup(header2, &plugin, "Header 2", "H2", {}, false, false);
    ZParameter::SetupSimple(c, &plugin, ZString("C"), {}, {});
    for (ZPresetSelectorParameter* header : {&header1, &inner, &header2})
      header->SetFlagsE(header->GetFlagsE() | ZAudioPluginBase::kTopLevelHeader);
    inner.SetSwitchFlags(inner.GetSwitchFlags() | ZAudioPluginBase::kHeaderInsideGroup);
    for (ZParameter* p : std::initializer_list<ZParameter*>{&header1, &a, &b, &inner, &d, &c}) {
      const bool always = p == &header1 || p == &a;
      const uint8_t flags = p->GetFlagsC() & ~ZParameterBase::kAlwaysStoreInGroup;
      p->SetFlagsC(static_cast<uint8_t>(always ? flags | ZParameterBase::kAlwaysStoreInGroup
                                               : flags));
    }
    d.GetValue().Set(0.5);
    c.GetValue().Set(0.5);
  }

  std::string StoredKeys(ZParameter* first, bool* found = nullptr) {
    ZXMLItem item(ZString("preset"));
    ZStoreContext context = Storing(item);
    const bool result = plugin.StoreParameterGroup(first, context);
    if (found != nullptr) *found = result;
    std::string keys;
    for (const char* key : {"#", "#A", "#B", "#D", "#C"})
      if (Has(item, key)) keys += std::string(key) + " ";
    return keys;
  }

  ZListPlugin plugin;
  ZPresetSelectorParameter header1;
  ListNumber a = MakeListNumber();
  ListNumber b = MakeListNumber();
  ZPresetSelectorParameter inner;
  ListNumber d = MakeListNumber();
  ZPresetSelectorParameter header2;
  ListNumber c = MakeListNumber();
};

TEST_F(ZParameterGroupStore, AGroupEndsAtTheNextTopLevelHeaderAndPassesAlwaysStoreOn) {
  // Header 1 and A carry the flag: A is written at its default, B is not; the inner header does
  // not end the group, Header 2 does.
  EXPECT_EQ(StoredKeys(&header1), "# #A #D ");
  // Without the flag on the group's first parameter, nothing is written at its default.
  header1.SetFlagsC(header1.GetFlagsC() & ~ZParameterBase::kAlwaysStoreInGroup);
  EXPECT_EQ(StoredKeys(&header1), "# #D ");
  // A group that starts at the last parameter stores just it.
  EXPECT_EQ(StoredKeys(&c), "# #C ");
  bool found = true;
  ListNumber stranger = MakeListNumber();
  EXPECT_EQ(StoredKeys(&stranger, &found), "# ");
  EXPECT_FALSE(found);
}

TEST_F(ZParameterGroupStore, LoadingAGroupLeavesTheOtherGroupsAlone) {
  ZXMLItem item(ZString("preset"));
  item.SetAttribute(ZXMLKey("#"), ZVariant(int8_t{1}));
  item.SetAttribute(ZXMLKey("#B"), ZVariant(0.75));
  item.SetAttribute(ZXMLKey("#C"), ZVariant(0.0));
  ZStoreContext context = LoadingPlain(item);
  EXPECT_TRUE(plugin.StoreParameterGroup(&header1, context));
  EXPECT_EQ(b.GetValue().Get(), 0.75);
  EXPECT_EQ(d.GetValue().Get(), 0.0) << "missing: back to the default";
  EXPECT_EQ(c.GetValue().Get(), 0.5) << "another group";
}

TEST(ZParameterListStore, ResetupOnChangeReachesEveryRegisteredParameter) {
  ZListPlugin plugin;
  ListNumber first = MakeListNumber();
  ListNumber second = MakeListNumber();
  ZParameter::SetupSimple(first, &plugin, ZString("First"), {}, {});
  ZParameter::SetupSimple(second, &plugin, ZString("Second"), {}, {});
  for (const bool on : {true, false}) {
    plugin.SetResetupOnChange(on);
    for (const ListNumber* p : {&first, &second})
      EXPECT_EQ((p->GetFlagsA() & ZParameterBase::kResetOnChange) != 0, on);
  }
}

}  // namespace
