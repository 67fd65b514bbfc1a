#pragma once

// The effect-parameters object of an instance: what the host asks about parameters, chunks and
// notifications, with the default answers a plug-in's own object builds on. It holds the
// parameters, the packet dispatcher of its data-in ports and the host services it was connected
// to. Its own chunk, elck, stores every parameter's normalized value.

#include <cstdint>

#include "platform/aax/AaxController.h"
#include "platform/aax/AaxParameter.h"
#include "platform/aax/AaxTransport.h"
#include "platform/aax/AaxTypes.h"

namespace platform::aax {

struct AAX_SPlugInChunk {
  int32_t fSize;  // bytes in fData
  int32_t fVersion;
  AAX_CTypeID fManufacturerID;
  AAX_CTypeID fProductID;
  AAX_CTypeID fPlugInID;
  AAX_CTypeID fChunkID;
  unsigned char fName[32];
  char fData[1];  // the host allocates the chunk with room for fSize bytes here
};

inline constexpr AAX_CTypeID kParameterChunkID = FourCharCode("elck");

// The host services an instance is connected to; any of them may be absent.
struct AAX_HostContext {
  AAX_IController* controller = nullptr;
  AAX_ITransport* transport = nullptr;
  AAX_IAutomationDelegate* automation = nullptr;
};

class AAX_CEffectParameters {
 public:
  AAX_CEffectParameters();
  AAX_CEffectParameters(const AAX_CEffectParameters&) = delete;
  AAX_CEffectParameters& operator=(const AAX_CEffectParameters&) = delete;
  virtual ~AAX_CEffectParameters() = default;

  // Connects the host's services and runs EffectInit once. [main thread]
  AAX_Result Initialize(const AAX_HostContext& host);

  // Parameter operations answer AAX_ERROR_INVALID_PARAMETER_ID for an unknown identifier and
  // AAX_ERROR_NULL_OBJECT for a null output.
  virtual AAX_Result NotificationReceived(AAX_CTypeID type, const void* data, uint32_t size);
  virtual AAX_Result GetParameterName(AAX_CParamID id, AAX_CString* name) const;
  virtual AAX_Result GetParameterNameOfLength(AAX_CParamID id, AAX_CString* name,
                                              int32_t length) const;
  virtual AAX_Result GetParameterDefaultNormalizedValue(AAX_CParamID id, double* value) const;
  virtual AAX_Result GetParameterStringFromValue(AAX_CParamID id, double value, AAX_CString* text,
                                                 int32_t maxLength) const;
  virtual AAX_Result GetParameterNormalizedValue(AAX_CParamID id, double* value) const;
  // The parameter's value setter: an automatable parameter of a host with automation asks the
  // host, which answers through UpdateParameterNormalizedValue; otherwise the value is updated
  // at once.
  virtual AAX_Result SetParameterNormalizedValue(AAX_CParamID id, double value);
  virtual AAX_Result SetParameterNormalizedRelative(AAX_CParamID id, double change);
  // Takes a changed value into the parameter (limited to 0 to 1) and marks its packet.
  virtual AAX_Result UpdateParameterNormalizedValue(AAX_CParamID id, double value,
                                                    AAX_EUpdateSource source);
  // Zero-fills a private data field before the host first processes the instance.
  virtual AAX_Result ResetFieldData(AAX_CFieldIndex field, void* data, uint32_t size);
  virtual AAX_Result GetNumberOfChunks(int32_t* count) const;
  virtual AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* id) const;
  virtual AAX_Result GetChunkSize(AAX_CTypeID id, uint32_t* size);
  // Writes the chunk's bytes and sets its fSize and fChunkID.
  virtual AAX_Result GetChunk(AAX_CTypeID id, AAX_SPlugInChunk* chunk);
  // A truncated or malformed elck chunk answers AAX_ERROR_INCORRECT_CHUNK_SIZE and changes no
  // parameter; values for identifiers this instance lacks are skipped.
  virtual AAX_Result SetChunk(AAX_CTypeID id, const AAX_SPlugInChunk* chunk);

  // The user's gesture on a parameter, passed to the host's automation.
  AAX_Result TouchParameter(AAX_CParamID id);
  AAX_Result ReleaseParameter(AAX_CParamID id);

  AAX_IController* Controller() const { return host_.controller; }
  AAX_ITransport* Transport() const { return host_.transport; }
  AAX_CParameterManager& Parameters() { return parameters_; }
  const AAX_CParameterManager& Parameters() const { return parameters_; }
  AAX_CPacketDispatcher& PacketDispatcher() { return packets_; }

 protected:
  // The plug-in's own set-up, once the host services are known.
  virtual AAX_Result EffectInit();

 private:
  AAX_CParameterManager parameters_;
  AAX_CPacketDispatcher packets_;
  AAX_HostContext host_;
  bool initialized_ = false;
};

}  // namespace platform::aax
