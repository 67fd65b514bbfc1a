#include "plugin/multiparameters/ZMultiParameterLink.h"

#include <cstring>
#include <vector>

#include "core/ZException.h"
#include "core/ZVariant.h"
#include "dsp/kernels/ZVecKernelTable.h"
#include "io/ZXMLItem.h"
#include "plugin/multiparameters/ZMultiParameter.h"
#include "plugin/parameters/ZParameterStore.h"

ZMultiParameterLink::ZMultiParameterLink(ZHostParameterAccess* plugin) : ZParameterLink(plugin) {
  banks_.fill(0.5);
}

void ZMultiParameterLink::ResetBanks() noexcept {
  banks_.fill(0.5);
  interpolate_ = true;
}

void ZMultiParameterLink::StoreInMultiParameter(const ZStoreContext& context,
                                                void* multiParameter) {
  Store(context);
  if (context.item == nullptr) return;
  const auto& owner = *static_cast<const ZMultiParameter*>(multiParameter);
  if (owner.GetMode() < ZMultiParameter::kModeBanks) {
    ResetBanks();
    return;
  }
  if (context.IsStoring())
    SaveBanks(context, owner.GetBankCount());
  else
    LoadBanks(context, owner.GetBankCount());
}

void ZMultiParameterLink::SaveBanks(const ZStoreContext& context, int32_t count) {
  if (!interpolate_)
    detail::SetAttribute(context, ZString("Interpolate"), ZVariant(static_cast<int8_t>(0)));
  detail::SetAttribute(context, ZString("ExtRes"), ZVariant(static_cast<int8_t>(1)));
  context.item->SetValueBytes(banks_.data(), static_cast<int64_t>(count) * 8, false);
}

void ZMultiParameterLink::LoadBanks(const ZStoreContext& context, int32_t count) {
  const ZVariant* interpolate = detail::FindAttribute(context, ZString("Interpolate"));
  const ZVariant* extended = detail::FindAttribute(context, ZString("ExtRes"));
  const bool doubles = extended != nullptr && extended->GetBool();
  const int64_t width = doubles ? 8 : 4;
  // One spare unit shows a block that is longer than the banks.
  std::vector<unsigned char> block(static_cast<size_t>((count + 1) * width));
  const int64_t read =
      context.item->ReadValueBytes(block.data(), static_cast<int64_t>(block.size()), false, 1);
  if ((doubles && read != count * width) || (!doubles && read < count * width))
    throw ZException(ZString(), ZString("Value doesn't have correct format."), 0);
  interpolate_ = interpolate == nullptr || interpolate->GetBool();
  for (int32_t k = 0; k < count; ++k) {
    if (doubles) {
      std::memcpy(&banks_[static_cast<size_t>(k)], block.data() + k * 8, 8);
    } else {
      float value = 0.0f;
      std::memcpy(&value, block.data() + k * 4, 4);
      banks_[static_cast<size_t>(k)] = value;
    }
  }
  VecClampD(banks_.data(), banks_.data(), count, 0.0, 1.0);
}
