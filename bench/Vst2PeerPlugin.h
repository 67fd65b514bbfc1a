#pragma once
// A small VST2 host for the side-by-side benchmarks: loads one plug-in of the peer suite in this
// process, opens it at a rate and block size, sets its parameters by the values they display
// and runs blocks through processReplacing.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/SharedLibrary_linux.h"
#include "platform/vst2/Vst2Effect.h"

class Vst2PeerPlugin {
 public:
  // The peer suite's folder: LOWDRIFT_PEER_VST2_DIR, else where its Debian package installs it.
  // Empty when the suite is not there.
  static std::string FindFolder() {
    const char* configured = std::getenv("LOWDRIFT_PEER_VST2_DIR");
    const std::string folder = configured != nullptr ? configured : "/usr/lib/vst/lsp-plugins";
    std::error_code error;
    return std::filesystem::is_directory(folder, error) ? folder : std::string();
  }

  // Loads folder/name.so and opens it; throws std::runtime_error with the reason on failure.
  Vst2PeerPlugin(const std::string& folder, const std::string& name, double rate, int32_t block) {
    const std::string path = folder + "/" + name + ".so";
    if (std::string reason = library_.Open(path); !reason.empty())
      throw std::runtime_error(path + ": " + reason);
    using Entry = platform::vst2::AEffect* (*)(platform::vst2::audioMasterCallback);
    auto entry = reinterpret_cast<Entry>(library_.Symbol("VSTPluginMain"));
    if (entry == nullptr) throw std::runtime_error(path + ": no VSTPluginMain");
    effect_ = entry(&HostCallback);
    if (effect_ == nullptr || effect_->magic != platform::vst2::kEffectMagic ||
        effect_->processReplacing == nullptr)
      throw std::runtime_error(path + ": no usable effect");
    Dispatch(platform::vst2::effOpen, 0, 0, nullptr, 0.0f);
    Dispatch(platform::vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    Dispatch(platform::vst2::effSetBlockSize, 0, block, nullptr, 0.0f);
    Dispatch(platform::vst2::effMainsChanged, 0, 1, nullptr, 0.0f);
  }
  Vst2PeerPlugin(const Vst2PeerPlugin&) = delete;
  Vst2PeerPlugin& operator=(const Vst2PeerPlugin&) = delete;
  ~Vst2PeerPlugin() {
    Dispatch(platform::vst2::effMainsChanged, 0, 0, nullptr, 0.0f);
    Dispatch(platform::vst2::effClose, 0, 0, nullptr, 0.0f);
  }

  // What the parameter shows, with its unit ("th=-12.00 dB").
  std::string Shown(const std::string& name) {
    const int32_t index = Find(name);
    std::string label = Text(platform::vst2::effGetParamLabel, index);
    return name + "=" + Display(index) + (label.empty() ? "" : " " + label);
  }

  // Sets the numeric parameter whose display comes nearest value (displays rise with the
  // normalised value); throws when no parameter has that name.
  void SetNumber(const std::string& name, double value) {
    const int32_t index = Find(name);
    float low = 0.0f, high = 1.0f;
    for (int32_t step = 0; step < 40; ++step) {
      const float middle = 0.5f * (low + high);
      effect_->setParameter(effect_, index, middle);
      (DisplayNumber(index) < value ? low : high) = middle;
    }
    const double below = (effect_->setParameter(effect_, index, low), DisplayNumber(index));
    const double above = (effect_->setParameter(effect_, index, high), DisplayNumber(index));
    if (std::fabs(below - value) < std::fabs(above - value))
      effect_->setParameter(effect_, index, low);
  }

  // Sets the parameter to the first position that displays text (a choice or a switch).
  void SetChoice(const std::string& name, const std::string& text) {
    const int32_t index = Find(name);
    for (int32_t step = 0; step <= 1000; ++step) {
      effect_->setParameter(effect_, index, static_cast<float>(step) / 1000.0f);
      if (Display(index).rfind(text, 0) == 0) return;
    }
    throw std::runtime_error("peer parameter " + name + " never shows " + text);
  }

  void Process(float** inputs, float** outputs, int32_t count) {
    effect_->processReplacing(effect_, inputs, outputs, count);
  }
  int32_t GetLatency() const noexcept { return effect_->initialDelay; }

 private:
  static platform::vst2::VstIntPtr HostCallback(platform::vst2::AEffect*,
                                                platform::vst2::VstInt32 opcode,
                                                platform::vst2::VstInt32, platform::vst2::VstIntPtr,
                                                void*, float) {
    return opcode == platform::vst2::audioMasterVersion ? platform::vst2::kVstVersion : 0;
  }

  platform::vst2::VstIntPtr Dispatch(int32_t opcode, int32_t index, platform::vst2::VstIntPtr value,
                                     void* pointer, float option) {
    return effect_->dispatcher(effect_, opcode, index, value, pointer, option);
  }

  // The opcodes' text buffers: 8 characters by the interface, far more in practice.
  std::string Text(int32_t opcode, int32_t index) {
    char text[256] = {};
    Dispatch(opcode, index, 0, text, 0.0f);
    text[sizeof text - 1] = '\0';
    return text;
  }
  std::string Display(int32_t index) { return Text(platform::vst2::effGetParamDisplay, index); }
  double DisplayNumber(int32_t index) { return std::strtod(Display(index).c_str(), nullptr); }

  int32_t Find(const std::string& name) {
    for (int32_t i = 0; i < effect_->numParams; ++i)
      if (Text(platform::vst2::effGetParamName, i) == name) return i;
    throw std::runtime_error("peer has no parameter " + name);
  }

  platform::SharedLibrary library_;
  platform::vst2::AEffect* effect_ = nullptr;
};
