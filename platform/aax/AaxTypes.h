#pragma once

// Our own stand-in for the AAX plug-in interfaces: no AAX SDK or host exists on this platform, so
// these declarations cover exactly what the effect description, the effect-parameters adapter and
// its processing path use, with the numbers hosts store in their projects. Plain C++; the stand-in
// is compiled into the plug-in, so no binary layout beyond the packets and chunks is promised.

#include <cstdint>

namespace platform::aax {

using AAX_Result = int32_t;
using AAX_CTypeID = uint32_t;
using AAX_CFieldIndex = int32_t;
using AAX_CParamID = const char*;
using AAX_EStemFormat = int32_t;

enum : AAX_Result {
  AAX_SUCCESS = 0,
  AAX_ERROR_INVALID_PARAMETER_ID = -20001,
  AAX_ERROR_NULL_OBJECT = -20004,
  AAX_ERROR_INVALID_CHUNK_INDEX = -20006,
  AAX_ERROR_INVALID_CHUNK_ID = -20007,
  AAX_ERROR_INCORRECT_CHUNK_SIZE = -20008,
  AAX_ERROR_DUPLICATE_FIELD = -20011,
};

// A four-character code, its first character in the most significant byte.
constexpr AAX_CTypeID FourCharCode(const char (&code)[5]) {
  return static_cast<AAX_CTypeID>(static_cast<unsigned char>(code[0])) << 24 |
         static_cast<AAX_CTypeID>(static_cast<unsigned char>(code[1])) << 16 |
         static_cast<AAX_CTypeID>(static_cast<unsigned char>(code[2])) << 8 |
         static_cast<AAX_CTypeID>(static_cast<unsigned char>(code[3]));
}

// A stem format carries the layout's index in its high 16 bits and its channel count in the low.
constexpr AAX_EStemFormat StemFormat(int16_t index, uint16_t channels) {
  return static_cast<AAX_EStemFormat>(static_cast<uint32_t>(static_cast<int32_t>(index)) << 16 |
                                      channels);
}
constexpr int32_t StemChannelCount(AAX_EStemFormat format) {
  return static_cast<int32_t>(static_cast<uint32_t>(format) & 0xFFFF);
}
inline constexpr AAX_EStemFormat AAX_eStemFormat_None = StemFormat(-100, 0);
inline constexpr AAX_EStemFormat AAX_eStemFormat_Mono = StemFormat(0, 1);
inline constexpr AAX_EStemFormat AAX_eStemFormat_Stereo = StemFormat(1, 2);
static_assert(AAX_eStemFormat_None == -6553600 && AAX_eStemFormat_Stereo == 0x10002);

// Properties of a processing component.
enum AAX_EProperty : int32_t {
  AAX_eProperty_ManufacturerID = 11,
  AAX_eProperty_ProductID = 12,
  AAX_eProperty_PlugInID_Native = 13,
  AAX_eProperty_PlugInID_AudioSuite = 14,
  AAX_eProperty_InputStemFormat = 51,
  AAX_eProperty_OutputStemFormat = 52,
  AAX_eProperty_CanBypass = 60,
};

// What a registered procedure creates.
enum AAX_EProcPtrID : int32_t {
  AAX_eProcPtrID_Create_EffectParameters = 0,
  AAX_eProcPtrID_Create_EffectGUI = 1,
};

enum AAX_EMIDINodeType : int32_t {
  AAX_eMIDINodeType_LocalInput = 0,
  AAX_eMIDINodeType_LocalOutput = 1,
};

enum AAX_EParameterType : int32_t {
  AAX_eParameterType_Discrete = 0,
  AAX_eParameterType_Continuous = 1,
};

// Who changed a parameter value.
enum AAX_EUpdateSource : int32_t {
  AAX_eUpdateSource_Unspecified = 0,
  AAX_eUpdateSource_Parameter = 1,
  AAX_eUpdateSource_Chunk = 2,
};

// Host notifications; the data of the two text notifications is an 8-bit text.
inline constexpr AAX_CTypeID AAX_eNotificationEvent_EnteringOfflineMode = FourCharCode("AXof");
inline constexpr AAX_CTypeID AAX_eNotificationEvent_ExitingOfflineMode = FourCharCode("AXox");
inline constexpr AAX_CTypeID AAX_eNotificationEvent_TrackNameChanged = FourCharCode("AXtn");
inline constexpr AAX_CTypeID AAX_eNotificationEvent_SessionPathChanged = FourCharCode("AXsp");

// The kinds of native parent a view container can hold.
enum AAX_EViewContainer_Type : int32_t {
  AAX_eViewContainer_Type_NULL = 0,
  AAX_eViewContainer_Type_NSView = 1,
  AAX_eViewContainer_Type_UIView = 2,
  AAX_eViewContainer_Type_HWND = 3,
  // Our own kind for Linux: the pointer carries an X11 window id.
  AAX_eViewContainer_Type_X11Window = 100,
};

struct AAX_Point {
  float vert;
  float horz;
};

// Writes one answer to a caller's output; a null output is refused.
template <class T>
AAX_Result Answer(T* out, const T& value) {
  if (out == nullptr) return AAX_ERROR_NULL_OBJECT;
  *out = value;
  return AAX_SUCCESS;
}

// The master bypass parameter's identifier, the same in every plug-in.
inline constexpr AAX_CParamID MasterBypassID = "MasterBypassID";

}  // namespace platform::aax
