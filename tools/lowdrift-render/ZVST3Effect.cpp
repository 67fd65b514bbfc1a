#include "tools/lowdrift-render/ZVST3Effect.h"

#include <cstring>

#include "platform/vst3/Vst3EditorHelp.h"
#include "platform/vst3/Vst3EditorScreenshot.h"
#include "platform/vst3/Vst3EditorWindowScreenshot.h"
#include "platform/vst3/Vst3MemoryStream.h"
#include "platform/vst3/Vst3Messages.h"
#include "platform/vst3/Vst3PluginBase.h"
#include "platform/vst3/Vst3Strings.h"
#include "platform/vst3/Vst3View.h"
#include "tools/lowdrift-render/ZRenderError.h"
#include "tools/lowdrift-render/ZVST3Module.h"

using namespace platform::vst3;

namespace {

// Output events of one block; the render passes none on.
constexpr int32 kOutputEventCapacity = 512;
constexpr double kTempo = 120.0;

std::string Utf8(const TChar* text, size_t length) {
  return ZString(text, static_cast<int32_t>(length)).ToUtf8();
}

std::u16string Utf16(const std::string& text) {
  const ZString converted = ZString::FromUtf8(text);
  std::u16string units;
  for (int32_t i = 0; i < converted.Length(); ++i) units.push_back(converted.At(i));
  return units;
}

SpeakerArrangement ArrangementOf(int32_t channels) {
  if (channels == 1) return kMono;
  if (channels == 2) return kStereo;
  return channels >= 64 ? ~SpeakerArrangement{0} : (SpeakerArrangement{1} << channels) - 1;
}

}  // namespace

ZVST3Effect::ZVST3Effect(const ZVST3Module& module)
    : host_(InterfacePtr<ZVST3HostApplication>::Adopt(new ZVST3HostApplication)),
      handler_(InterfacePtr<ZVST3ComponentHandler>::Adopt(new ZVST3ComponentHandler)),
      changes_(InterfacePtr<ParameterChanges>::Adopt(new ParameterChanges)),
      inputEvents_(InterfacePtr<EventList>::Adopt(new EventList(0))),
      outputEvents_(InterfacePtr<EventList>::Adopt(new EventList(kOutputEventCapacity))),
      outputChanges_(InterfacePtr<ParameterChanges>::Adopt(new ParameterChanges)) {
  try {
    Create(module);
  } catch (...) {
    Shutdown();
    throw;
  }
}

void ZVST3Effect::Create(const ZVST3Module& module) {
  IPluginFactory& factory = module.Factory();
  PClassInfo info{};
  int32 index = 0;
  for (const int32 count = factory.countClasses(); index < count; ++index) {
    if (factory.getClassInfo(index, &info) == kResultOk &&
        std::strncmp(info.category, kVstAudioEffectClass, sizeof(info.category)) == 0)
      break;
  }
  if (index == factory.countClasses())
    ThrowRenderError("The plug-in library " + module.LibraryPath() + " offers no audio effect.");
  name_.assign(info.name, TextLength(info.name));

  void* object = nullptr;
  if (factory.createInstance(info.cid, IComponent::iid.data(), &object) != kResultOk ||
      object == nullptr)
    ThrowRenderError("The plug-in " + name_ + " could not be created.");
  component_ = InterfacePtr<IComponent>::Adopt(static_cast<IComponent*>(object));
  processor_ = component_.Query<IAudioProcessor>();
  if (!processor_) ThrowRenderError("The plug-in " + name_ + " has no audio processor.");
  if (component_->initialize(host_.get()) != kResultOk)
    ThrowRenderError("The plug-in " + name_ + " could not be initialised.");
  componentReady_ = true;
  CreateController(factory);
  CollectParameters();
}

void ZVST3Effect::CreateController(IPluginFactory& factory) {
  controller_ = component_.Query<IEditController>();
  if (!controller_) {
    TUID controllerId{};
    void* object = nullptr;
    if (component_->getControllerClassId(controllerId) != kResultOk ||
        factory.createInstance(controllerId, IEditController::iid.data(), &object) != kResultOk ||
        object == nullptr)
      ThrowRenderError("The plug-in " + name_ + " has no edit controller.");
    controller_ = InterfacePtr<IEditController>::Adopt(static_cast<IEditController*>(object));
    if (controller_->initialize(host_.get()) != kResultOk)
      ThrowRenderError("The edit controller of " + name_ + " could not be initialised.");
    separateController_ = true;
    if (auto ends = component_.Query<IConnectionPoint>()) {
      if (auto other = controller_.Query<IConnectionPoint>()) {
        ends->connect(other.get());
        other->connect(ends.get());
      }
    }
    auto state = InterfacePtr<MemoryStream>::Adopt(new MemoryStream);
    if (component_->getState(state.get()) == kResultOk) {
      state->seek(0, IBStream::kIBSeekSet, nullptr);
      controller_->setComponentState(state.get());
    }
  }
  controllerReady_ = true;
  controller_->setComponentHandler(handler_.get());
}

void ZVST3Effect::CollectParameters() {
  const int32 count = controller_->getParameterCount();
  for (int32 i = 0; i < count; ++i) {
    ParameterInfo info{};
    if (controller_->getParameterInfo(i, info) != kResultOk) continue;
    if ((info.flags & ParameterInfo::kCanAutomate) == 0) continue;
    parameters_.push_back({info.id, Utf8(info.title, TextLength(info.title)), info.stepCount});
  }
}

ZVST3Effect::~ZVST3Effect() { Shutdown(); }

void ZVST3Effect::Shutdown() noexcept {
  if (processing_) processor_->setProcessing(0);
  if (active_) component_->setActive(0);
  processing_ = active_ = false;
  if (controllerReady_) {
    controller_->setComponentHandler(nullptr);
    if (separateController_) {
      if (auto ends = component_.Query<IConnectionPoint>()) {
        if (auto other = controller_.Query<IConnectionPoint>()) {
          ends->disconnect(other.get());
          other->disconnect(ends.get());
        }
      }
    }
  }
  controllerReady_ = false;
  if (separateController_) controller_->terminate();
  separateController_ = false;
  if (componentReady_) component_->terminate();
  componentReady_ = false;
}

int32_t ZVST3Effect::DefaultChannelCount() const {
  BusInfo bus{};
  if (component_->getBusCount(kAudio, kInput) < 1 ||
      component_->getBusInfo(kAudio, kInput, 0, bus) != kResultOk)
    return 0;
  return bus.channelCount;
}

void ZVST3Effect::LoadState(const std::vector<char>& bytes) {
  auto state = InterfacePtr<MemoryStream>::Adopt(new MemoryStream(bytes));
  if (component_->setState(state.get()) != kResultOk)
    ThrowRenderError("The plug-in " + name_ + " could not read the state.");
  if (separateController_) {
    state->seek(0, IBStream::kIBSeekSet, nullptr);
    controller_->setComponentState(state.get());
  }
}

std::vector<char> ZVST3Effect::SaveState() const {
  auto state = InterfacePtr<MemoryStream>::Adopt(new MemoryStream);
  if (component_->getState(state.get()) != kResultOk)
    ThrowRenderError("The plug-in " + name_ + " could not give its state.");
  return state->Bytes();
}

void ZVST3Effect::Configure(int32_t channels, double rate, int32_t maxBlock) {
  if (component_->getBusCount(kAudio, kInput) < 1 || component_->getBusCount(kAudio, kOutput) < 1)
    ThrowRenderError("The plug-in " + name_ +
                     " has no audio input and output to process a file with.");
  // Every audio bus gets the layout; only the main buses are active, so no side chain is fed.
  std::vector<SpeakerArrangement> inputs(
      static_cast<size_t>(component_->getBusCount(kAudio, kInput)), ArrangementOf(channels));
  std::vector<SpeakerArrangement> outputs(
      static_cast<size_t>(component_->getBusCount(kAudio, kOutput)), ArrangementOf(channels));
  if (processor_->setBusArrangements(inputs.data(), static_cast<int32>(inputs.size()),
                                     outputs.data(),
                                     static_cast<int32>(outputs.size())) != kResultOk)
    ThrowRenderError("The plug-in " + name_ + " does not process " + std::to_string(channels) +
                     " channels.");
  for (int32 dir : {kInput, kOutput}) {
    for (int32 type : {kAudio, kEvent}) {
      for (int32 i = 0; i < component_->getBusCount(type, dir); ++i)
        component_->activateBus(type, dir, i, type == kAudio && i == 0 ? 1 : 0);
    }
  }
  if (processor_->canProcessSampleSize(kSample32) != kResultOk)
    ThrowRenderError("The plug-in " + name_ + " does not process 32-bit samples.");
  ProcessSetup setup{kOffline, kSample32, maxBlock, rate};
  if (processor_->setupProcessing(setup) != kResultOk)
    ThrowRenderError("The plug-in " + name_ + " refused the processing set-up.");
  if (component_->setActive(1) != kResultOk)
    ThrowRenderError("The plug-in " + name_ + " did not start.");
  active_ = true;
  // Some plug-ins answer kNotImplemented here, which hosts accept.
  const tresult started = processor_->setProcessing(1);
  if (started != kResultOk && started != kNotImplemented)
    ThrowRenderError("The plug-in " + name_ + " did not start processing.");
  processing_ = true;
  channels_ = channels;
  rate_ = rate;
}

std::string ZVST3Effect::ValueText(ParamID id, double normalized) const {
  String128 text{};
  if (controller_->getParamStringByValue(id, normalized, text) != kResultOk) return {};
  return Utf8(text, TextLength(text));
}

double ZVST3Effect::NormalizedValue(ParamID id) const {
  return controller_->getParamNormalized(id);
}

double ZVST3Effect::ValueFromText(const ZVST3Parameter& parameter, const std::string& text) const {
  std::u16string units = Utf16(text);
  ParamValue value = 0.0;
  if (controller_->getParamValueByString(parameter.id, units.data(), value) != kResultOk ||
      !(value >= 0.0 && value <= 1.0))
    ThrowRenderError("The plug-in cannot read \"" + text + "\" as a value of " + parameter.name +
                     ".");
  return value;
}

void ZVST3Effect::SetParameter(ParamID id, double normalized) {
  controller_->setParamNormalized(id, normalized);
  int32 index = 0;
  IParamValueQueue* queue = changes_->addParameterData(id, index);
  if (queue != nullptr) queue->addPoint(0, normalized, index);
  changesPending_ = true;
}

uint32_t ZVST3Effect::LatencySamples() const { return processor_->getLatencySamples(); }

uint32_t ZVST3Effect::TailSamples() const { return processor_->getTailSamples(); }

void ZVST3Effect::Process(float* const* inputs, float* const* outputs, int32_t count) {
  AudioBusBuffers input{channels_, 0, {const_cast<float**>(inputs)}};
  AudioBusBuffers output{channels_, 0, {const_cast<float**>(outputs)}};
  ProcessContext context{};
  context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid |
                  ProcessContext::kTimeSigValid | ProcessContext::kProjectTimeMusicValid |
                  ProcessContext::kContTimeValid;
  context.sampleRate = rate_;
  context.projectTimeSamples = position_;
  context.continousTimeSamples = position_;
  context.projectTimeMusic = static_cast<double>(position_) / rate_ * kTempo / 60.0;
  context.tempo = kTempo;
  context.timeSigNumerator = 4;
  context.timeSigDenominator = 4;
  // A block without samples is the flush of parameter changes, and has no buses.
  const int32 buses = count > 0 ? 1 : 0;
  ProcessData data{kOffline,
                   kSample32,
                   count,
                   buses,
                   buses,
                   &input,
                   &output,
                   changesPending_ ? changes_.get() : nullptr,
                   outputChanges_.get(),
                   inputEvents_.get(),
                   outputEvents_.get(),
                   &context};
  const tresult result = processor_->process(data);
  changes_->Clear();
  changesPending_ = false;
  outputEvents_->Clear();
  outputChanges_->Clear();
  if (result != kResultOk) ThrowRenderError("The plug-in " + name_ + " failed to process a block.");
  position_ += count;
}

void ZVST3Effect::WriteEditorScreenshot(const std::string& path, double scale,
                                        int32_t variant) const {
  auto view = InterfacePtr<IPlugView>::Adopt(controller_->createView("editor"));
  if (!view) ThrowRenderError(name_ + " has no editor.");
  const InterfacePtr<IEditorScreenshot> screenshot = view.Query<IEditorScreenshot>();
  if (!screenshot) ThrowRenderError("The editor of " + name_ + " cannot draw itself off screen.");
  if (screenshot->writeScreenshot(path.c_str(), scale, variant) != kResultOk) {
    if (variant >= 0)
      ThrowRenderError("The editor's face " + std::to_string(variant) +
                       " could not be drawn into " + path + " (the editor may not have it).");
    ThrowRenderError("The editor could not be drawn into " + path + ".");
  }
}

void ZVST3Effect::WriteEditorWindowScreenshot(const std::string& path,
                                              const std::string& window) const {
  auto view = InterfacePtr<IPlugView>::Adopt(controller_->createView("editor"));
  if (!view) ThrowRenderError(name_ + " has no editor.");
  const InterfacePtr<IEditorWindowScreenshot> screenshot = view.Query<IEditorWindowScreenshot>();
  if (!screenshot)
    ThrowRenderError("The editor of " + name_ + " cannot draw its windows off screen.");
  const tresult result = screenshot->writeWindowScreenshot(path.c_str(), window.c_str());
  if (result == kInvalidArgument)
    ThrowRenderError("The editor of " + name_ + " opens no window \"" + window +
                     "\". Try lowdrift-render --help.");
  if (result != kResultOk)
    ThrowRenderError("The editor's window " + window + " could not be drawn into " + path + ".");
}

void ZVST3Effect::WriteEditorHelp(const std::string& folder, double scale) const {
  auto view = InterfacePtr<IPlugView>::Adopt(controller_->createView("editor"));
  if (!view) ThrowRenderError(name_ + " has no editor.");
  const InterfacePtr<IEditorHelpExport> help = view.Query<IEditorHelpExport>();
  if (!help) ThrowRenderError("The editor of " + name_ + " cannot write its help.");
  if (help->writeHelp(folder.c_str(), scale) != kResultOk)
    ThrowRenderError("The editor's help could not be written into " + folder + ".");
}
