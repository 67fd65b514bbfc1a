#include "hosts/aax/ZAudioPluginAAXAdapter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "core/ZException.h"
#include "platform/WarningBox.h"
#include "plugin/base/ZHostParameterEntry.h"
#include "tests/core/ZTempHome.h"
#include "tests/hosts/ZAAXTestHost.h"

namespace {

using namespace platform::aax;

// Collects the warning boxes shown during a test instead of printing them.
class WarningBoxes {
 public:
  WarningBoxes()
      : previous_(platform::SetWarningBoxPresenter(
            [this](const std::string& text) { shown.push_back(text); })) {}
  ~WarningBoxes() { platform::SetWarningBoxPresenter(previous_); }

  std::vector<std::string> shown;

 private:
  platform::WarningBoxPresenter previous_;
};

class ZAAXAdapter : public ::testing::Test {
 protected:
  ZAAXTestInstance host;
  ZAudioPluginAAXAdapter& adapter = *host.adapter;
  ZAAXTestPlugin& plugin = *host.plugin;

  // The host index of a parameter of the plug-in, as its AAX identifier.
  std::string IdOf(const ZParameter& parameter) {
    return std::to_string(plugin.FindParameterIndexByObject(&parameter));
  }
  double Value(const std::string& id) {
    double value = -1.0;
    EXPECT_EQ(adapter.GetParameterNormalizedValue(id.c_str(), &value), AAX_SUCCESS);
    return value;
  }
};

TEST_F(ZAAXAdapter, PublishesTheBypassAndEveryHostParameterByIndex) {
  const int32_t count = plugin.GetHostParameterCount();
  ASSERT_GE(count, 2);
  ASSERT_EQ(adapter.Parameters().NumParameters(), count + 1);
  EXPECT_EQ(adapter.Parameters().GetParameter(0)->Identifier(), MasterBypassID);
  for (int32_t i = 0; i < count; ++i) {
    const AAX_CParameter& published = *adapter.Parameters().GetParameter(i + 1);
    EXPECT_EQ(published.Identifier(), std::to_string(i));
    EXPECT_EQ(published.GetNormalizedValue(),
              plugin.GetParameterEntry(i).GetParameter()->GetNormalized());
  }
  const AAX_CParameter& longName = *adapter.Parameters().GetParameterByID(IdOf(plugin.longName).c_str());
  EXPECT_EQ(longName.Name(), std::string(ZAAXTestPlugin::kLongName).substr(0, 32));
  EXPECT_TRUE(adapter.Parameters().GetParameterByID(MasterBypassID)->IsTwoState());
  EXPECT_EQ(host.controller.sampleRate, plugin.GetSampleRate());
}

TEST_F(ZAAXAdapter, NamesTheBypassByTheHostsLengthAndTheParametersByTheirHostNames) {
  const std::vector<std::pair<int32_t, std::string>> bypassNames{
      {4, "MByp"}, {5, "MByp"}, {6, "MstByp"}, {8, "Mast Byp"}, {12, "Mast Byp"},
      {13, "Master Bypass"}, {31, "Master Bypass"}};
  for (const auto& [length, expected] : bypassNames) {
    AAX_CString name;
    EXPECT_EQ(adapter.GetParameterNameOfLength(MasterBypassID, &name, length), AAX_SUCCESS);
    EXPECT_EQ(name, expected) << length;
  }
  AAX_CString name;
  adapter.GetParameterName(MasterBypassID, &name);
  EXPECT_EQ(name, "Master Bypass");
  adapter.GetParameterName(IdOf(plugin.gain).c_str(), &name);
  EXPECT_EQ(name, "Gain");
  adapter.GetParameterName(IdOf(plugin.longName).c_str(), &name);
  EXPECT_LE(name.size(), 32u);
  EXPECT_FALSE(name.empty());
  adapter.GetParameterNameOfLength(IdOf(plugin.gain).c_str(), &name, 2);
  EXPECT_EQ(name.size(), 2u);
  // Identifiers that are no index name nothing.
  for (const char* id : {"99999", "-1", "1x", ""}) {
    adapter.GetParameterName(id, &name);
    EXPECT_EQ(name, "") << id;
  }
}

TEST_F(ZAAXAdapter, WritesValueTextsForTheHost) {
  const std::vector<std::tuple<double, int32_t, std::string>> bypassTexts{
      {0.0, 7, "Off"}, {1.0, 7, "Byp"}, {1.0, 8, "Bypassed"}, {0.5, 31, "Bypassed"}};
  for (const auto& [value, length, expected] : bypassTexts) {
    AAX_CString text;
    EXPECT_EQ(adapter.GetParameterStringFromValue(MasterBypassID, value, &text, length),
              AAX_SUCCESS);
    EXPECT_EQ(text, expected);
  }
  AAX_CString text;
  adapter.GetParameterStringFromValue(IdOf(plugin.gain).c_str(), 0.5, &text, 31);
  EXPECT_EQ(text, plugin.gain.NormalizedToText(0.5).ToUtf8());
  adapter.GetParameterStringFromValue(IdOf(plugin.gain).c_str(), 0.5, &text, 1);
  EXPECT_EQ(text, plugin.gain.NormalizedToText(0.5).ToUtf8().substr(0, 1));
}

TEST_F(ZAAXAdapter, TheDefaultIsTheParametersDefaultNotItsCurrentValue) {
  const std::string id = IdOf(plugin.gain);
  ASSERT_EQ(adapter.SetParameterNormalizedValue(id.c_str(), 0.8), AAX_SUCCESS);
  double value = -1.0;
  EXPECT_EQ(adapter.GetParameterDefaultNormalizedValue(id.c_str(), &value), AAX_SUCCESS);
  EXPECT_DOUBLE_EQ(value, plugin.gain.GetDefaultNormalized());
  EXPECT_NE(value, 0.8);
  EXPECT_EQ(adapter.GetParameterDefaultNormalizedValue(MasterBypassID, &value), AAX_SUCCESS);
  EXPECT_EQ(value, 0.0);
}

TEST_F(ZAAXAdapter, HostValuesReachThePluginAtOnceClampedToTheRange) {
  const std::string id = IdOf(plugin.gain);
  EXPECT_EQ(adapter.SetParameterNormalizedValue(id.c_str(), 0.9), AAX_SUCCESS);
  EXPECT_DOUBLE_EQ(plugin.gain.GetNormalized(), 0.9);
  EXPECT_DOUBLE_EQ(Value(id), 0.9);
  EXPECT_DOUBLE_EQ(adapter.Parameters().GetParameterByID(id.c_str())->GetNormalizedValue(), 0.9);

  EXPECT_EQ(adapter.SetParameterNormalizedRelative(id.c_str(), 0.3), AAX_SUCCESS);
  EXPECT_DOUBLE_EQ(plugin.gain.GetNormalized(), 1.0);
  EXPECT_DOUBLE_EQ(adapter.Parameters().GetParameterByID(id.c_str())->GetNormalizedValue(), 1.0);
  adapter.SetParameterNormalizedRelative(id.c_str(), -2.0);
  EXPECT_DOUBLE_EQ(plugin.gain.GetNormalized(), 0.0);

  EXPECT_EQ(adapter.SetParameterNormalizedValue(MasterBypassID, 0.7), AAX_SUCCESS);
  EXPECT_TRUE(plugin.Bypass.IsOn());
  adapter.SetParameterNormalizedValue(MasterBypassID, 0.2);
  EXPECT_FALSE(plugin.Bypass.IsOn());
}

TEST_F(ZAAXAdapter, UpdatesChangeNoPluginParameterWhileAutomationIsMuted) {
  const std::string id = IdOf(plugin.gain);
  ++plugin.LoadCounter();
  EXPECT_EQ(adapter.UpdateParameterNormalizedValue(id.c_str(), 0.6, AAX_eUpdateSource_Parameter),
            AAX_SUCCESS);
  adapter.UpdateParameterNormalizedValue(MasterBypassID, 1.0, AAX_eUpdateSource_Parameter);
  EXPECT_DOUBLE_EQ(plugin.gain.GetNormalized(), 0.25);
  EXPECT_FALSE(plugin.Bypass.IsOn());
  // The AAX parameter itself follows the host all the same.
  EXPECT_DOUBLE_EQ(adapter.Parameters().GetParameterByID(id.c_str())->GetNormalizedValue(), 0.6);

  plugin.LowerLoadCounter();
  EXPECT_EQ(adapter.UpdateParameterNormalizedValue(id.c_str(), 0.6, AAX_eUpdateSource_Parameter),
            AAX_SUCCESS);
  adapter.UpdateParameterNormalizedValue(MasterBypassID, 1.0, AAX_eUpdateSource_Parameter);
  EXPECT_DOUBLE_EQ(plugin.gain.GetNormalized(), 0.6);
  EXPECT_TRUE(plugin.Bypass.IsOn());
  EXPECT_EQ(adapter.UpdateParameterNormalizedValue("nope", 0.6, AAX_eUpdateSource_Parameter),
            AAX_ERROR_INVALID_PARAMETER_ID);
}

class ZAAXAdapterThreads : public ZAAXAdapter {};

TEST_F(ZAAXAdapterThreads, ReadsAnswerNeutrallyWhileTheParameterListIsBusy) {
  const std::string id = IdOf(plugin.gain);
  adapter.SetParameterNormalizedValue(id.c_str(), 0.6);
  std::promise<void> locked;
  std::promise<void> release;
  std::thread holder([&] {
    const ZLockGuard lock(plugin.GetParameterListLock(), true, true);
    locked.set_value();
    release.get_future().wait();
  });
  locked.get_future().wait();
  AAX_CString name = "unchanged";
  EXPECT_EQ(adapter.GetParameterName(id.c_str(), &name), AAX_SUCCESS);
  EXPECT_EQ(name, "");
  EXPECT_EQ(Value(id), 0.0);
  release.set_value();
  holder.join();
  EXPECT_DOUBLE_EQ(Value(id), 0.6);
}

TEST_F(ZAAXAdapter, ListsTheParameterChunkAndTheStateChunk) {
  int32_t count = 0;
  EXPECT_EQ(adapter.GetNumberOfChunks(&count), AAX_SUCCESS);
  EXPECT_EQ(count, 2);
  AAX_CTypeID id = 1;
  EXPECT_EQ(adapter.GetChunkIDFromIndex(0, &id), AAX_SUCCESS);
  EXPECT_EQ(id, FourCharCode("elck"));
  EXPECT_EQ(adapter.GetChunkIDFromIndex(1, &id), AAX_SUCCESS);
  EXPECT_EQ(id, FourCharCode("Tarn"));
  EXPECT_EQ(adapter.GetChunkIDFromIndex(2, &id), AAX_ERROR_INVALID_CHUNK_INDEX);
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(adapter.GetChunkIDFromIndex(-1, &id), AAX_ERROR_INVALID_CHUNK_INDEX);
}

AAX_SPlugInChunk& AsChunk(std::vector<char>& buffer) {
  return *reinterpret_cast<AAX_SPlugInChunk*>(buffer.data());
}
// A chunk as a host allocates it: the record with room for size bytes of data, which its size
// field tells.
std::vector<char> ChunkBuffer(uint32_t size) {
  std::vector<char> buffer(sizeof(AAX_SPlugInChunk) + size);
  AsChunk(buffer).fSize = static_cast<int32_t>(size);
  return buffer;
}

TEST_F(ZAAXAdapter, TheStateChunkRestoresTheSettingsInAnotherInstance) {
  adapter.SetParameterNormalizedValue(IdOf(plugin.gain).c_str(), 0.7);
  uint32_t size = 0;
  ASSERT_EQ(adapter.GetChunkSize(ZAudioPluginAAXAdapter::kStateChunkID, &size), AAX_SUCCESS);
  ASSERT_GT(size, 0u);
  std::vector<char> buffer = ChunkBuffer(size);
  ASSERT_EQ(adapter.GetChunk(ZAudioPluginAAXAdapter::kStateChunkID, &AsChunk(buffer)), AAX_SUCCESS);
  EXPECT_EQ(AsChunk(buffer).fSize, static_cast<int32_t>(size));
  EXPECT_EQ(AsChunk(buffer).fChunkID, ZAudioPluginAAXAdapter::kStateChunkID);

  // Without a size query first the chunk holds the same whole state.
  std::vector<char> again = ChunkBuffer(size);
  ASSERT_EQ(adapter.GetChunk(ZAudioPluginAAXAdapter::kStateChunkID, &AsChunk(again)), AAX_SUCCESS);
  ASSERT_EQ(AsChunk(again).fSize, static_cast<int32_t>(size));
  EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), again.begin()));

  // A room too small for the state, without a size query: refused, nothing written past it.
  std::vector<char> small = ChunkBuffer(8);
  EXPECT_EQ(adapter.GetChunk(ZAudioPluginAAXAdapter::kStateChunkID, &AsChunk(small)),
            AAX_ERROR_INCORRECT_CHUNK_SIZE);
  EXPECT_EQ(AsChunk(small).fSize, 8);

  ZAAXTestInstance other;
  ASSERT_DOUBLE_EQ(other.plugin->gain.GetNormalized(), 0.25);
  EXPECT_EQ(other.adapter->SetChunk(ZAudioPluginAAXAdapter::kStateChunkID, &AsChunk(buffer)),
            AAX_SUCCESS);
  EXPECT_DOUBLE_EQ(other.plugin->gain.GetNormalized(), 0.7);
}

TEST_F(ZAAXAdapter, ACorruptStateChunkIsRefusedAndTheSettingsStay) {
  adapter.SetParameterNormalizedValue(IdOf(plugin.gain).c_str(), 0.4);
  uint32_t size = 0;
  adapter.GetChunkSize(ZAudioPluginAAXAdapter::kStateChunkID, &size);
  std::vector<char> good = ChunkBuffer(size);
  adapter.GetChunk(ZAudioPluginAAXAdapter::kStateChunkID, &AsChunk(good));
  adapter.SetParameterNormalizedValue(IdOf(plugin.gain).c_str(), 0.9);

  WarningBoxes boxes;
  const std::string garbage = "no settings document at all";
  std::vector<char> bad = ChunkBuffer(static_cast<uint32_t>(garbage.size()));
  AsChunk(bad).fSize = static_cast<int32_t>(garbage.size());
  std::copy(garbage.begin(), garbage.end(), AsChunk(bad).fData);
  EXPECT_EQ(adapter.SetChunk(ZAudioPluginAAXAdapter::kStateChunkID, &AsChunk(bad)),
            AAX_ERROR_INCORRECT_CHUNK_SIZE);
  // A real state cut short is no state either.
  std::vector<char> cut = good;
  AsChunk(cut).fSize = static_cast<int32_t>(size / 2);
  EXPECT_EQ(adapter.SetChunk(ZAudioPluginAAXAdapter::kStateChunkID, &AsChunk(cut)),
            AAX_ERROR_INCORRECT_CHUNK_SIZE);
  AsChunk(cut).fSize = -1;
  EXPECT_EQ(adapter.SetChunk(ZAudioPluginAAXAdapter::kStateChunkID, &AsChunk(cut)),
            AAX_ERROR_INCORRECT_CHUNK_SIZE);
  EXPECT_EQ(adapter.SetChunk(ZAudioPluginAAXAdapter::kStateChunkID, nullptr),
            AAX_ERROR_NULL_OBJECT);
  EXPECT_DOUBLE_EQ(plugin.gain.GetNormalized(), 0.9);
  EXPECT_FALSE(boxes.shown.empty());
}

TEST_F(ZAAXAdapter, TheParameterChunkStaysWithTheBase) {
  const std::string id = IdOf(plugin.gain);
  adapter.UpdateParameterNormalizedValue(id.c_str(), 0.3, AAX_eUpdateSource_Parameter);
  uint32_t size = 0;
  ASSERT_EQ(adapter.GetChunkSize(kParameterChunkID, &size), AAX_SUCCESS);
  std::vector<char> buffer = ChunkBuffer(size);
  ASSERT_EQ(adapter.GetChunk(kParameterChunkID, &AsChunk(buffer)), AAX_SUCCESS);
  adapter.UpdateParameterNormalizedValue(id.c_str(), 0.8, AAX_eUpdateSource_Parameter);
  EXPECT_EQ(adapter.SetChunk(kParameterChunkID, &AsChunk(buffer)), AAX_SUCCESS);
  EXPECT_DOUBLE_EQ(plugin.gain.GetNormalized(), 0.3);
}

TEST_F(ZAAXAdapter, TrackAndProjectNotificationsReportOnlyRealChanges) {
  const auto notify = [&](AAX_CTypeID type, const std::string& text) {
    return adapter.NotificationReceived(type, text.c_str(), static_cast<uint32_t>(text.size() + 1));
  };
  EXPECT_EQ(notify(AAX_eNotificationEvent_TrackNameChanged, "Vocals"), AAX_SUCCESS);
  EXPECT_EQ(adapter.ChannelName().ToUtf8(), "Vocals");
  EXPECT_EQ(plugin.channelInfoChanges, 1);
  notify(AAX_eNotificationEvent_TrackNameChanged, "VOCALS");
  EXPECT_EQ(plugin.channelInfoChanges, 1);
  EXPECT_EQ(adapter.ChannelName().ToUtf8(), "Vocals");
  notify(AAX_eNotificationEvent_SessionPathChanged, "/sessions/song.ptx");
  EXPECT_EQ(adapter.ProjectPath().ToUtf8(), "/sessions/song.ptx");
  EXPECT_EQ(plugin.channelInfoChanges, 2);
  // A text without its terminator is read to the size the host gave.
  const char unterminated[4] = {'B', 'a', 's', 's'};
  adapter.NotificationReceived(AAX_eNotificationEvent_TrackNameChanged, unterminated, 4);
  EXPECT_EQ(adapter.ChannelName().ToUtf8(), "Bass");

  EXPECT_FALSE(plugin.IsOffline());
  adapter.NotificationReceived(AAX_eNotificationEvent_EnteringOfflineMode, nullptr, 0);
  EXPECT_TRUE(plugin.IsOffline());
  adapter.NotificationReceived(AAX_eNotificationEvent_ExitingOfflineMode, nullptr, 0);
  EXPECT_FALSE(plugin.IsOffline());
}

TEST_F(ZAAXAdapter, ThePrivateDataFieldHoldsTheAdapter) {
  ZAudioPluginAAXAdapter* stored = nullptr;
  std::memcpy(&stored, host.privateData.data(), sizeof stored);
  EXPECT_EQ(stored, &adapter);
  std::array<unsigned char, 8> other{1, 2, 3, 4, 5, 6, 7, 8};
  adapter.ResetFieldData(3, other.data(), 8);
  EXPECT_EQ(other[0], 1);
}

}  // namespace
