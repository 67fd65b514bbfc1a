#include "plugin/parameters/ZParameterLinkOwner.h"

#include "core/ZException.h"
#include "core/ZStringFormatter.h"
#include "io/ZPresetTarget.h"
#include "io/ZXMLItem.h"
#include "plugin/audioplugin/ZPluginConfiguration.h"

namespace {

const char* const kProxyKinds[3] = {"Value", "MaxValue", "Range"};

}  // namespace

ZParameterLinkOwner::~ZParameterLinkOwner() {
  proxies_.reset();
  ClearLinks();
}

bool ZParameterLinkOwner::UpdateRangeParameters() {
  // The process-wide "ACM" option keeps every owner's proxies whatever its own flag says.
  const ZPluginOptions& options = ZPluginOptions::Global();
  const bool wanted = rangeParametersEnabled_ || (options.IsLoaded() && options.ACM != 0);
  if (wanted == (proxies_ != nullptr)) return false;
  if (!wanted) {
    proxies_.reset();
    return true;
  }
  auto block = std::make_unique<ZLinkSlotProxies[]>(kProxySlots);
  for (int32_t slot = 0; slot < kProxySlots; ++slot) {
    for (int32_t which = 0; which < 3; ++which) {
      ZLinkParameterProxy& proxy = block[slot].proxies[which];
      ZString name = ZStringFormatter(ZString("Parameter {0} ")).AppendInt(slot + 1).GetOutput();
      name.Append(ZString::FromCString(kProxyKinds[which]));
      proxy.SetName(name);
      proxy.SetLock(&lock_);
      proxy.Bind(this, slot, which);
      if (slot >= 4) {
        proxy.SetVersion(kLaterSlotVersion);
        proxy.SetFlagsA(proxy.GetFlagsA() & ~ZParameterBase::kHostFirst);
      }
    }
  }
  proxies_ = std::move(block);
  return true;
}

void ZParameterLinkOwner::AttachLinks() {
  const ZLockGuard guard(lock_, true, true);
  for (ZParameterLink* link : links_) link->Attach(plugin_, &lock_);
}

void ZParameterLinkOwner::SerializeLinks(const ZStoreContext& context, ZParameterLinkList& list) {
  list.Serialize(context, ZString("Parameter"), false, plugin_, this);
}

void ZParameterLinkOwner::StoreLinks(const ZStoreContext& context) {
  if (context.IsStoring()) {
    SerializeLinks(context, links_);
    return;
  }
  // Read aside first: a document that fails part-way leaves the links as they were.
  ZParameterLinkList fresh;
  SerializeLinks(context, fresh);
  const ZLockGuard guard(lock_, true, true);
  links_.TakeOver(fresh);
  AttachLinks();
}

bool ZParameterLinkOwner::LoadPreset(const ZXMLItem& node) {
  ZParameterLinkList fresh;
  try {
    SerializeLinks(ZStoreContext{0, const_cast<ZXMLItem*>(&node)}, fresh);
  } catch (const ZException&) {
    return false;
  }
  const ZLockGuard guard(lock_, true, true);
  links_.TakeOver(fresh);
  AttachLinks();
  return true;
}

bool ZParameterLinkOwner::SavePreset(ZXMLItem& node, int32_t index, ZControl* parent, bool silent,
                                     const ZString& proposedName) {
  if (!ZPresetTarget::EditNewPresetInfo(node, index, parent, silent, proposedName)) return false;
  StoreLinks(ZStoreContext{ZStoreContext::kStoring, &node});
  return true;
}
