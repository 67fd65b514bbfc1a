#include "tests/hosts/ZGainTestPlugin.h"

#include <cmath>
#include <cstring>

#include "core/ZException.h"
#include "gui/ZEmbeddedEditor.h"
#include "hosts/ZHostEntry.h"
#include "plugin/base/ZAudioPluginInterface.h"
#include "plugin/parameters/ZParameterSetup.h"

ZGainTestPlugin::ZGainTestPlugin(const ZPluginCreationContext& context) : ZAudioPlugin(context) {
  if (context.secondName == ZString::FromCString(kFailingSecondText))
    throw ZException(ZString(), ZString("the test asked for a failure"), ZException::kGeneral);
  FeatureFlagsA |= kTakesMIDI | kEmitsMIDI;
  // Host changes take effect at their samples, so that a host can see where they landed.
  SetPluginFlags(static_cast<uint8_t>(GetPluginFlags() & ~kImmediateHostChanges));
  MaxChannels = 2;
  // One host parameter only: no macro controls.
  MultiParameterCount = 0;
  ZParameter::SetupSimple(Gain, this, ZString("Gain"), ZString(), ZString());
}

void ZGainTestPlugin::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  // The processing side moves at the sample a host change was given for.
  const auto gain = static_cast<float>(Gain.GetProcessingNumber());
  for (int32_t c = 0; c < GetChannelCount(); ++c)
    for (int32_t i = 0; i < count; ++i) outputs[c][i] = gain * inputs[c][i];
}

void ZGainTestPlugin::ProcessNote(ZMIDINoteEvent* event) {
  ZAudioPluginInterface* host = GetHostInterface();
  if (host == nullptr || event->Kind == ZMIDINoteEvent::kPressure) return;
  const uint8_t message[4] = {
      static_cast<uint8_t>((event->Kind == ZMIDINoteEvent::kNoteOn ? 0x90 : 0x80) |
                           (event->Channel & 0x0F)),
      static_cast<uint8_t>(event->Note),
      static_cast<uint8_t>(std::nearbyint(event->Velocity * 127.0)), 1};
  host->GenerateMIDIEvent(SubBlockPosition + event->Offset, message);
}

void ZGainTestPlugin::ProcessProgramChange(int32_t offset, double time, int8_t channel,
                                           uint8_t program) {
  Programs.push_back(program);
  ZAudioPlugin::ProcessProgramChange(offset, time, channel, program);
}

std::unique_ptr<platform::EmbeddedView> ZGainTestPlugin::CreatePluginWindow(const ZString&) {
  ZEmbeddedEditor::Options options;
  options.size = {kEditorWidth, kEditorHeight};
  options.background = kEditorBackground;
  return std::make_unique<ZEmbeddedEditor>(options);
}

std::unique_ptr<ZAudioPlugin> CreatePlugin(const ZPluginCreationContext& context) {
  try {
    return std::make_unique<ZGainTestPlugin>(context);
  } catch (const ZException& e) {
    ZShowPluginCreationError(context.name, e);
    throw;
  }
}
