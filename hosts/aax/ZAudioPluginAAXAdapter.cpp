#include "hosts/aax/ZAudioPluginAAXAdapter.h"

#include <cstring>
#include <string>
#include <utility>

#include "hosts/aax/ZAAXGUI.h"
#include "hosts/aax/ZAAXGuard.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/base/ZHostParameterEntry.h"

namespace aax = platform::aax;

namespace {

// Packets the plug-in may queue in one call before the queue has to grow.
constexpr size_t kInitialMIDIOutCapacity = 256;

// An 8-bit host text of at most size bytes, cut at its first zero byte.
ZString FromHostBytes(const void* data, uint32_t size) {
  if (data == nullptr) return ZString();
  const char* bytes = static_cast<const char*>(data);
  const std::string text(bytes, strnlen(bytes, size));
  return ZString::FromCString(text.c_str());
}

// Stores a text the host sent when it differs (letter case aside) from the stored one and tells
// the plug-in.
void UpdateHostText(ZAudioPlugin& plugin, ZString& stored, const void* data, uint32_t size) {
  ZString text = FromHostBytes(data, size);
  if (text.CompareNoCase(0, stored, 0, 2147483647) == 0) return;
  stored = std::move(text);
  plugin.OnHostChannelInfoChanged();
}

}  // namespace

ZAudioPluginAAXAdapter::ZAudioPluginAAXAdapter(std::unique_ptr<ZAudioPlugin> plugin)
    : audioPlugin_(*plugin) {
  pendingMIDIOut_.reserve(kInitialMIDIOutCapacity);
  try {
    AttachPlugin(std::move(plugin), ZString("AAX"));
    constructionDone_ = false;
    AAX_CEffectParameters::GetNumberOfChunks(&baseChunkCount_);
    HostText(0) = ZString("ProTools");
    SetSampleRate(44100.0);
    ApplyChannelCount(false);
    constructionDone_ = true;
  } catch (const ZException&) {
  } catch (...) {
    detail::ReportAAXException("ZAudioPluginAAXAdapter::ZAudioPluginAAXAdapter");
  }
  DetectHost();
}

ZAudioPluginAAXAdapter::~ZAudioPluginAAXAdapter() {
  // The timer's tick reaches this adapter's overrides: it stops before the members go.
  Stop();
  guiView_ = nullptr;
  // A GUI the host still holds forgets this instance.
  if (GUIObject != nullptr) GUIObject->ForgetAdapter();
}

aax::AAX_Result ZAudioPluginAAXAdapter::EffectInit() {
  return detail::AAXGuarded("ZAudioPluginAAXAdapter::EffectInit", aax::AAX_ERROR_NULL_OBJECT, [&] {
    double rate = 0.0;
    if (Controller() != nullptr && Controller()->GetSampleRate(&rate) == aax::AAX_SUCCESS &&
        rate > 0.0) {
      SetSampleRate(rate);
    }
    ApplyChannelCount(false);

    auto bypass = std::make_unique<aax::AAX_CParameter>(
        aax::MasterBypassID, "Master Bypass", 0.0, aax::AAX_CStateTaperDelegate{},
        aax::AAX_CStringDisplayDelegate{"bypass", "on"}, true);
    bypass->SetNumberOfSteps(2);
    bypass->SetType(aax::AAX_eParameterType_Discrete);
    Parameters().AddParameter(std::move(bypass));

    int32_t count = 0;
    {
      const ZLockGuard lock(audioPlugin_.GetParameterListLock(), true, true);
      count = audioPlugin_.GetHostParameterCount();
    }
    for (int32_t i = 0; i < count; ++i) PublishParameter(i);

    PacketDispatcher().RegisterPacket(aax::MasterBypassID, kFieldBypassPort);
    PreparePlugin();
    return aax::AAX_SUCCESS;
  });
}

aax::AAX_Result ZAudioPluginAAXAdapter::PreparePlugin() {
  try {
    aax::AAX_EStemFormat input = aax::AAX_eStemFormat_None;
    aax::AAX_EStemFormat output = aax::AAX_eStemFormat_None;
    aax::AAX_IController* controller = Controller();
    if (controller != nullptr) {
      controller->GetInputStemFormat(&input);
      controller->GetOutputStemFormat(&output);
    }
    hostInputChannels_ = aax::StemChannelCount(input);
    hostOutputChannels_ = aax::StemChannelCount(output);
    SetChannelCounts(hostInputChannels_, hostOutputChannels_);
    ApplyChannelCount(false);
    if (controller == nullptr) return aax::AAX_SUCCESS;
    return controller->SetSignalLatency(audioPlugin_.GetReportedLatency());
  } catch (const ZException&) {
  } catch (...) {
    detail::ReportAAXException("ZAudioPluginAAXAdapter::PreparePlugin");
  }
  return aax::AAX_SUCCESS;
}

aax::AAX_Result ZAudioPluginAAXAdapter::ResetFieldData(aax::AAX_CFieldIndex field, void* data,
                                                       uint32_t size) {
  if (field != kFieldPrivateData || data == nullptr) return aax::AAX_SUCCESS;
  std::memset(data, 0, size);
  ZAudioPluginAAXAdapter* self = this;
  if (size >= sizeof self) std::memcpy(data, &self, sizeof self);
  return aax::AAX_SUCCESS;
}

aax::AAX_Result ZAudioPluginAAXAdapter::GetNumberOfChunks(int32_t* count) const {
  return aax::Answer(count, baseChunkCount_ + 1);
}

aax::AAX_Result ZAudioPluginAAXAdapter::GetChunkIDFromIndex(int32_t index, AAX_CTypeID* id) const {
  if (id == nullptr) return aax::AAX_ERROR_NULL_OBJECT;
  if (index == baseChunkCount_) return aax::Answer(id, kStateChunkID);
  return AAX_CEffectParameters::GetChunkIDFromIndex(index, id);
}

aax::AAX_Result ZAudioPluginAAXAdapter::GetChunkSize(AAX_CTypeID id, uint32_t* size) {
  if (id != kStateChunkID) return AAX_CEffectParameters::GetChunkSize(id, size);
  if (size == nullptr) return aax::AAX_ERROR_NULL_OBJECT;
  return detail::AAXGuarded("ZAudioPluginAAXAdapter::GetChunkSize", aax::AAX_ERROR_NULL_OBJECT,
                            [&] {
                              chunkStream_.Clear();
                              SaveState(chunkStream_);
                              *size = static_cast<uint32_t>(chunkStream_.GetSize());
                              return aax::AAX_SUCCESS;
                            });
}

aax::AAX_Result ZAudioPluginAAXAdapter::GetChunk(AAX_CTypeID id, AAX_SPlugInChunk* chunk) {
  if (id != kStateChunkID) return AAX_CEffectParameters::GetChunk(id, chunk);
  if (chunk == nullptr) return aax::AAX_ERROR_NULL_OBJECT;
  const aax::AAX_Result result =
      detail::AAXGuarded("ZAudioPluginAAXAdapter::GetChunk", aax::AAX_ERROR_NULL_OBJECT, [&] {
        if (chunkStream_.GetSize() == 0) SaveState(chunkStream_);
        chunkStream_.Seek(0, 0);
        const int64_t size = chunkStream_.GetSize();
        // The host made room for fSize bytes. Without a size query first the state is written
        // now and may not fit: it is refused rather than written past the room.
        if (size > chunk->fSize) return aax::AAX_ERROR_INCORRECT_CHUNK_SIZE;
        chunk->fSize = static_cast<int32_t>(size);
        chunk->fChunkID = id;
        chunkStream_.Read(chunk->fData, size);
        return aax::AAX_SUCCESS;
      });
  chunkStream_.Clear();
  return result;
}

aax::AAX_Result ZAudioPluginAAXAdapter::SetChunk(AAX_CTypeID id, const AAX_SPlugInChunk* chunk) {
  if (id != kStateChunkID) return AAX_CEffectParameters::SetChunk(id, chunk);
  if (chunk == nullptr) return aax::AAX_ERROR_NULL_OBJECT;
  if (chunk->fSize < 0) return aax::AAX_ERROR_INCORRECT_CHUNK_SIZE;
  return detail::AAXGuarded("ZAudioPluginAAXAdapter::SetChunk", aax::AAX_ERROR_NULL_OBJECT, [&] {
    return LoadState(chunk->fData, chunk->fSize) ? aax::AAX_SUCCESS
                                                 : aax::AAX_ERROR_INCORRECT_CHUNK_SIZE;
  });
}

aax::AAX_Result ZAudioPluginAAXAdapter::NotificationReceived(AAX_CTypeID type, const void* data,
                                                             uint32_t size) {
  try {
    if (type == aax::AAX_eNotificationEvent_EnteringOfflineMode) {
      SetOffline(true);
    } else if (type == aax::AAX_eNotificationEvent_ExitingOfflineMode) {
      SetOffline(false);
    } else if (type == aax::AAX_eNotificationEvent_TrackNameChanged) {
      UpdateHostText(audioPlugin_, ChannelName(), data, size);
    } else if (type == aax::AAX_eNotificationEvent_SessionPathChanged) {
      UpdateHostText(audioPlugin_, ProjectPath(), data, size);
    }
  } catch (const ZException&) {
  } catch (...) {
    detail::ReportAAXException("ZAudioPluginAAXAdapter::NotificationReceived");
  }
  return AAX_CEffectParameters::NotificationReceived(type, data, size);
}
