#pragma once
// A VST2 host of our own for the adapter tests: it answers the plug-in's callback as a host
// would, records what the plug-in tells it, and drives the effect only through its AEffect
// record, as a real host does. One host is current at a time (the callback carries no host
// pointer while the effect is being made).

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/vst2/Vst2Effect.h"
#include "platform/vst2/Vst2Events.h"
#include "platform/vst2/Vst2Pins.h"
#include "platform/vst2/Vst2TimeInfo.h"
#include "tests/hosts/ZHostEdits.h"

class ZVST2TestHost {
 public:
  using VstInt32 = platform::vst2::VstInt32;
  using VstIntPtr = platform::vst2::VstIntPtr;

  struct Automation {
    VstInt32 index;
    float value;
  };

  ZVST2TestHost();
  ~ZVST2TestHost();
  ZVST2TestHost(const ZVST2TestHost&) = delete;
  ZVST2TestHost& operator=(const ZVST2TestHost&) = delete;

  static VstIntPtr Callback(platform::vst2::AEffect* effect, VstInt32 opcode, VstInt32 index,
                            VstIntPtr value, void* ptr, float opt);

  // --- Driving the effect through its record ---
  VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                     void* ptr = nullptr, float opt = 0.0f) const;
  // The text an opcode writes into a buffer of the given size prefilled with 'X'; the bytes
  // after the terminator must stay untouched.
  std::string Text(VstInt32 opcode, VstInt32 index, size_t bufferSize = 256) const;
  void SetParameter(VstInt32 index, float value) const;
  float GetParameter(VstInt32 index) const;
  // One processReplacing call over the given channel buffers.
  void Process(std::vector<std::vector<float>>& inputs, std::vector<std::vector<float>>& outputs,
               VstInt32 frames) const;
  void SendMIDI(const std::vector<platform::vst2::VstMidiEvent>& events,
                bool withSysex = false) const;
  // effClose: the effect deletes itself.
  void Close();

  // --- What the host answers ---
  platform::vst2::AEffect* effect = nullptr;
  VstInt32 version = 2400;
  std::string productName = "Test Host";
  VstInt32 processLevel = 1;
  bool giveTime = true;
  platform::vst2::VstTimeInfo time{};
  VstIntPtr ioChangedAnswer = 1;
  VstIntPtr sizeWindowAnswer = 1;

  // --- What the host was told ---
  std::vector<Automation> automated;
  // audioMasterSizeWindow: width, height.
  std::vector<std::pair<VstInt32, VstInt32>> sizeRequests;
  std::vector<VstInt32> beginEdits;
  std::vector<VstInt32> endEdits;
  // The begin, automate and end calls in their order.
  std::vector<ZHostEdit> edits;
  std::vector<platform::vst2::VstMidiEvent> midiReceived;
  std::vector<VstInt32> timeRequests;
  int wantMidiCalls = 0;
  int ioChangedCalls = 0;
  int updateDisplayCalls = 0;
  // audioMasterIdle: counted, then the host's own idle work.
  int idleCalls = 0;
  std::function<void()> onIdle;
  int versionCalls = 0;
};
