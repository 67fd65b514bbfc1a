#pragma once
// A fake AAX host for the adapter's tests: it connects a controller and a transport, fills the
// private data field, and calls the native process procedure with context records the way the
// effect description lays them out.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "hosts/aax/ZAAXEntry.h"
#include "hosts/aax/ZAudioPluginAAXAdapter.h"
#include "platform/aax/AaxController.h"
#include "platform/aax/AaxMidi.h"
#include "platform/aax/AaxTransport.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterSetup.h"

// Doubles its main input and records what each block saw; emits the MIDI it is told to.
class ZAAXTestPlugin : public ZAudioPlugin {
 public:
  static constexpr const char* kLongName = "A parameter name of forty characters ...";

  explicit ZAAXTestPlugin(int32_t inputBuses = 1)
      : ZAudioPlugin(ZPluginCreationContext{nullptr, ZString("AAXTest"), ZString()}) {
    ZParameter::SetupSimple(gain, this, ZString("Gain"), ZString("Gain"), ZString());
    ZParameter::SetupSimple(longName, this, ZString::FromCString(kLongName), ZString("Long"), ZString());
    FeatureFlagsA |= kTakesMIDI | kEmitsMIDI;
    MaxChannels = 2;
    HostMaxBlockSize = 512;
    SetBusConfiguration(2, inputBuses, 1);
  }

  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
    ++blocks;
    sideChain = GetInputBusCount() > 1 && inputs[2] != nullptr ? inputs[2][0] : 0.0f;
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t i = 0; i < count; ++i) outputs[c][i] = 2.0f * inputs[c][i];
    for (const std::array<uint8_t, 4>& message : midiToSend)
      GetHostInterface()->GenerateMIDIEvent(7, message.data());
    midiToSend.clear();
  }
  void ProcessProgramChange(int32_t, double, int8_t, uint8_t program) override {
    programs.push_back(program);
  }
  void OnHostChannelInfoChanged() override { ++channelInfoChanges; }

  ZNumberParameter gain{ZValueRef<double>::Own(0.25), 0.0, 1.0};
  ZNumberParameter longName{ZValueRef<double>::Own(0.0), 0.0, 1.0};
  int blocks = 0;
  float sideChain = 0.0f;
  int channelInfoChanges = 0;
  std::vector<int> programs;
  std::vector<std::array<uint8_t, 4>> midiToSend;
};

// One instance as the host holds it: the adapter, the host services and a context record with
// stereo buffers of kBlock samples.
class ZAAXTestInstance {
 public:
  static constexpr int32_t kBlock = 64;

  explicit ZAAXTestInstance(int32_t inputBuses = 1) {
    auto owned = std::make_unique<ZAAXTestPlugin>(inputBuses);
    plugin = owned.get();
    adapter = std::make_unique<ZAudioPluginAAXAdapter>(std::move(owned));
    adapter->Initialize({&controller, &transport, nullptr});
    adapter->ResetFieldData(ZAudioPluginAAXAdapter::kFieldPrivateData, privateData.data(),
                            static_cast<uint32_t>(privateData.size()));
    for (int c = 0; c < 3; ++c) {
      inputs[c].assign(kBlock, 0.25f * static_cast<float>(c + 1));
      inputPointers[c] = inputs[c].data();
    }
    for (int c = 0; c < 2; ++c) {
      outputs[c].assign(kBlock, 0.0f);
      outputPointers[c] = outputs[c].data();
    }
    record = {inputPointers.data(), inputBuses > 1 ? &sideChainIndex : nullptr,
              outputPointers.data(), &count, nullptr,
              static_cast<platform::aax::AAX_IMIDINode*>(&midiIn),
              static_cast<platform::aax::AAX_IMIDINode*>(&midiOut), privateData.data()};
  }

  void* Record() { return record.data(); }

  platform::aax::Controller controller;
  platform::aax::Transport transport;
  platform::aax::MIDINode midiIn;
  platform::aax::MIDINode midiOut;
  ZAAXTestPlugin* plugin;
  std::unique_ptr<ZAudioPluginAAXAdapter> adapter;
  alignas(8) std::array<unsigned char, 8> privateData{};
  std::array<std::vector<float>, 3> inputs;
  std::array<std::vector<float>, 2> outputs;
  // Main left and right, then the side-chain channel.
  std::array<float*, 3> inputPointers{};
  std::array<float*, 2> outputPointers{};
  int32_t sideChainIndex = 2;
  int32_t count = kBlock;
  std::array<void*, 8> record{};
};

// Runs the native process procedure over the instances' records in one call.
inline void ZAAXProcess(const std::vector<void*>& records) {
  ZAAXProcessCallback(records.data(), records.data() + records.size());
}
