#pragma once
// ZVST3Effect: one instance of a module's audio effect class, driven as a host drives it: the
// component and its edit controller (the same object, or a separate one made from the
// controller class the component names), set up for offline processing of one main bus in and
// one out, with its parameters, its state and its process call.
//
// Use: construct, optionally LoadState, Configure, then SetParameter for the settings and
// Process blocks. Used by one thread.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vst3/Vst3AudioProcessor.h"
#include "platform/vst3/Vst3EditController.h"
#include "platform/vst3/Vst3HostLists.h"
#include "platform/vst3/Vst3Object.h"
#include "tools/lowdrift-render/ZVST3HostObjects.h"

class ZVST3Module;

struct ZVST3Parameter {
  platform::vst3::ParamID id;
  std::string name;  // the parameter's title, UTF-8
  int32_t stepCount = 0;  // 0: continuous; n: n + 1 discrete values
};

class ZVST3Effect {
 public:
  // Creates and initialises the module's first audio effect class. Throws ZException when the
  // module has none or the instance cannot be made.
  explicit ZVST3Effect(const ZVST3Module& module);
  ZVST3Effect(const ZVST3Effect&) = delete;
  ZVST3Effect& operator=(const ZVST3Effect&) = delete;
  // Stops processing, deactivates and terminates, in the reverse order of the set-up.
  ~ZVST3Effect();

  const std::string& Name() const { return name_; }
  // Channels of the main audio input bus as the plug-in first publishes it (0 without one).
  int32_t DefaultChannelCount() const;

  // Hands the plug-in a state it saved; throws ZException when the plug-in refuses it.
  void LoadState(const std::vector<char>& bytes);
  // The component's state. Throws ZException when the plug-in cannot give it.
  std::vector<char> SaveState() const;

  // Proposes channels in and out, prepares offline processing at rate with blocks of at most
  // maxBlock samples, activates and starts processing. Throws ZException when the plug-in
  // takes no such layout or refuses a step.
  void Configure(int32_t channels, double rate, int32_t maxBlock);

  // The parameters a host shows: those that can be automated, in the plug-in's order.
  const std::vector<ZVST3Parameter>& Parameters() const { return parameters_; }
  // The plug-in's text for a normalized value of a parameter.
  std::string ValueText(platform::vst3::ParamID id, double normalized) const;
  double NormalizedValue(platform::vst3::ParamID id) const;
  // The normalized value the plug-in reads text as; throws ZException when it cannot.
  double ValueFromText(const ZVST3Parameter& parameter, const std::string& text) const;
  // Sets the controller's value and queues it for the processor's next block.
  void SetParameter(platform::vst3::ParamID id, double normalized);

  // Opens the editor view as a host does and has it draw one frame off screen, at scale times
  // its size, into the PNG file at path; variant picks a face variant (-1: the user's). Throws
  // ZException when the plug-in has no editor that can, or the frame could not be written.
  void WriteEditorScreenshot(const std::string& path, double scale, int32_t variant) const;
  // The same for a window the editor opens, by the name the plug-in gives it. Throws
  // ZException when the editor has no such window or it could not be drawn or written.
  void WriteEditorWindowScreenshot(const std::string& path, const std::string& window) const;
  // The editor's HTML help into folder, drawn off screen at scale.
  void WriteEditorHelp(const std::string& folder, double scale) const;

  uint32_t LatencySamples() const;
  uint32_t TailSamples() const;

  // One block through the main buses: channel pointers for the configured channel count.
  // Queued parameter changes go with it, at its first sample. A count of 0 only delivers them
  // (inputs and outputs may then be null).
  // Throws ZException when the plug-in reports a failure.
  void Process(float* const* inputs, float* const* outputs, int32_t count);

 private:
  void Create(const ZVST3Module& module);
  void CreateController(platform::vst3::IPluginFactory& factory);
  void Shutdown() noexcept;
  void CollectParameters();

  std::string name_;
  platform::vst3::InterfacePtr<ZVST3HostApplication> host_;
  platform::vst3::InterfacePtr<ZVST3ComponentHandler> handler_;
  platform::vst3::InterfacePtr<platform::vst3::IComponent> component_;
  platform::vst3::InterfacePtr<platform::vst3::IAudioProcessor> processor_;
  platform::vst3::InterfacePtr<platform::vst3::IEditController> controller_;
  bool componentReady_ = false;
  bool separateController_ = false;
  bool controllerReady_ = false;
  bool active_ = false;
  bool processing_ = false;
  int32_t channels_ = 0;
  double rate_ = 48000.0;
  int64_t position_ = 0;
  std::vector<ZVST3Parameter> parameters_;
  platform::vst3::InterfacePtr<platform::vst3::ParameterChanges> changes_;
  platform::vst3::InterfacePtr<platform::vst3::EventList> inputEvents_;
  platform::vst3::InterfacePtr<platform::vst3::EventList> outputEvents_;
  platform::vst3::InterfacePtr<platform::vst3::ParameterChanges> outputChanges_;
  bool changesPending_ = false;
};
