#include "hosts/aax/ZAAXDescription.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace platform::aax;

void* CreateParameters() { return nullptr; }
void* CreateGUI() { return nullptr; }
void Process(void* const[], const void*) {}

constexpr ZAAXProcedures kProcedures{&CreateParameters, &CreateGUI, &Process};

ZAAXPluginInformation Information(int32_t minimum, int32_t maximum) {
  ZAAXPluginInformation information;
  information.inputBuses = 1;
  information.outputBuses = 1;
  information.minimumChannels = minimum;
  information.maximumChannels = maximum;
  return information;
}

ZAAXPluginInformation gInformation;
ZAAXPluginInformation CurrentInformation() { return gInformation; }

// Describes the plug-in into a fresh collection and hands back its one effect.
class Described {
 public:
  explicit Described(const ZAAXPluginInformation& information) {
    gInformation = information;
    result = ZAAXDescribeEffects(&collection, &CurrentInformation, kProcedures);
  }
  const EffectDescriptor& Effect() const { return *collection.Effects().at(0).descriptor; }
  const std::vector<const ComponentDescriptor*>& Components() const {
    return Effect().Components();
  }
  static int32_t Property(const ComponentDescriptor& component, AAX_EProperty id) {
    int32_t value = 0;
    EXPECT_TRUE(component.ProcessProcs().at(0).properties->GetProperty(id, &value));
    return value;
  }

  Collection collection;
  AAX_Result result;
};

TEST(ZAAXDescription, TheEffectCarriesTheProductsNamesCodesAndProcedures) {
  const Described described(Information(1, 2));
  ASSERT_EQ(described.result, AAX_SUCCESS);
  EXPECT_EQ(described.collection.Effects().at(0).id, "Lowdrift");
  EXPECT_EQ(described.collection.ManufacturerName(), "Quorvane");
  EXPECT_EQ(described.collection.PackageNames(), std::vector<std::string>{"Lowdrift"});
  EXPECT_EQ(described.collection.PackageVersion(), 67072u);
  EXPECT_EQ(described.Effect().Names(), std::vector<std::string>{"Lowdrift"});
  EXPECT_EQ(described.Effect().FindProcPtr(AAX_eProcPtrID_Create_EffectParameters),
            &CreateParameters);
  EXPECT_EQ(described.Effect().FindProcPtr(AAX_eProcPtrID_Create_EffectGUI), &CreateGUI);

  const ComponentDescriptor& first = *described.Components().at(0);
  const std::vector<std::pair<int32_t, int32_t>> expected{
      {11, 0x51756F72}, {12, 0x4C646674}, {60, 1}, {51, 0x1},      {52, 0x1},
      {13, 0x51756F72}, {14, 890047001},  {304, 1}, {308, 1}};
  EXPECT_EQ(first.ProcessProcs().at(0).properties->Properties(), expected);
  EXPECT_EQ(first.ProcessProcs().at(0).process, &Process);
}

struct RowCase {
  int32_t minimum;
  int32_t maximum;
  // (inputs stem, outputs stem, native identifier offset) per component, in order.
  std::vector<std::vector<int32_t>> rows;
};

class ZAAXDescriptionRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(ZAAXDescriptionRows, TheChannelRangeChoosesTheConfigurations) {
  const RowCase& c = GetParam();
  const Described described(Information(c.minimum, c.maximum));
  std::vector<std::vector<int32_t>> rows;
  for (const ComponentDescriptor* component : described.Components()) {
    rows.push_back({Described::Property(*component, AAX_eProperty_InputStemFormat),
                    Described::Property(*component, AAX_eProperty_OutputStemFormat),
                    Described::Property(*component, AAX_eProperty_PlugInID_Native) -
                        static_cast<int32_t>(FourCharCode("Quor")),
                    Described::Property(*component, AAX_eProperty_PlugInID_AudioSuite) -
                        890047001});
  }
  std::vector<std::vector<int32_t>> expected;
  for (const std::vector<int32_t>& row : c.rows) expected.push_back({row[0], row[1], row[2], row[2]});
  EXPECT_EQ(rows, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, ZAAXDescriptionRows,
    ::testing::Values(
        RowCase{1, 2, {{0x1, 0x1, 0}, {0x1, 0x10002, 1}, {0x10002, 0x10002, 2}}},
        RowCase{2, 2, {{0x1, 0x10002, 1}, {0x10002, 0x10002, 2}}},
        RowCase{7, 8, {{0xB0007, 0xB0007, 27}, {0xC0008, 0xC0008, 35}}},
        RowCase{1,
                16,
                {{0x1, 0x1, 0},
                 {0x1, 0x10002, 1},
                 {0x10002, 0x10002, 2},
                 {0x20003, 0x20003, 5},
                 {0x40004, 0x40004, 9},
                 {0x50005, 0x50005, 14},
                 {0x60006, 0x60006, 20},
                 {0xB0007, 0xB0007, 27},
                 {0xC0008, 0xC0008, 35},
                 {0xE0004, 0xE0004, 36},
                 {0x120009, 0x120009, 36},
                 {0x130010, 0x130010, 36}}},
        RowCase{9, 16, {{0xE0004, 0xE0004, 36}, {0x120009, 0x120009, 36}, {0x130010, 0x130010, 36}}},
        RowCase{1, 0, {}}));

TEST(ZAAXDescription, FieldsFollowTheBusesAndMIDIFlags) {
  ZAAXPluginInformation plain = Information(2, 2);
  const Described without(plain);
  const ComponentDescriptor& bare = *without.Components().at(0);
  EXPECT_EQ(bare.FindField(1), nullptr);
  EXPECT_EQ(bare.FindField(5), nullptr);
  EXPECT_EQ(bare.FindField(6), nullptr);
  EXPECT_TRUE(bare.AuxOutputStems().empty());
  ASSERT_NE(bare.FindField(4), nullptr);
  EXPECT_EQ(bare.FindField(4)->size, 4);
  EXPECT_EQ(bare.FindField(4)->subtype, 1);
  ASSERT_NE(bare.FindField(7), nullptr);
  EXPECT_EQ(bare.FindField(7)->size, 8);

  ZAAXPluginInformation full = plain;
  full.inputBuses = 2;
  full.outputBuses = 3;
  full.receivesMIDI = 1;
  full.sendsMIDI = 1;
  const Described with(full);
  for (const ComponentDescriptor* component : with.Components()) {
    ASSERT_NE(component->FindField(1), nullptr);
    EXPECT_EQ(component->FindField(1)->kind, ComponentDescriptor::FieldKind::SideChainIn);
    ASSERT_EQ(component->AuxOutputStems().size(), 2u);
    EXPECT_EQ(component->AuxOutputStems()[0].name, "Output 2");
    EXPECT_EQ(component->AuxOutputStems()[1].name, "Output 3");
    EXPECT_EQ(component->AuxOutputStems()[1].stem, 0x10002);
    ASSERT_NE(component->FindField(5), nullptr);
    EXPECT_EQ(component->FindField(5)->name, "Lowdrift");
    EXPECT_EQ(component->FindField(5)->subtype, AAX_eMIDINodeType_LocalInput);
    ASSERT_NE(component->FindField(6), nullptr);
    EXPECT_EQ(component->FindField(6)->name, "Lowdrift Out");
    EXPECT_EQ(component->FindField(6)->channelMask, 0xFFFFu);
  }
}

// A collection that gives no descriptor.
class EmptyCollection final : public AAX_ICollection {
 public:
  AAX_IEffectDescriptor* NewDescriptor() override { return nullptr; }
  AAX_Result AddEffect(const char*, AAX_IEffectDescriptor*) override { return AAX_SUCCESS; }
  AAX_Result SetManufacturerName(const char*) override { return AAX_SUCCESS; }
  AAX_Result AddPackageName(const char*) override { return AAX_SUCCESS; }
  AAX_Result SetPackageVersion(uint32_t) override { return AAX_SUCCESS; }
};

TEST(ZAAXDescription, ACollectionWithoutADescriptorIsRefused) {
  EmptyCollection collection;
  EXPECT_EQ(ZAAXDescribeEffects(&collection, &CurrentInformation, kProcedures),
            AAX_ERROR_NULL_OBJECT);
  EXPECT_EQ(ZAAXDescribeEffects(nullptr, &CurrentInformation, kProcedures),
            AAX_ERROR_NULL_OBJECT);
}

}  // namespace
