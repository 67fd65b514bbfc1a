#pragma once
// ZParameterLinkOwner: what every modulation source that drives parameters through links shares
// (macro controls, LFOs, the arpeggiator): its owned link list, the lock that guards the list and
// the links' contents, and, on request, 24 proxy parameters that expose the Value, MaxValue and
// Range of the first eight links as parameters of their own.

#include <cstdint>
#include <memory>

#include "core/ZEvent.h"
#include "core/ZLockable.h"
#include "plugin/parameters/ZParameterLinkList.h"
#include "plugin/parameters/ZParameterProxy.h"

class ZControl;
class ZHostParameterAccess;

// Listens to events (its parameters' changes), so it leaves them when destroyed.
class ZParameterLinkOwner : public ZEventLinks {
 public:
  static constexpr int32_t kProxySlots = 8;
  // Proxies of link positions 5 to 8 exist since this plug-in version.
  static constexpr int32_t kLaterSlotVersion = 120000;

  explicit ZParameterLinkOwner(ZHostParameterAccess* plugin) : plugin_(plugin) {}
  ZParameterLinkOwner(const ZParameterLinkOwner&) = delete;
  ZParameterLinkOwner& operator=(const ZParameterLinkOwner&) = delete;
  ~ZParameterLinkOwner() override;

  ZHostParameterAccess* GetPlugin() const noexcept { return plugin_; }
  ZParameterLinkList& GetLinks() noexcept { return links_; }
  const ZParameterLinkList& GetLinks() const noexcept { return links_; }
  ZLockable& GetLock() noexcept { return lock_; }

  bool IsRangeParametersEnabled() const noexcept { return rangeParametersEnabled_; }
  void SetRangeParametersEnabled(bool on) noexcept { rangeParametersEnabled_ = on; }
  // Creates the proxies when they are asked for (or the "ACM" option is on) and missing, deletes them when they exist and
  // are no longer asked for; true when it did either.
  virtual bool UpdateRangeParameters();
  // The proxies of link position slot (0 to 7), or null while there are none.
  ZLinkSlotProxies* GetSlotProxies(int32_t slot) const noexcept {
    return proxies_ != nullptr ? &proxies_[slot] : nullptr;
  }

  // Deletes every link. The caller holds the lock, or the owner is not shared yet.
  virtual void ClearLinks() { ZParameterOwner::DestroyParameters(links_); }
  // Under the lock: every link gets the owner's plug-in and lock.
  virtual void AttachLinks();
  // Stores the links as "Parameter" sub-elements; loading reads a fresh list, then replaces the
  // links whole under the lock ("Could not acquire lock." when it cannot be had) and attaches
  // them. A document that fails leaves the links as they were.
  void StoreLinks(const ZStoreContext& context);
  // Loads the links from a preset node: built aside and put in place whole under the lock, so a
  // node that fails (ZException) leaves the links as they were and gives false.
  virtual bool LoadPreset(const ZXMLItem& node);
  // A new preset of the links: its name and information asked first (ZPresetTarget's naming,
  // skipped when silent), then the links stored into the node. False when the user cancelled.
  virtual bool SavePreset(ZXMLItem& node, int32_t index, ZControl* parent, bool silent,
                          const ZString& proposedName);

 protected:
  // The "Parameter" sub-elements of the context's element and the records of list, in order:
  // stored from list, or loaded and appended to it. Plain links here; a source with richer
  // records stores those.
  virtual void SerializeLinks(const ZStoreContext& context, ZParameterLinkList& list);

 private:
  ZHostParameterAccess* plugin_;
  ZParameterLinkList links_;
  ZCriticalSection lock_;
  std::unique_ptr<ZLinkSlotProxies[]> proxies_;
  bool rangeParametersEnabled_ = false;
};
