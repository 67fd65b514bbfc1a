#include "platform/vst3/Vst3PluginFactory.h"

#include <algorithm>
#include <string_view>

#include "platform/vst3/Vst3Strings.h"

namespace platform::vst3 {

namespace {

template <size_t N>
std::string_view FieldText(const char8 (&field)[N]) {
  return std::string_view(field, TextLength(field));
}

// The part that every class record version shares.
template <class Record>
void CopyClassHeader(const PClassInfo2& source, Record& record) {
  std::copy(std::begin(source.cid), std::end(source.cid), record.cid);
  record.cardinality = source.cardinality;
  CopyText(record.category, FieldText(source.category));
  CopyText(record.name, FieldText(source.name));
}

}  // namespace

PluginFactory::PluginFactory(const PFactoryInfo& info, std::atomic<PluginFactory*>* registration)
    : info_(info), registration_(registration) {}

PluginFactory::~PluginFactory() {
  if (registration_ != nullptr) {
    PluginFactory* self = this;
    registration_->compare_exchange_strong(self, nullptr);
  }
}

bool PluginFactory::RegisterClass(const PClassInfo2& info, CreateFunction create, void* context) {
  const bool taken = std::any_of(classes_.begin(), classes_.end(), [&](const Class& known) {
    return Uid::SameId(info.cid, known.info.cid);
  });
  if (create == nullptr || taken) return false;
  classes_.push_back({info, create, context});
  return true;
}

tresult PluginFactory::queryInterface(const TUID interfaceId, void** obj) {
  return QueryInterface<IPluginFactory3, IPluginFactory2, IPluginFactory>(this, interfaceId, obj);
}

tresult PluginFactory::getFactoryInfo(PFactoryInfo* info) {
  if (info == nullptr) return kInvalidArgument;
  *info = info_;
  return kResultOk;
}

int32 PluginFactory::countClasses() { return static_cast<int32>(classes_.size()); }

const PluginFactory::Class* PluginFactory::FindClass(int32 index) const {
  if (index < 0 || static_cast<size_t>(index) >= classes_.size()) return nullptr;
  return &classes_[static_cast<size_t>(index)];
}

tresult PluginFactory::getClassInfo(int32 index, PClassInfo* info) {
  const Class* found = FindClass(index);
  if (found == nullptr || info == nullptr) return kInvalidArgument;
  CopyClassHeader(found->info, *info);
  return kResultOk;
}

tresult PluginFactory::getClassInfo2(int32 index, PClassInfo2* info) {
  const Class* found = FindClass(index);
  if (found == nullptr || info == nullptr) return kInvalidArgument;
  *info = found->info;
  return kResultOk;
}

tresult PluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info) {
  const Class* found = FindClass(index);
  if (found == nullptr || info == nullptr) return kInvalidArgument;
  const PClassInfo2& source = found->info;
  CopyClassHeader(source, *info);
  info->classFlags = source.classFlags;
  CopyText(info->subCategories, FieldText(source.subCategories));
  CopyText(info->vendor, FieldText(source.vendor));
  CopyText(info->version, FieldText(source.version));
  CopyText(info->sdkVersion, FieldText(source.sdkVersion));
  return kResultOk;
}

tresult PluginFactory::createInstance(FIDString cid, FIDString interfaceId, void** obj) {
  if (obj == nullptr) return kInvalidArgument;
  *obj = nullptr;
  if (cid == nullptr || interfaceId == nullptr) return kInvalidArgument;
  const auto found = std::find_if(classes_.begin(), classes_.end(), [&](const Class& known) {
    return Uid::SameId(known.info.cid, cid);
  });
  if (found == classes_.end()) return kNoInterface;
  FUnknown* instance = nullptr;
  try {
    instance = found->create(found->context);
  } catch (...) {
    // Nothing may unwind into the host; a creation that throws is a failed creation.
    instance = nullptr;
  }
  if (instance == nullptr) return kNoInterface;
  const tresult result = instance->queryInterface(interfaceId, obj);
  instance->release();
  return result == kResultOk ? kResultOk : kNoInterface;
}

tresult PluginFactory::setHostContext(FUnknown*) { return kNotImplemented; }

}  // namespace platform::vst3
