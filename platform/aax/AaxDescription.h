#pragma once

// Describing an effect to the host: a collection holds effects, an effect descriptor its name,
// creation procedures and processing components, a component descriptor the fields of its
// context record, its property map and its process procedure. The host side records what it is
// told; each New... call hands out an object that its maker owns.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/aax/AaxContext.h"
#include "platform/aax/AaxTypes.h"

namespace platform::aax {

using AAX_CInstanceInitProc = int32_t (*)(const void* instanceContext, int32_t action);
using AAX_CBackgroundProc = int32_t (*)();
using AAX_CSelector = uint32_t;
// A creation procedure: the new effect-parameters or GUI object.
using AAX_CCreateProc = void* (*)();

class AAX_IPropertyMap {
 public:
  // A property added again takes the new value.
  virtual AAX_Result AddProperty(AAX_EProperty id, int32_t value) = 0;
  virtual bool GetProperty(AAX_EProperty id, int32_t* value) const = 0;

 protected:
  ~AAX_IPropertyMap() = default;
};

class AAX_IComponentDescriptor {
 public:
  // Fields of the context record; each index may be used once.
  virtual AAX_Result AddAudioIn(AAX_CFieldIndex field) = 0;
  virtual AAX_Result AddAudioOut(AAX_CFieldIndex field) = 0;
  virtual AAX_Result AddSideChainIn(AAX_CFieldIndex field) = 0;
  virtual AAX_Result AddAudioBufferLength(AAX_CFieldIndex field) = 0;
  virtual AAX_Result AddDataInPort(AAX_CFieldIndex field, uint32_t packetSize,
                                   int32_t portType) = 0;
  virtual AAX_Result AddPrivateData(AAX_CFieldIndex field, int32_t dataSize, uint32_t options) = 0;
  virtual AAX_Result AddMIDINode(AAX_CFieldIndex field, AAX_EMIDINodeType nodeType,
                                 const char* name, uint32_t channelMask) = 0;
  // A further output stem; it lives in the audio output field and takes no field of its own.
  virtual AAX_Result AddAuxOutputStem(AAX_CFieldIndex field, AAX_EStemFormat stem,
                                      const char* name) = 0;
  virtual AAX_IPropertyMap* NewPropertyMap() = 0;
  // properties must come from this component's NewPropertyMap; the procedures may be null.
  virtual AAX_Result AddProcessProc_Native(AAX_CProcessProc process, AAX_IPropertyMap* properties,
                                           AAX_CInstanceInitProc instanceInit,
                                           AAX_CBackgroundProc background,
                                           AAX_CSelector* outProcID) = 0;

 protected:
  ~AAX_IComponentDescriptor() = default;
};

class AAX_IEffectDescriptor {
 public:
  virtual AAX_IComponentDescriptor* NewComponentDescriptor() = 0;
  // component must come from this descriptor and be added once.
  virtual AAX_Result AddComponent(AAX_IComponentDescriptor* component) = 0;
  virtual AAX_Result AddName(const char* name) = 0;
  virtual AAX_Result AddProcPtr(AAX_CCreateProc proc, AAX_EProcPtrID id) = 0;

 protected:
  ~AAX_IEffectDescriptor() = default;
};

class AAX_ICollection {
 public:
  virtual AAX_IEffectDescriptor* NewDescriptor() = 0;
  // descriptor must come from this collection.
  virtual AAX_Result AddEffect(const char* effectID, AAX_IEffectDescriptor* descriptor) = 0;
  virtual AAX_Result SetManufacturerName(const char* name) = 0;
  virtual AAX_Result AddPackageName(const char* name) = 0;
  virtual AAX_Result SetPackageVersion(uint32_t version) = 0;

 protected:
  ~AAX_ICollection() = default;
};

class PropertyMap final : public AAX_IPropertyMap {
 public:
  AAX_Result AddProperty(AAX_EProperty id, int32_t value) override;
  bool GetProperty(AAX_EProperty id, int32_t* value) const override;
  // In the order of first addition.
  const std::vector<std::pair<int32_t, int32_t>>& Properties() const { return properties_; }

 private:
  std::vector<std::pair<int32_t, int32_t>> properties_;
};

class ComponentDescriptor final : public AAX_IComponentDescriptor {
 public:
  enum class FieldKind {
    AudioIn,
    AudioOut,
    SideChainIn,
    AudioBufferLength,
    DataInPort,
    PrivateData,
    MIDINode,
  };
  struct Field {
    AAX_CFieldIndex index;
    FieldKind kind;
    int32_t size;     // packet size of a port, byte size of private data
    int32_t subtype;  // port type, MIDI node type or private data options
    uint32_t channelMask;
    std::string name;
  };
  struct AuxOutputStem {
    AAX_EStemFormat stem;
    std::string name;
  };
  struct ProcessProc {
    AAX_CProcessProc process;
    const PropertyMap* properties;
    AAX_CInstanceInitProc instanceInit;
    AAX_CBackgroundProc background;
  };

  AAX_Result AddAudioIn(AAX_CFieldIndex field) override;
  AAX_Result AddAudioOut(AAX_CFieldIndex field) override;
  AAX_Result AddSideChainIn(AAX_CFieldIndex field) override;
  AAX_Result AddAudioBufferLength(AAX_CFieldIndex field) override;
  AAX_Result AddDataInPort(AAX_CFieldIndex field, uint32_t packetSize, int32_t portType) override;
  AAX_Result AddPrivateData(AAX_CFieldIndex field, int32_t dataSize, uint32_t options) override;
  AAX_Result AddMIDINode(AAX_CFieldIndex field, AAX_EMIDINodeType nodeType, const char* name,
                         uint32_t channelMask) override;
  AAX_Result AddAuxOutputStem(AAX_CFieldIndex field, AAX_EStemFormat stem,
                              const char* name) override;
  AAX_IPropertyMap* NewPropertyMap() override;
  AAX_Result AddProcessProc_Native(AAX_CProcessProc process, AAX_IPropertyMap* properties,
                                   AAX_CInstanceInitProc instanceInit,
                                   AAX_CBackgroundProc background,
                                   AAX_CSelector* outProcID) override;

  const std::vector<Field>& Fields() const { return fields_; }
  const Field* FindField(AAX_CFieldIndex index) const;
  const std::vector<AuxOutputStem>& AuxOutputStems() const { return auxOutputStems_; }
  const std::vector<ProcessProc>& ProcessProcs() const { return processProcs_; }

 private:
  AAX_Result AddField(Field field);

  std::vector<Field> fields_;
  std::vector<AuxOutputStem> auxOutputStems_;
  std::vector<std::unique_ptr<PropertyMap>> propertyMaps_;
  std::vector<ProcessProc> processProcs_;
};

class EffectDescriptor final : public AAX_IEffectDescriptor {
 public:
  AAX_IComponentDescriptor* NewComponentDescriptor() override;
  AAX_Result AddComponent(AAX_IComponentDescriptor* component) override;
  AAX_Result AddName(const char* name) override;
  AAX_Result AddProcPtr(AAX_CCreateProc proc, AAX_EProcPtrID id) override;

  const std::vector<std::string>& Names() const { return names_; }
  // The procedure registered under id, or null.
  AAX_CCreateProc FindProcPtr(AAX_EProcPtrID id) const;
  // The added components, in order.
  const std::vector<const ComponentDescriptor*>& Components() const { return components_; }

 private:
  std::vector<std::string> names_;
  std::vector<std::pair<AAX_EProcPtrID, AAX_CCreateProc>> procs_;
  std::vector<std::unique_ptr<ComponentDescriptor>> made_;
  std::vector<const ComponentDescriptor*> components_;
};

class Collection final : public AAX_ICollection {
 public:
  struct Effect {
    std::string id;
    const EffectDescriptor* descriptor;
  };

  AAX_IEffectDescriptor* NewDescriptor() override;
  AAX_Result AddEffect(const char* effectID, AAX_IEffectDescriptor* descriptor) override;
  AAX_Result SetManufacturerName(const char* name) override;
  AAX_Result AddPackageName(const char* name) override;
  AAX_Result SetPackageVersion(uint32_t version) override;

  const std::vector<Effect>& Effects() const { return effects_; }
  const std::string& ManufacturerName() const { return manufacturerName_; }
  const std::vector<std::string>& PackageNames() const { return packageNames_; }
  uint32_t PackageVersion() const { return packageVersion_; }

 private:
  std::vector<std::unique_ptr<EffectDescriptor>> made_;
  std::vector<Effect> effects_;
  std::string manufacturerName_;
  std::vector<std::string> packageNames_;
  uint32_t packageVersion_ = 0;
};

}  // namespace platform::aax
