#include "platform/aax/AaxDescription.h"

#include <gtest/gtest.h>

#include "platform/aax/AaxContext.h"

namespace {

using namespace platform::aax;

void* CreateNothing() { return nullptr; }
void ProcessNothing(void* const[], const void*) {}

TEST(AaxTypes, CodesAndStemFormatsPackAsHostsStoreThem) {
  EXPECT_EQ(FourCharCode("Quor"), 0x51756F72u);
  EXPECT_EQ(FourCharCode("elck"), 0x656C636Bu);
  EXPECT_EQ(StemFormat(11, 7), 0xB0007);
  EXPECT_EQ(StemChannelCount(StemFormat(11, 7)), 7);
  EXPECT_EQ(StemChannelCount(StemFormat(19, 16)), 16);
  EXPECT_EQ(StemChannelCount(AAX_eStemFormat_None), 0);
  EXPECT_EQ(StemFormat(-100, 0), -6553600);
}

TEST(AaxDescription, ACollectionRecordsAnEffectAsItWasDescribed) {
  Collection collection;
  AAX_IEffectDescriptor* effect = collection.NewDescriptor();
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->AddName("Lowdrift"), AAX_SUCCESS);
  EXPECT_EQ(effect->AddProcPtr(CreateNothing, AAX_eProcPtrID_Create_EffectParameters), AAX_SUCCESS);

  AAX_IComponentDescriptor* component = effect->NewComponentDescriptor();
  ASSERT_NE(component, nullptr);
  EXPECT_EQ(component->AddAudioIn(0), AAX_SUCCESS);
  EXPECT_EQ(component->AddAudioOut(2), AAX_SUCCESS);
  // Aux stems share the output field: no field of their own.
  EXPECT_EQ(component->AddAuxOutputStem(0, AAX_eStemFormat_Stereo, "Output 2"), AAX_SUCCESS);
  EXPECT_EQ(component->AddDataInPort(4, 4, 1), AAX_SUCCESS);
  EXPECT_EQ(component->AddMIDINode(5, AAX_eMIDINodeType_LocalInput, "Lowdrift", 0xFFFF),
            AAX_SUCCESS);
  AAX_IPropertyMap* properties = component->NewPropertyMap();
  EXPECT_EQ(properties->AddProperty(AAX_eProperty_ManufacturerID, FourCharCode("Quor")),
            AAX_SUCCESS);
  EXPECT_EQ(properties->AddProperty(AAX_eProperty_InputStemFormat, AAX_eStemFormat_Mono),
            AAX_SUCCESS);
  EXPECT_EQ(properties->AddProperty(AAX_eProperty_ManufacturerID, 7), AAX_SUCCESS);
  AAX_CSelector procId = 0;
  EXPECT_EQ(component->AddProcessProc_Native(ProcessNothing, properties, nullptr, nullptr, &procId),
            AAX_SUCCESS);
  EXPECT_EQ(procId, 1u);
  EXPECT_EQ(effect->AddComponent(component), AAX_SUCCESS);

  EXPECT_EQ(collection.AddEffect("Lowdrift", effect), AAX_SUCCESS);
  EXPECT_EQ(collection.SetManufacturerName("Quorvane"), AAX_SUCCESS);
  EXPECT_EQ(collection.AddPackageName("Lowdrift"), AAX_SUCCESS);
  EXPECT_EQ(collection.SetPackageVersion(0x10600), AAX_SUCCESS);

  ASSERT_EQ(collection.Effects().size(), 1u);
  EXPECT_EQ(collection.Effects()[0].id, "Lowdrift");
  EXPECT_EQ(collection.ManufacturerName(), "Quorvane");
  EXPECT_EQ(collection.PackageVersion(), 67072u);
  const EffectDescriptor& recorded = *collection.Effects()[0].descriptor;
  EXPECT_EQ(recorded.FindProcPtr(AAX_eProcPtrID_Create_EffectParameters), &CreateNothing);
  EXPECT_EQ(recorded.FindProcPtr(AAX_eProcPtrID_Create_EffectGUI), nullptr);
  ASSERT_EQ(recorded.Components().size(), 1u);
  const ComponentDescriptor& made = *recorded.Components()[0];
  ASSERT_EQ(made.Fields().size(), 4u);
  EXPECT_EQ(made.Fields()[1].kind, ComponentDescriptor::FieldKind::AudioOut);
  const auto* midi = made.FindField(5);
  ASSERT_NE(midi, nullptr);
  EXPECT_EQ(midi->name, "Lowdrift");
  EXPECT_EQ(midi->channelMask, 0xFFFFu);
  ASSERT_EQ(made.AuxOutputStems().size(), 1u);
  EXPECT_EQ(made.AuxOutputStems()[0].name, "Output 2");
  ASSERT_EQ(made.ProcessProcs().size(), 1u);
  const PropertyMap& map = *made.ProcessProcs()[0].properties;
  // A property added again keeps its place and takes the new value.
  ASSERT_EQ(map.Properties().size(), 2u);
  EXPECT_EQ(map.Properties()[0], std::make_pair(int32_t{AAX_eProperty_ManufacturerID}, 7));
  int32_t stem = 0;
  EXPECT_TRUE(map.GetProperty(AAX_eProperty_InputStemFormat, &stem));
  EXPECT_EQ(stem, AAX_eStemFormat_Mono);
  EXPECT_FALSE(map.GetProperty(AAX_eProperty_CanBypass, &stem));
}

TEST(AaxDescription, MisusedDescriptorsAreRefusedAndRecordNothing) {
  Collection collection;
  Collection other;
  AAX_IEffectDescriptor* effect = collection.NewDescriptor();
  AAX_IComponentDescriptor* first = effect->NewComponentDescriptor();
  AAX_IComponentDescriptor* second = effect->NewComponentDescriptor();

  EXPECT_EQ(first->AddAudioIn(0), AAX_SUCCESS);
  EXPECT_EQ(first->AddSideChainIn(0), AAX_ERROR_DUPLICATE_FIELD);
  EXPECT_EQ(first->AddMIDINode(6, AAX_eMIDINodeType_LocalOutput, nullptr, 0xFFFF),
            AAX_ERROR_NULL_OBJECT);
  AAX_IPropertyMap* foreignMap = second->NewPropertyMap();
  EXPECT_EQ(first->AddProcessProc_Native(ProcessNothing, foreignMap, nullptr, nullptr, nullptr),
            AAX_ERROR_NULL_OBJECT);
  EXPECT_EQ(first->AddProcessProc_Native(nullptr, nullptr, nullptr, nullptr, nullptr),
            AAX_ERROR_NULL_OBJECT);
  EXPECT_EQ(effect->AddComponent(first), AAX_SUCCESS);
  EXPECT_EQ(effect->AddComponent(first), AAX_ERROR_NULL_OBJECT);
  EXPECT_EQ(effect->AddComponent(nullptr), AAX_ERROR_NULL_OBJECT);
  EXPECT_EQ(effect->AddProcPtr(nullptr, AAX_eProcPtrID_Create_EffectGUI), AAX_ERROR_NULL_OBJECT);
  EXPECT_EQ(other.AddEffect("Lowdrift", effect), AAX_ERROR_NULL_OBJECT);

  const auto& added = static_cast<EffectDescriptor*>(effect)->Components();
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0]->Fields().size(), 1u);
  EXPECT_TRUE(added[0]->ProcessProcs().empty());
  EXPECT_TRUE(other.Effects().empty());
}

TEST(AaxContext, FieldsAreThePointerSizedEntriesOfTheRecord) {
  int32_t samples = 256;
  float* channels[2] = {nullptr, nullptr};
  void* record[4] = {channels, nullptr, channels, &samples};
  EXPECT_EQ(*ContextField<int32_t>(record, 3), 256);
  EXPECT_EQ(ContextField<float*>(record, 2), channels);
  EXPECT_EQ(ContextField<int32_t>(record, 1), nullptr);
}

}  // namespace
