#include "platform/aax/AaxDescription.h"

#include <algorithm>

namespace platform::aax {

namespace {

// The element of owned that is object, or null when object was made elsewhere.
template <class Made, class Interface>
Made* FindMade(const std::vector<std::unique_ptr<Made>>& owned, Interface* object) {
  for (const std::unique_ptr<Made>& made : owned) {
    if (static_cast<Interface*>(made.get()) == object) return made.get();
  }
  return nullptr;
}

}  // namespace

AAX_Result PropertyMap::AddProperty(AAX_EProperty id, int32_t value) {
  for (auto& [key, stored] : properties_) {
    if (key == id) {
      stored = value;
      return AAX_SUCCESS;
    }
  }
  properties_.emplace_back(id, value);
  return AAX_SUCCESS;
}

bool PropertyMap::GetProperty(AAX_EProperty id, int32_t* value) const {
  for (const auto& [key, stored] : properties_) {
    if (key == id) {
      if (value != nullptr) *value = stored;
      return true;
    }
  }
  return false;
}

AAX_Result ComponentDescriptor::AddField(Field field) {
  if (FindField(field.index) != nullptr) return AAX_ERROR_DUPLICATE_FIELD;
  fields_.push_back(std::move(field));
  return AAX_SUCCESS;
}

const ComponentDescriptor::Field* ComponentDescriptor::FindField(AAX_CFieldIndex index) const {
  const auto found = std::find_if(fields_.begin(), fields_.end(),
                                  [index](const Field& field) { return field.index == index; });
  return found == fields_.end() ? nullptr : &*found;
}

AAX_Result ComponentDescriptor::AddAudioIn(AAX_CFieldIndex field) {
  return AddField({field, FieldKind::AudioIn, 0, 0, 0, {}});
}

AAX_Result ComponentDescriptor::AddAudioOut(AAX_CFieldIndex field) {
  return AddField({field, FieldKind::AudioOut, 0, 0, 0, {}});
}

AAX_Result ComponentDescriptor::AddSideChainIn(AAX_CFieldIndex field) {
  return AddField({field, FieldKind::SideChainIn, 0, 0, 0, {}});
}

AAX_Result ComponentDescriptor::AddAudioBufferLength(AAX_CFieldIndex field) {
  return AddField({field, FieldKind::AudioBufferLength, 0, 0, 0, {}});
}

AAX_Result ComponentDescriptor::AddDataInPort(AAX_CFieldIndex field, uint32_t packetSize,
                                              int32_t portType) {
  return AddField({field, FieldKind::DataInPort, static_cast<int32_t>(packetSize), portType, 0, {}});
}

AAX_Result ComponentDescriptor::AddPrivateData(AAX_CFieldIndex field, int32_t dataSize,
                                               uint32_t options) {
  return AddField(
      {field, FieldKind::PrivateData, dataSize, static_cast<int32_t>(options), 0, {}});
}

AAX_Result ComponentDescriptor::AddMIDINode(AAX_CFieldIndex field, AAX_EMIDINodeType nodeType,
                                            const char* name, uint32_t channelMask) {
  if (name == nullptr) return AAX_ERROR_NULL_OBJECT;
  return AddField({field, FieldKind::MIDINode, 0, nodeType, channelMask, name});
}

AAX_Result ComponentDescriptor::AddAuxOutputStem(AAX_CFieldIndex, AAX_EStemFormat stem,
                                                 const char* name) {
  if (name == nullptr) return AAX_ERROR_NULL_OBJECT;
  auxOutputStems_.push_back({stem, name});
  return AAX_SUCCESS;
}

AAX_IPropertyMap* ComponentDescriptor::NewPropertyMap() {
  propertyMaps_.push_back(std::make_unique<PropertyMap>());
  return propertyMaps_.back().get();
}

AAX_Result ComponentDescriptor::AddProcessProc_Native(AAX_CProcessProc process,
                                                      AAX_IPropertyMap* properties,
                                                      AAX_CInstanceInitProc instanceInit,
                                                      AAX_CBackgroundProc background,
                                                      AAX_CSelector* outProcID) {
  const PropertyMap* map = FindMade(propertyMaps_, properties);
  if (process == nullptr || (properties != nullptr && map == nullptr)) {
    return AAX_ERROR_NULL_OBJECT;
  }
  processProcs_.push_back({process, map, instanceInit, background});
  if (outProcID != nullptr) *outProcID = static_cast<AAX_CSelector>(processProcs_.size());
  return AAX_SUCCESS;
}

AAX_IComponentDescriptor* EffectDescriptor::NewComponentDescriptor() {
  made_.push_back(std::make_unique<ComponentDescriptor>());
  return made_.back().get();
}

AAX_Result EffectDescriptor::AddComponent(AAX_IComponentDescriptor* component) {
  const ComponentDescriptor* made = FindMade(made_, component);
  if (made == nullptr ||
      std::find(components_.begin(), components_.end(), made) != components_.end()) {
    return AAX_ERROR_NULL_OBJECT;
  }
  components_.push_back(made);
  return AAX_SUCCESS;
}

AAX_Result EffectDescriptor::AddName(const char* name) {
  if (name == nullptr) return AAX_ERROR_NULL_OBJECT;
  names_.emplace_back(name);
  return AAX_SUCCESS;
}

AAX_Result EffectDescriptor::AddProcPtr(AAX_CCreateProc proc, AAX_EProcPtrID id) {
  if (proc == nullptr) return AAX_ERROR_NULL_OBJECT;
  procs_.emplace_back(id, proc);
  return AAX_SUCCESS;
}

AAX_CCreateProc EffectDescriptor::FindProcPtr(AAX_EProcPtrID id) const {
  for (const auto& [key, proc] : procs_) {
    if (key == id) return proc;
  }
  return nullptr;
}

AAX_IEffectDescriptor* Collection::NewDescriptor() {
  made_.push_back(std::make_unique<EffectDescriptor>());
  return made_.back().get();
}

AAX_Result Collection::AddEffect(const char* effectID, AAX_IEffectDescriptor* descriptor) {
  const EffectDescriptor* made = FindMade(made_, descriptor);
  if (effectID == nullptr || made == nullptr) return AAX_ERROR_NULL_OBJECT;
  effects_.push_back({effectID, made});
  return AAX_SUCCESS;
}

AAX_Result Collection::SetManufacturerName(const char* name) {
  if (name == nullptr) return AAX_ERROR_NULL_OBJECT;
  manufacturerName_ = name;
  return AAX_SUCCESS;
}

AAX_Result Collection::AddPackageName(const char* name) {
  if (name == nullptr) return AAX_ERROR_NULL_OBJECT;
  packageNames_.emplace_back(name);
  return AAX_SUCCESS;
}

AAX_Result Collection::SetPackageVersion(uint32_t version) {
  packageVersion_ = version;
  return AAX_SUCCESS;
}

}  // namespace platform::aax
