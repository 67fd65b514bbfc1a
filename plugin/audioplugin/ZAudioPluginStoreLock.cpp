// Storing and loading under the plug-in's locks, and what follows a load: the after-load
// notifications, the report of resources that the load could not find and the load report.

#include <exception>
#include <mutex>
#include <optional>

#include "core/ZException.h"
#include "io/ZDocumentTeardown.h"
#include "io/ZXMLItem.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/audioplugin/ZLoadStandIn.h"
#include "plugin/base/ZAudioPluginInterface.h"
#include "plugin/base/ZEntryPositions.h"
#include "plugin/base/ZHostEntryListeners.h"
#include "plugin/base/ZHostParameterEntry.h"
#include "plugin/base/ZLoadCounterRaise.h"
#include "values/ZValue.h"

namespace {

constexpr const char* kMissingResourcesText =
    "Could not find following resources. Please make sure the plugin and resources are properly "
    "installed and paths to samples and other resources are set correctly. The engine will now "
    "search for the missing files, just in case you moved them manually.\n\n";

// The parameter locks of the plug-in and of its root keep their targets' values across the
// store or load.
class ParameterLockScope {
 public:
  ParameterLockScope(ZAudioPlugin& plugin, ZAudioPlugin& root)
      : own_(plugin.ParameterLock.get()),
        root_(&root != &plugin ? root.ParameterLock.get() : nullptr) {
    if (own_ != nullptr) own_->RememberValues();
    if (root_ != nullptr) root_->RememberValues();
  }
  ~ParameterLockScope() {
    if (own_ != nullptr) own_->RestoreValues();
    if (root_ != nullptr) root_->RestoreValues();
  }
  ParameterLockScope(const ParameterLockScope&) = delete;
  ParameterLockScope& operator=(const ParameterLockScope&) = delete;

 private:
  ZPluginModulationPart* own_;
  ZPluginModulationPart* root_;
};

// The three locks of one plug-in, taken in their order for a load; none for a null plug-in.
class LoadLocks {
 public:
  explicit LoadLocks(ZAudioPlugin* owner)
      : list_(ZLockGuard::FromPointer(owner != nullptr ? &owner->GetParameterListLock() : nullptr,
                                      true, true)),
        processing_(ZLockGuard::FromPointer(
            owner != nullptr ? &owner->GetProcessingLock() : nullptr, true, true)),
        second_(ZLockGuard::FromPointer(owner != nullptr ? &owner->GetAutomationLock() : nullptr,
                                        true, true)) {}

 private:
  ZLockGuard list_;
  ZLockGuard processing_;
  ZLockGuard second_;
};

// A load of the whole tree: every set-up asked for on the way (a module's, the root's own, a
// routing's) would be repeated by the tree's set-up that ends the load, so they wait for that
// one; one is made if the load ends without.
class DeferredModuleSetups {
 public:
  explicit DeferredModuleSetups(ZAudioPlugin& plugin)
      : root_(plugin.Parent == nullptr && !plugin.DefersModuleSetups.exchange(true) ? &plugin
                                                                                   : nullptr) {}
  ~DeferredModuleSetups() {
    if (root_ == nullptr) return;
    root_->DefersModuleSetups.store(false);
    if (root_->ModuleSetupDeferred.load()) root_->Setup();
  }
  // The set-up that ends the load, now: plugin's, which for a root sets the tree up. Inside a
  // load of its tree, plugin leaves it to that load.
  void SetUp(ZAudioPlugin& plugin) {
    if (root_ != nullptr) root_->DefersModuleSetups.store(false);
    root_ = nullptr;
    plugin.Setup();
  }
  DeferredModuleSetups(const DeferredModuleSetups&) = delete;
  DeferredModuleSetups& operator=(const DeferredModuleSetups&) = delete;

 private:
  ZAudioPlugin* root_;
};

// Sets the plug-in's LoadSnapshotAside for the store of the state before a load, or its
// restoring.
class SnapshotAsideScope {
 public:
  SnapshotAsideScope(ZAudioPlugin& plugin, bool aside) : plugin_(plugin) {
    plugin_.LoadSnapshotAside = aside;
  }
  ~SnapshotAsideScope() { plugin_.LoadSnapshotAside = false; }
  SnapshotAsideScope(const SnapshotAsideScope&) = delete;
  SnapshotAsideScope& operator=(const SnapshotAsideScope&) = delete;

 private:
  ZAudioPlugin& plugin_;
};

// The announce of a load is a refresh round of its own, also when the load runs inside another
// announce (a listener that loads): what the outer round refreshed has changed since.
class FreshRefreshRound {
 public:
  explicit FreshRefreshRound(ZAudioPlugin& plugin)
      : root_(*plugin.GetRoot()), outer_(root_.RefreshRound) {
    root_.RefreshRound = 0;
  }
  ~FreshRefreshRound() { root_.RefreshRound = outer_; }
  FreshRefreshRound(const FreshRefreshRound&) = delete;
  FreshRefreshRound& operator=(const FreshRefreshRound&) = delete;

 private:
  ZAudioPlugin& root_;
  uint32_t outer_;
};

}  // namespace

void ZAudioPlugin::StoreLock(ZStoreContext& context, bool resetUndo, bool notify) {
  const bool loading = !context.IsStoring();
  SharedSettings->ReplacementLog = ZString();
  // Why the test: the audio thread reads the sleep bits of this byte every block.
  if ((OptionFlagsL & kSettingsEstablished) == 0) OptionFlagsL |= kSettingsEstablished;
  if (loading) {
    if ((OptionFlagsD & kSkipBeforeLoad) == 0) BeforeLoad();
    if (Parent == nullptr) {
      const std::lock_guard report(SharedSettings->LoadMessagesLock);
      SharedSettings->LoadMessages = ZString();
      SharedSettings->LoadMessagesTitle = ZString();
    }
  }
  const uint8_t wasInStoreLock = StateFlagsB & kInStoreLock;
  StateFlagsB |= kInStoreLock;
  ZAudioPlugin* root = GetRoot();
  if (loading) {
    if (root->LoadNesting == 0) std::vector<ZString>().swap(root->MissingResources);
    ++root->LoadNesting;
  }
  std::exception_ptr failure;
  try {
    // What a load that fails part-way puts back. Taken before the locks, as every store is:
    // the audio thread keeps running while it is written.
    // Freed on the task pool once the load is done with it.
    ZDocumentTeardown::Document previous;
    // With audio running, the blocks play the settings before the load until it is done: the
    // stand-in loads them from the document, whole. Else the outermost load alone reads it.
    const bool outermost = loading && root == this && LoadNesting == 1;
    const bool standInWanted = outermost && ZLoadStandIn::IsWanted(*this);
    const bool aside = outermost && !standInWanted;
    if (loading) {
      previous.reset(new ZXMLItem(context.item->GetName()));
      ZStoreContext snapshot{ZStoreContext::kStoring, &*previous};
      const SnapshotAsideScope scope(*this, aside);
      StoreUnlocked(snapshot);
    }
    std::optional<ZLoadStandIn> standIn;
    if (standInWanted) standIn.emplace(*this, *previous);
    // A store takes no lock: it only reads, and the audio thread keeps running.
    const bool sharesRootLocks = root != this && &GetProcessingLock() == &root->GetProcessingLock();
    ZAudioPlugin* owner = loading ? (sharesRootLocks ? root : this) : nullptr;
    // The list lock first, also for a plug-in with its own locks: the load rebuilds the host
    // parameter list, which takes it, and the lock order puts it before the other two. A load
    // that builds modules takes the root's locks for each, and the root takes a module's list
    // lock while it holds its own: the root's come first.
    bool announce = false;
    {
      const LoadLocks rootLocks(
          owner != nullptr && owner != root && BuildsModulesOnLoad() ? root : nullptr);
      const LoadLocks ownLocks(owner);
      if (loading) {
        announce = LoadLocked(context, *previous, aside, resetUndo, notify);
      } else {
        StoreUnlocked(context);
      }
    }
    if (standIn.has_value()) standIn->Withdraw();
    // The host and the editor hear of the load once the blocks run again: their calls back
    // into the plug-in, and the host's own locks, never meet a block held up by the load.
    if (announce) {
      const FreshRefreshRound round(*this);
      AnnounceLoadedSettings();
      RefreshEditorIfPending();
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (loading) --root->LoadNesting;
  ReportMissingResources();
  if (loading) ReportLoadMessages();
  StateFlagsB = static_cast<uint8_t>((StateFlagsB & ~kInStoreLock) | wasInStoreLock);
  LogParameterReplacement(false);
  if (failure != nullptr) std::rethrow_exception(failure);
}

void ZAudioPlugin::StoreUnlocked(ZStoreContext& context) {
  const ZLoadCounterRaise mute(*this);
  const ParameterLockScope parameterLocks(*this, *GetRoot());
  StoreState(context);
}

bool ZAudioPlugin::LoadLocked(ZStoreContext& context, ZXMLItem& previous, bool previousAside,
                              bool resetUndo, bool notify) {
  ZAudioPlugin* root = GetRoot();
  DeferredModuleSetups deferred(*this);
  const bool wasLoading = LoadInProgress;
  LoadInProgress = true;
  bool undoSuspended = false;
  bool announce = false;
  try {
    const ZLoadCounterRaise mute(*this);
    const ParameterLockScope parameterLocks(*this, *root);
    if (!resetUndo && root->GetUndoHistory().IsRecording() && SettingsUndoDepth.load() <= 0 &&
        root->SettingsUndoDepth.load() <= 0) {
      root->UndoStoreSettings(false);
      root->GetUndoHistory().RaiseLock();
      undoSuspended = true;
    }
    RequestReset();
    try {
      StoreState(context);
    } catch (...) {
      ZStoreContext restore{0, &previous};
      try {
        const SnapshotAsideScope scope(*this, previousAside);
        StoreState(restore);
      } catch (...) {
        ZReportSystemException(ZString("StoreLock"));
      }
      throw;
    }
    ZMIDIProcessorBase::ResetNotes();
    if (resetUndo) ClearUndoHistory();
    if (notify && ShouldNotifyAfterLoad()) {
      // Under the load's locks: no block may run the loaded settings on the set-up before.
      if (root->IsInitialized()) deferred.SetUp(*this);
      announce = true;
    }
  } catch (const ZException&) {
    if (undoSuspended) root->GetUndoHistory().LowerLock();
    LoadInProgress = wasLoading;
    if (!wasLoading) RebuildParameters(true);
    throw;
  } catch (...) {
    ZReportSystemException(ZString("StoreLock"));
  }
  if (undoSuspended) root->GetUndoHistory().LowerLock();
  LoadInProgress = wasLoading;
  if (!wasLoading) RebuildParameters(true);
  return announce;
}

bool ZAudioPlugin::ShouldNotifyAfterLoad() {
  if (Parent == nullptr) return IsInitialized();
  if (!GetRoot()->IsInitialized()) return false;
  for (const ZAudioPlugin* p = Parent; p != nullptr; p = p->Parent)
    if ((p->StateFlagsB & kInStoreLock) != 0) return false;
  return true;
}

void ZAudioPlugin::StoreModuleState(ZStoreContext& context) {
  ZXMLItem* root = &context.item->Root();
  const uint8_t flags = root->GetFlags();
  // The second root flag: the document is a preset for the modules too.
  if ((flags & ZXMLItem::kFlagMark1) != 0) {
    StoreLock(context, true, true);
    return;
  }
  root->SetFlags(static_cast<uint8_t>(flags & ~ZXMLItem::kFlagPreset));
  try {
    StoreLock(context, true, true);
  } catch (...) {
    root->SetFlags(flags);
    throw;
  }
  root->SetFlags(flags);
}

void ZAudioPlugin::OnSettingsLoaded() {
  if (!GetRoot()->IsInitialized()) return;
  Setup();
  const FreshRefreshRound round(*this);
  AnnounceLoadedSettings();
}

ZAudioPlugin::AnnounceRound::AnnounceRound(ZAudioPlugin& plugin)
    : root_(plugin.GetRoot()->RefreshRound == 0 ? plugin.GetRoot() : nullptr) {
  if (root_ != nullptr) root_->RefreshRound = ZHostEntryListeners::NewRefreshRound();
}

ZAudioPlugin::AnnounceRound::~AnnounceRound() {
  if (root_ != nullptr) root_->RefreshRound = 0;
}

void ZAudioPlugin::AnnounceLoadedSettings() {
  if (!GetRoot()->IsInitialized()) return;
  const AnnounceRound round(*this);
  if (OnGUISetup.PendingCount() > 0) OnGUISetup.ExecutePendingEvent();
  if (ZAudioPluginInterface* host = GetHostInterface()) host->RequestLatencyCheck();
  SendAllAutomation(GetRoot()->RefreshRound);
  // The values last sent are compared only towards a host: a module talks to none.
  if (GetHostInterface() == nullptr) return;
  ZEntryPositions positions(*this);
  for (int32_t i = 0; i < GetParameterEntryCount(); ++i)
    GetParameterEntry(i).SetLastValue(positions.At(i));
}

void ZAudioPlugin::AddMissingResource(const ZString& name) {
  ZAudioPlugin* root = GetRoot();
  if (!root->StandsIn) root->MissingResources.push_back(name);
}

void ZAudioPlugin::ReportMissingResources() {
  ZAudioPlugin* root = GetRoot();
  if (root->LoadNesting > 0 || root->MissingResources.empty()) return;
  ZString text = ZString::FromCString(kMissingResourcesText);
  for (size_t i = 0; i < root->MissingResources.size(); ++i) {
    if (i > 0) text.Append(u'\n');
    text.Append(root->MissingResources[i]);
  }
  std::vector<ZString>().swap(root->MissingResources);
  FindMissingResources();
  ZPluginDialogRequest request;
  request.title = ZString("Errors");
  request.text = text;
  request.button = ZString("Find");
  request.icon = 121;
  request.iconPlacement = 1;
  request.captionFlags = 24;
  // The tree has one dialog queue, the root's, which the editor watches.
  root->PendingDialogs.Post(std::move(request), root, &ZEventQueue::Global());
}

void ZAudioPlugin::AddLoadMessage(const ZString& text, const ZString& title) {
  if (GetRoot()->StandsIn) return;
  ZSharedSettings& report = GetSharedSettings();
  const std::lock_guard held(report.LoadMessagesLock);
  if (report.LoadMessages.IsEmpty()) {
    report.LoadMessagesTitle = title;
  } else {
    report.LoadMessages.Append(u'\n');
    report.LoadMessages.Append(u'\n');
  }
  report.LoadMessages.Append(text);
  ZDebugLog(text);
}

void ZAudioPlugin::ReportLoadMessages() {
  ZAudioPlugin* root = GetRoot();
  ZSharedSettings& report = *root->SharedSettings;
  ZPluginDialogRequest request;
  {
    const std::lock_guard held(report.LoadMessagesLock);
    if (root->LoadNesting > 0 || report.LoadMessages.IsEmpty()) return;
    request.title = report.LoadMessagesTitle;
    request.text = report.LoadMessages;
    // Posted once: the next load starts a report of its own.
    report.LoadMessages = ZString();
    report.LoadMessagesTitle = ZString();
  }
  request.button = ZString("OK");
  // The tree has one dialog queue, the root's, which the editor watches.
  root->PendingDialogs.Post(std::move(request), root, &ZEventQueue::Global());
}
