#include "plugin/audioplugin/ZLoadStandIn.h"

#include <exception>
#include <utility>

#include "core/ZException.h"
#include "io/ZXMLItem.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "values/ZValue.h"

bool ZLoadStandIn::IsWanted(const ZAudioPlugin& plugin) {
  return plugin.GetParent() == nullptr && !plugin.StandsIn && plugin.IsInitialized() &&
         plugin.GetSampleRate() >= 1.0 && plugin.IsPlaying();
}

ZLoadStandIn::ZLoadStandIn(ZAudioPlugin& plugin, ZXMLItem& settings) : plugin_(plugin) {
  if (!IsWanted(plugin)) return;
  std::unique_ptr<ZAudioPlugin> standIn;
  try {
    standIn = plugin.CreateStandIn();
    if (standIn == nullptr) return;
    standIn->StandsIn = true;
    // What the host gave the plug-in before its modules were made, then its set-up.
    standIn->CurvePointParametersAllowed = plugin.CurvePointParametersAllowed;
    standIn->ImmediateRebuild = plugin.ImmediateRebuild;
    standIn->SetPluginFormat(plugin.GetPluginFormat());
    standIn->SetRunFlags(plugin.GetRunFlags() & ZAudioPluginBase::kRunOffline);
    standIn->SetSampleRate(plugin.GetSampleRate());
    standIn->HostMaxBlockSize = plugin.HostMaxBlockSize;
    standIn->Initialize();
    standIn->SetChannelCount(plugin.GetChannelCount());
    // The load sets the stand-in up for what it loaded.
    ZStoreContext load{0, &settings};
    standIn->StoreLock(load, true, true);
  } catch (const ZException& e) {
    ZDebugLog(e.GetMessage());
    Release(std::move(standIn));
    return;
  } catch (const std::exception&) {
    // Out of memory for a second instance: the load runs without one.
    Release(std::move(standIn));
    return;
  }
  if (!MatchesSetup(plugin, *standIn)) {
    Release(std::move(standIn));
    return;
  }
  standIn_ = std::move(standIn);
  plugin.PublishStandIn(standIn_.get());
}

void ZLoadStandIn::Withdraw() noexcept {
  if (standIn_ == nullptr) return;
  plugin_.WithdrawStandIn();
  Release(std::move(standIn_));
}

bool ZLoadStandIn::MatchesSetup(const ZAudioPlugin& plugin, const ZAudioPlugin& standIn) {
  return standIn.GetChannelCount() == plugin.GetChannelCount() &&
         standIn.GetChannelStride() == plugin.GetChannelStride() &&
         standIn.GetInputBusCount() == plugin.GetInputBusCount() &&
         standIn.GetOutputBusCount() == plugin.GetOutputBusCount() &&
         standIn.GetLatencyInForce() == plugin.GetLatencyInForce();
}

void ZLoadStandIn::Release(std::unique_ptr<ZAudioPlugin> standIn) noexcept {
  if (standIn == nullptr) return;
  try {
    standIn->Uninitialize();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString("ZLoadStandIn::Release"));
  }
  standIn.reset();
}
