#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/vst2/AudioEffectX.h"

namespace {

using namespace platform::vst2;

// What the host side of a test saw and answers.
struct HostLog {
  std::vector<std::pair<VstInt32, float>> automated;
  std::vector<VstMidiEvent> received;
  VstTimeInfo time{};
  VstInt32 timeMask = 0;
  VstInt32 wantMidi = 0;
  int ioChanges = 0;
};
HostLog host;

VstIntPtr HostCallback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  switch (opcode) {
    case audioMasterVersion:
      return kVstVersion;
    case audioMasterAutomate:
      host.automated.emplace_back(index, opt);
      return 0;
    case audioMasterGetTime:
      host.timeMask = static_cast<VstInt32>(value);
      return reinterpret_cast<VstIntPtr>(&host.time);
    case audioMasterProcessEvents: {
      const auto* events = static_cast<VstEvents*>(ptr);
      for (VstInt32 i = 0; i < events->numEvents; ++i)
        host.received.push_back(*reinterpret_cast<VstMidiEvent*>(EventSlots(*events)[i]));
      return 1;
    }
    case audioMasterWantMidi:
      host.wantMidi = static_cast<VstInt32>(value);
      return 1;
    case audioMasterIOChanged:
      ++host.ioChanges;
      return 1;
    case audioMasterGetProductString:
      std::strcpy(static_cast<char*>(ptr), "Test Host");
      return 1;
    default:
      return 0;
  }
}

const std::string kLongText(200, 'L');

class TestEditor : public AEffEditor {
 public:
  TestEditor(AudioEffect* effect, bool& destroyed) : AEffEditor(effect), destroyed_(destroyed) {}
  ~TestEditor() override { destroyed_ = true; }
  bool getRect(ERect** rect) override {
    *rect = &rect_;
    return true;
  }
  bool onKeyDown(VstKeyCode& key) override {
    lastKey = key;
    return true;
  }
  VstKeyCode lastKey{};

 private:
  ERect rect_{0, 0, 300, 400};
  bool& destroyed_;
};

// A stereo gain with two parameters, written as an effect writer would.
class GainEffect : public AudioEffectX {
 public:
  GainEffect(bool& destroyed, bool& editorDestroyed) : AudioEffectX(HostCallback, 1, 2), destroyed_(destroyed) {
    setNumInputs(2);
    setUniqueID(FourCharCode('T', 'e', 's', 't'));
    programsAreChunks(true);
    isSynth(true);
    setEditor(std::make_unique<TestEditor>(this, editorDestroyed));
  }
  ~GainEffect() override { destroyed_ = true; }

  void resume() override {
    ++resumes;
    wantEvents();
  }
  void suspend() override { ++suspends; }
  void setParameter(VstInt32 index, float value) override { values_[index & 1] = value; }
  float getParameter(VstInt32 index) override { return values_[index & 1]; }
  void getParameterName(VstInt32, HostText text) override { text.Assign(kLongText); }
  void getParameterDisplay(VstInt32, HostText text) override { text.Assign(kLongText); }
  void getParameterLabel(VstInt32, HostText text) override { text.Assign(kLongText); }
  void getProgramName(HostText text) override { text.Assign(kLongText); }
  bool getEffectName(HostText text) override {
    text.Assign(kLongText);
    return true;
  }
  bool getVendorString(HostText text) override {
    text.Assign(kLongText);
    return true;
  }
  bool getProductString(HostText text) override {
    text.Assign(kLongText);
    return true;
  }
  VstInt32 getVendorVersion() override { return 67072; }
  VstInt32 canDo(std::string_view text) override {
    if (text == "receiveVstEvents") return 1;
    return text == "bypass" ? -1 : 0;
  }

  VstInt32 getChunk(void** data, bool) override {
    chunk_.assign(reinterpret_cast<const char*>(values_), sizeof values_);
    *data = chunk_.data();
    return static_cast<VstInt32>(chunk_.size());
  }
  VstInt32 setChunk(void* data, VstInt32 byteSize, bool) override {
    if (byteSize != sizeof values_) return 0;
    std::memcpy(values_, data, sizeof values_);
    return 1;
  }

  bool getInputProperties(VstInt32 index, VstPinProperties* pin) override {
    if (index >= inputs_) return false;
    CopyHostText(pin->label, "In " + std::to_string(index + 1) + kLongText);
    pin->flags = kVstPinIsActive | kVstPinIsStereo;
    pin->arrangementType = kSpeakerArrStereo;
    return true;
  }
  bool setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output) override {
    const VstInt32 in = input == nullptr ? 0 : input->numChannels;
    if (in > 2) return false;
    inputs_ = in;
    outputs_ = output == nullptr ? 0 : output->numChannels;
    return true;
  }
  bool getMidiKeyName(VstInt32 channel, MidiKeyName* key) override {
    CopyHostText(key->keyName, "Key " + std::to_string(key->thisKeyNumber) + " ch " +
                                   std::to_string(channel) + kLongText);
    return true;
  }

  VstInt32 processEvents(VstEvents* events) override {
    for (VstInt32 i = 0; i < events->numEvents; ++i)
      if (EventSlots(*events)[i]->type == kVstMidiType)
        pending_.push_back(*reinterpret_cast<VstMidiEvent*>(EventSlots(*events)[i]));
    return 1;
  }

  void processReplacing(float** inputs, float** outputs, VstInt32 frames) override {
    if (const VstTimeInfo* time = getTimeInfo(kVstTempoValid | kVstPpqPosValid))
      tempo = (time->flags & kVstTempoValid) != 0 ? time->tempo : -1.0;
    for (int channel = 0; channel < 2; ++channel)
      for (VstInt32 i = 0; i < frames; ++i) outputs[channel][i] = inputs[channel][i] * values_[0];
    // Sends back what came in, as a MIDI effect would.
    if (pending_.empty()) return;
    std::vector<unsigned char> block(VstEventsBytes(static_cast<VstInt32>(pending_.size())));
    auto* list = reinterpret_cast<VstEvents*>(block.data());
    list->numEvents = static_cast<VstInt32>(pending_.size());
    for (size_t i = 0; i < pending_.size(); ++i) EventSlots(*list)[i] = reinterpret_cast<VstEvent*>(&pending_[i]);
    sendVstEventsToHost(list);
    pending_.clear();
  }

  int resumes = 0;
  int suspends = 0;
  double tempo = 0.0;
  VstInt32 inputs_ = 2;
  VstInt32 outputs_ = 2;

 private:
  float values_[2] = {0.5f, 0.25f};
  std::string chunk_;
  std::vector<VstMidiEvent> pending_;
  bool& destroyed_;
};

class Vst2Effect : public ::testing::Test {
 protected:
  void SetUp() override {
    host = HostLog{};
    owner_ = new GainEffect(destroyed_, editorDestroyed_);
    effect_ = owner_->getAeffect();
  }
  void TearDown() override {
    if (!destroyed_) Dispatch(effClose);
  }
  VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                     float opt = 0.0f) {
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
  }

  bool destroyed_ = false;
  bool editorDestroyed_ = false;
  GainEffect* owner_ = nullptr;  // the host's close deletes it
  AEffect* effect_ = nullptr;
};

TEST_F(Vst2Effect, TheRecordIsWhatAHostChecks) {
  EXPECT_EQ(effect_->magic, 0x56737450);
  EXPECT_EQ(effect_->object, owner_);
  EXPECT_EQ(effect_->numPrograms, 1);
  EXPECT_EQ(effect_->numParams, 2);
  EXPECT_EQ(effect_->numInputs, 2);
  EXPECT_EQ(effect_->numOutputs, 2);
  EXPECT_EQ(effect_->flags, effFlagsHasEditor | effFlagsCanReplacing | effFlagsProgramChunks | effFlagsIsSynth);
  EXPECT_EQ(effect_->uniqueID, 0x54657374);
  EXPECT_EQ(effect_->version, 1);
  EXPECT_EQ(effect_->ioRatio, 1.0f);
  EXPECT_EQ(owner_->getMasterVersion(), kVstVersion);
  EXPECT_EQ(Dispatch(effGetVstVersion), 2400);
  EXPECT_EQ(Dispatch(effGetPlugCategory), kPlugCategSynth);
  EXPECT_EQ(Dispatch(effGetVendorVersion), 67072);
  EXPECT_EQ(Dispatch(effSetBypass, 0, 1), 0);
  char product[kVstMaxProductStrLen];
  EXPECT_TRUE(owner_->getHostProductString(product));
  EXPECT_STREQ(product, "Test Host");
}

TEST_F(Vst2Effect, TextsStayWithinTheLimitOfTheirOpcode) {
  struct Case {
    VstInt32 opcode;
    size_t limit;
  } const cases[] = {
      {effGetParamName, 25},     {effGetParamDisplay, 25}, {effGetParamLabel, 8},
      {effGetProgramName, 24},  {effGetEffectName, 32},   {effGetVendorString, 64},
      {effGetProductString, 64},
  };
  for (const Case& c : cases) {
    std::string buffer(256, 'X');
    Dispatch(c.opcode, 0, 0, buffer.data());
    EXPECT_EQ(std::strlen(buffer.c_str()), c.limit - 1) << c.opcode;
    EXPECT_EQ(buffer.find_first_not_of('X', c.limit), std::string::npos) << c.opcode;
  }
  VstPinProperties pin;
  std::memset(&pin, 'X', sizeof pin);
  EXPECT_EQ(Dispatch(effGetInputProperties, 1, 0, &pin), 1);
  EXPECT_EQ(std::string(pin.label).substr(0, 6), "In 2LL");
  EXPECT_EQ(std::strlen(pin.label), 63u);
  EXPECT_EQ(pin.shortLabel[0], 'X');
  MidiKeyName key{};
  key.thisKeyNumber = 60;
  EXPECT_EQ(Dispatch(effGetMidiKeyName, 3, 0, &key), 1);
  EXPECT_EQ(std::string(key.keyName).substr(0, 11), "Key 60 ch 3");
  EXPECT_EQ(std::strlen(key.keyName), 63u);
  // A null buffer from the host is ignored.
  EXPECT_EQ(Dispatch(effGetParamName, 0, 0, nullptr), 0);
}

TEST_F(Vst2Effect, ParametersProgramsAndChunks) {
  effect_->setParameter(effect_, 1, 0.75f);
  EXPECT_EQ(effect_->getParameter(effect_, 1), 0.75f);
  owner_->setParameterAutomated(0, 0.125f);
  EXPECT_EQ(effect_->getParameter(effect_, 0), 0.125f);
  ASSERT_EQ(host.automated.size(), 1u);
  EXPECT_EQ(host.automated[0], std::make_pair(0, 0.125f));
  EXPECT_EQ(Dispatch(effCanBeAutomated, 0), 1);

  Dispatch(effSetProgram, 0, 5);  // beyond the one program: ignored
  EXPECT_EQ(Dispatch(effGetProgram), 0);

  void* data = nullptr;
  const VstIntPtr size = Dispatch(effGetChunk, 0, 0, &data);
  ASSERT_EQ(size, 8);
  const std::string saved(static_cast<char*>(data), 8);
  effect_->setParameter(effect_, 0, 1.0f);
  std::string restore = saved;
  EXPECT_EQ(Dispatch(effSetChunk, 1, 8, restore.data()), 1);
  EXPECT_EQ(effect_->getParameter(effect_, 0), 0.125f);
  EXPECT_EQ(Dispatch(effSetChunk, 0, 3, restore.data()), 0);
  EXPECT_EQ(Dispatch(effSetChunk, 0, -1, restore.data()), 0);
}

TEST_F(Vst2Effect, PinsSpeakersAndCapabilities) {
  VstPinProperties pin{};
  EXPECT_EQ(Dispatch(effGetInputProperties, 2, 0, &pin), 0);
  EXPECT_EQ(Dispatch(effGetOutputProperties, 0, 0, &pin), 0);  // the default: no pins
  VstSpeakerArrangement mono{};
  mono.type = kSpeakerArrMono;
  mono.numChannels = 1;
  EXPECT_EQ(Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&mono), &mono), 1);
  EXPECT_EQ(owner_->inputs_, 1);
  EXPECT_EQ(owner_->outputs_, 1);
  EXPECT_EQ(Dispatch(effSetSpeakerArrangement, 0, 0, nullptr), 1);
  EXPECT_EQ(owner_->inputs_, 0);
  VstSpeakerArrangement* in = &mono;
  VstSpeakerArrangement* out = &mono;
  EXPECT_EQ(Dispatch(effGetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out), 0);
  EXPECT_EQ(in, nullptr);

  char text[] = "receiveVstEvents";
  EXPECT_EQ(Dispatch(effCanDo, 0, 0, text), 1);
  char bypass[] = "bypass";
  EXPECT_EQ(Dispatch(effCanDo, 0, 0, bypass), -1);
  char offline[] = "offline";
  EXPECT_EQ(Dispatch(effCanDo, 0, 0, offline), 0);
}

TEST_F(Vst2Effect, ProcessingReadsTheTransportAndPassesEvents) {
  Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
  Dispatch(effSetBlockSize, 0, 64);
  EXPECT_EQ(owner_->getSampleRate(), 48000.0f);
  EXPECT_EQ(owner_->getBlockSize(), 64);
  Dispatch(effMainsChanged, 0, 1);
  Dispatch(effMainsChanged, 0, 0);
  EXPECT_EQ(owner_->resumes, 1);
  EXPECT_EQ(owner_->suspends, 1);
  EXPECT_EQ(host.wantMidi, 1);

  VstMidiEvent note{kVstMidiType, 32, 5, 0, 0, 0, {char(0x90), 60, 100, 0}, 0, 0, 0, 0};
  char sysexBytes[] = {char(0xF0), char(0xF7)};
  VstMidiSysexEvent sysex{kVstSysExType, 48, 0, 0, 2, 0, sysexBytes, 0};
  std::vector<unsigned char> block(VstEventsBytes(2));
  auto* events = reinterpret_cast<VstEvents*>(block.data());
  events->numEvents = 2;
  EventSlots(*events)[0] = reinterpret_cast<VstEvent*>(&sysex);
  EventSlots(*events)[1] = reinterpret_cast<VstEvent*>(&note);
  EXPECT_EQ(Dispatch(effProcessEvents, 0, 0, events), 1);

  host.time.tempo = 128.0;
  host.time.flags = kVstTempoValid;
  float left[4] = {1, 2, 3, 4}, right[4] = {-1, -2, -3, -4}, outLeft[4], outRight[4];
  float* inputs[] = {left, right};
  float* outputs[] = {outLeft, outRight};
  effect_->processReplacing(effect_, inputs, outputs, 4);
  EXPECT_EQ(outLeft[3], 2.0f);
  EXPECT_EQ(outRight[1], -1.0f);
  EXPECT_EQ(owner_->tempo, 128.0);
  EXPECT_EQ(host.timeMask, kVstTempoValid | kVstPpqPosValid);
  ASSERT_EQ(host.received.size(), 1u);
  EXPECT_EQ(host.received[0].deltaFrames, 5);
  EXPECT_EQ(host.received[0].midiData[1], 60);
  // The accumulating process is not offered and leaves the outputs alone.
  effect_->process(effect_, inputs, outputs, 4);
  EXPECT_EQ(outLeft[3], 2.0f);
}

TEST_F(Vst2Effect, TheEditorAnswersAndCloseDeletesEverythingOnce) {
  ERect* rect = nullptr;
  EXPECT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->right, 400);
  int window = 0;
  Dispatch(effEditOpen, 0, 0, &window);
  EXPECT_TRUE(owner_->getEditor()->isOpen());
  EXPECT_EQ(Dispatch(effEditKeyDown, 'a', 3, nullptr, 2.0f), 1);
  const auto& key = static_cast<TestEditor*>(owner_->getEditor())->lastKey;
  EXPECT_EQ(key.character, 'a');
  EXPECT_EQ(key.virt, 3);
  EXPECT_EQ(key.modifier, 2);
  Dispatch(effEditClose);
  EXPECT_FALSE(owner_->getEditor()->isOpen());

  EXPECT_EQ(Dispatch(effClose), 1);
  EXPECT_TRUE(destroyed_);
  EXPECT_TRUE(editorDestroyed_);
}

}  // namespace
