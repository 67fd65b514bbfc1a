#pragma once
// A small VST3 host for the tests, written on our own interface declarations: it loads a
// plug-in library as hosts do, creates instances through the factory, sets them up for stereo
// and drives their process calls with parameter changes and events.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/vst3/Vst3AudioProcessor.h"
#include "platform/vst3/Vst3Component.h"
#include "platform/vst3/Vst3EditController.h"
#include "platform/vst3/Vst3Host.h"
#include "platform/vst3/Vst3HostLists.h"
#include "platform/vst3/Vst3Object.h"
#include "platform/vst3/Vst3PluginBase.h"
#include "platform/vst3/Vst3ProcessContext.h"
#include "tests/hosts/ZHostEdits.h"

namespace vst3test {

using namespace platform::vst3;

class HostApplication final : public RefCounted<IHostApplication> {
 public:
  tresult queryInterface(const TUID interfaceId, void** obj) override {
    return QueryInterface<IHostApplication>(this, interfaceId, obj);
  }
  tresult getName(String128 name) override {
    const std::u16string text = u"Test Host";
    std::copy(text.begin(), text.end(), name);
    name[text.size()] = 0;
    return kResultOk;
  }
  tresult createInstance(TUID, TUID, void** obj) override {
    *obj = nullptr;
    return kNotImplemented;
  }

 private:
  ~HostApplication() override = default;
};

// Records what the plug-in reports to the host, its "modified" mark among it.
class ComponentHandler final : public RefCounted<IComponentHandler, IComponentHandler2> {
 public:
  using Edit = ZHostEdit;
  using Heard = ZHostHeard;
  tresult queryInterface(const TUID interfaceId, void** obj) override {
    return QueryInterface<IComponentHandler, IComponentHandler2>(this, interfaceId, obj);
  }
  tresult beginEdit(ParamID id) override { return Record('b', id, 0.0); }
  tresult performEdit(ParamID id, ParamValue value) override { return Record('p', id, value); }
  tresult endEdit(ParamID id) override { return Record('e', id, 0.0); }
  tresult restartComponent(int32 flags) override {
    restarts.push_back(flags);
    return kResultOk;
  }

  tresult setDirty(TBool state) override {
    dirtyMarks += state != 0 ? 1 : 0;
    return kResultOk;
  }
  tresult requestOpenEditor(FIDString) override { return kNotImplemented; }
  tresult startGroupEdit() override { return kNotImplemented; }
  tresult finishGroupEdit() override { return kNotImplemented; }

  // What the host heard of one parameter from edit number `from` on.
  Heard HeardOf(ParamID id, size_t from = 0) const { return HeardOfEdits(edits, id, from); }

  std::vector<Edit> edits;
  std::vector<int32> restarts;
  int dirtyMarks = 0;

 private:
  ~ComponentHandler() override = default;
  tresult Record(char kind, ParamID id, ParamValue value) {
    edits.push_back({kind, static_cast<uint32_t>(id), value});
    return kResultOk;
  }
};

// One instance, both roles initialised, stereo in and out, set up (at 48 kHz in real time unless
// the test sets processMode and sampleRate first) and processing.
class Instance {
 public:
  static constexpr int32 kMaxBlock = 512;

  // Takes over the creator's reference to the component.
  explicit Instance(IComponent* component)
      : component(InterfacePtr<IComponent>::Adopt(component)),
        processor(this->component.Query<IAudioProcessor>()),
        controller(this->component.Query<IEditController>()) {}

  // What a host does before the first block; without activate it stops short of activating, as
  // some hosts do. False when a step failed.
  bool SetUp(bool activate = true) {
    auto host = InterfacePtr<HostApplication>::Adopt(new HostApplication);
    if (component->initialize(host.get()) != kResultOk) return false;
    if (controller->initialize(host.get()) != kResultOk) return false;
    if (controller->setComponentHandler(handler.get()) != kResultOk) return false;
    SpeakerArrangement stereo[2] = {kStereo, kStereo};
    if (processor->setBusArrangements(stereo, 1, stereo + 1, 1) != kResultOk) return false;
    for (int32 dir : {kInput, kOutput}) {
      for (int32 type : {kAudio, kEvent})
        for (int32 i = 0; i < component->getBusCount(type, dir); ++i)
          component->activateBus(type, dir, i, 1);
    }
    ProcessSetup setup{processMode, kSample32, kMaxBlock, sampleRate};
    if (processor->setupProcessing(setup) != kResultOk) return false;
    if (!activate) return true;
    if (component->setActive(1) != kResultOk) return false;
    return processor->setProcessing(1) == kResultOk;
  }

  void TearDown() {
    processor->setProcessing(0);
    component->setActive(0);
    controller->setComponentHandler(nullptr);
    controller->terminate();
    component->terminate();
  }

  // One block of count samples through the stereo buses; the output lists are fresh per call.
  void Process(int32 count, IParameterChanges* changes = nullptr, IEventList* events = nullptr,
               ProcessContext* context = nullptr) {
    ASSERT_LE(count, kMaxBlock);
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    AudioBusBuffers inputBus{2, 0, {inputs}};
    AudioBusBuffers outputBus{2, 0, {outputs}};
    outputEvents = InterfacePtr<EventList>::Adopt(new EventList(256));
    ProcessData data{processMode, kSample32, count, 1, 1, &inputBus, &outputBus, changes,
                     nullptr, events, outputEvents.get(), context};
    ASSERT_EQ(processor->process(data), kResultOk);
  }

  // What setupProcessing and every block tell the plug-in; set before SetUp.
  int32 processMode = kRealtime;
  double sampleRate = 48000.0;
  InterfacePtr<IComponent> component;
  InterfacePtr<IAudioProcessor> processor;
  InterfacePtr<IEditController> controller;
  InterfacePtr<ComponentHandler> handler = InterfacePtr<ComponentHandler>::Adopt(new ComponentHandler);
  InterfacePtr<EventList> outputEvents;
  // The host's buffers: a constant input unless a test writes its own.
  std::vector<float> in[2] = {std::vector<float>(kMaxBlock, 1.0f),
                              std::vector<float>(kMaxBlock, 1.0f)};
  std::vector<float> out[2] = {std::vector<float>(kMaxBlock), std::vector<float>(kMaxBlock)};
};

// The changes of one parameter at the given offsets.
inline InterfacePtr<ParameterChanges> Changes(ParamID id,
                                              std::vector<std::pair<int32, double>> points) {
  auto changes = InterfacePtr<ParameterChanges>::Adopt(new ParameterChanges);
  int32 index = 0;
  IParamValueQueue* queue = changes->addParameterData(id, index);
  for (const auto& [offset, value] : points) queue->addPoint(offset, value, index);
  return changes;
}

inline Event NoteOn(int32 offset, int16 channel, int16 pitch, float velocity) {
  Event event{};
  event.sampleOffset = offset;
  event.type = Event::kNoteOnEvent;
  event.noteOn = {channel, pitch, 0.0f, velocity, 0, -1};
  return event;
}

inline std::u16string Text(const TChar* text) { return std::u16string(text); }

}  // namespace vst3test
