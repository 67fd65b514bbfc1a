#include "modulation/ZFollowerAnalyzer.h"

#include <algorithm>
#include <bit>

#include "io/ZXMLItem.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "values/ZStoreSection.h"

namespace {

// Storage for count records: count itself up to 2, else the next power of two.
size_t FollowerStateCapacity(int32_t count) {
  if (count <= 2) return static_cast<size_t>(std::max(count, 0));
  return std::bit_ceil(static_cast<uint32_t>(count));
}

void GrowFollowerScratch(ipp::AlignedArray<float>& buffer, int32_t count) {
  if (buffer.Size() < count) buffer.Grow(count);
}

}  // namespace

ZFollowerAnalyzer::ZFollowerAnalyzer(ZAudioPlugin& plugin) : ZSideChainSettings(&plugin) {
  DetectorSettings.SetDefaults();
  DetectorChannel.Reset();
  Transient.SetupWindows(0.01, 0.0);
  EqBandParameters.AttachAndBind(Eq, ZString());
  Setup(plugin);
}

void ZFollowerAnalyzer::Setup(ZAudioPlugin& plugin) {
  DetectorChannel.Reset();
  Detector.OwnerLock = &plugin.GetProcessingLock();
  const double rate = plugin.GetProcessingSampleRate();
  Enabled = true;
  Prepare(rate);
  ResizeChannels(plugin.ProcessChannelCount);
  for (std::unique_ptr<ZSideChainChannel>& channel : channels_) ResetChannel(*channel);
  Transient.SetupWindows(kTransientWindow, rate);
  // Usable at once: the owner's own detector set-up replaces these times. The windows are
  // sized only within the room they have: the times in force at a higher rate would reserve
  // past what the owner's memory budget admits, before the owner could ask it.
  DetectorSettings.SampleRate = rate;
  Detector.SetTimes(DetectorSettings);
  Detector.AttachChannel(DetectorChannel, Detector.WindowsFit(DetectorChannel));
  Reserve(std::max({plugin.HostMaxBlockSize, plugin.InternalBlockSize, plugin.ModulatorBlockSize}),
          plugin.ProcessChannelCount);
}

void ZFollowerAnalyzer::ResetSettings() {
  DetectorSettings.SetDefaults();
  Detector.ResetShapes();
  SetDefaults();
}

void ZFollowerAnalyzer::StoreAdvanced(const ZStoreContext& section) {
  const bool loading = !section.IsStoring();
  if (loading && section.item->FindSubItem(ZString("Advanced")) == nullptr) {
    ResetSettings();
    UpdateEqBands();
    EqBandParameters.BindToBands();
    return;
  }
  const ZStoreSection advanced(section, "Advanced");
  DetectorSettings.Store(*advanced);
  // The modes just read decide which shapes a load reads.
  if (DetectorSettings.AttackMode >= kShapeCustom)
    Detector.StoreShape(*ZStoreSection(*advanced, "CustomAttackShape"), true, 2);
  if (DetectorSettings.ReleaseMode >= kShapeCustom)
    Detector.StoreShape(*ZStoreSection(*advanced, "CustomReleaseShape"), false, 2);
  Store(*advanced, true);
  if (!loading) return;
  UpdateEqBands();
  EqBandParameters.BindToBands();
}

void ZFollowerAnalyzer::ResizeChannels(int32_t count) {
  const size_t wanted = FollowerStateCapacity(count);
  const auto size = static_cast<size_t>(std::max(count, 0));
  const size_t kept = std::min(size, channels_.size());
  channels_.resize(kept);
  if (channels_.capacity() != wanted) {
    std::vector<std::unique_ptr<ZSideChainChannel>> moved;
    moved.reserve(wanted);
    for (std::unique_ptr<ZSideChainChannel>& channel : channels_) moved.push_back(std::move(channel));
    channels_.swap(moved);
  }
  for (size_t c = kept; c < size; ++c) {
    channels_.push_back(std::make_unique<ZSideChainChannel>());
    PrepareChannel(*channels_.back());
  }
  pointers_.resize(size, nullptr);
}

void ZFollowerAnalyzer::Reserve(int32_t samples, int32_t channels) {
  if (samples < 1) return;
  GrowFollowerScratch(levels_, samples);
  GrowFollowerScratch(transient_, samples);
  GrowFollowerScratch(filtered_, samples * std::max(channels, 1));
}

float* ZFollowerAnalyzer::Levels(int32_t n) {
  GrowFollowerScratch(levels_, n);
  return levels_.Data();
}

float* ZFollowerAnalyzer::FilteredChannels(int32_t n, int32_t channels) {
  GrowFollowerScratch(filtered_, n * channels);
  return filtered_.Data();
}

float* ZFollowerAnalyzer::TransientBuffer(int32_t n) {
  GrowFollowerScratch(transient_, n);
  return transient_.Data();
}
