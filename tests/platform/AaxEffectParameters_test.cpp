#include "platform/aax/AaxEffectParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/aax/AaxMidi.h"

namespace {

using namespace platform::aax;

std::unique_ptr<AAX_CParameter> Bypass() {
  return std::make_unique<AAX_CParameter>(MasterBypassID, "Master Bypass", 0.0,
                                          AAX_CStateTaperDelegate{},
                                          AAX_CStringDisplayDelegate{"bypass", "on"}, true);
}

std::unique_ptr<AAX_CParameter> Level(const char* id, double value) {
  return std::make_unique<AAX_CParameter>(id, "Output Level", value,
                                          AAX_CLinearTaperDelegate{0.0, 1.0},
                                          AAX_CNumberDisplayDelegate{3}, true);
}

// Records what reaches the overridable update, as a plug-in's object would see it.
class Effect : public AAX_CEffectParameters {
 public:
  Effect() {
    Parameters().AddParameter(Bypass());
    Parameters().AddParameter(Level("0", 0.25));
    Parameters().AddParameter(Level("1", 0.5));
  }
  AAX_Result UpdateParameterNormalizedValue(AAX_CParamID id, double value,
                                            AAX_EUpdateSource source) override {
    updates.push_back({id, source});
    return AAX_CEffectParameters::UpdateParameterNormalizedValue(id, value, source);
  }
  int initCalls = 0;
  std::vector<std::pair<std::string, AAX_EUpdateSource>> updates;

 protected:
  AAX_Result EffectInit() override {
    ++initCalls;
    return AAX_SUCCESS;
  }
};

class Automation final : public AAX_IAutomationDelegate {
 public:
  AAX_Result PostSetValueRequest(AAX_CParamID id, double value) override {
    log.push_back("set " + std::string(id) + " " + std::to_string(value).substr(0, 4));
    return AAX_SUCCESS;
  }
  AAX_Result PostTouchRequest(AAX_CParamID id) override {
    log.push_back("touch " + std::string(id));
    return AAX_SUCCESS;
  }
  AAX_Result PostReleaseRequest(AAX_CParamID id) override {
    log.push_back("release " + std::string(id));
    return AAX_SUCCESS;
  }
  std::vector<std::string> log;
};

// A chunk with room for size bytes of data, aligned like the host's.
struct ChunkBuffer {
  explicit ChunkBuffer(uint32_t size)
      : storage((offsetof(AAX_SPlugInChunk, fData) + size) / 8 + 1) {}
  AAX_SPlugInChunk* get() { return reinterpret_cast<AAX_SPlugInChunk*>(storage.data()); }
  std::vector<uint64_t> storage;
};

double ValueOf(const AAX_CEffectParameters& effect, AAX_CParamID id) {
  double value = -1.0;
  EXPECT_EQ(effect.GetParameterNormalizedValue(id, &value), AAX_SUCCESS);
  return value;
}

TEST(AaxParameter, DisplaysTapersAndLimits) {
  const auto bypass = Bypass();
  EXPECT_EQ(bypass->ValueString(0.0, 31), "bypass");
  EXPECT_EQ(bypass->ValueString(0.5, 31), "on");
  EXPECT_EQ(bypass->ValueString(0.49, 3), "byp");
  EXPECT_EQ(bypass->GetNumberOfSteps(), 2u);
  EXPECT_EQ(bypass->GetType(), AAX_eParameterType_Discrete);

  const auto level = Level("0", 0.25);
  EXPECT_EQ(level->ValueString(0.25, 31), "0.250");
  EXPECT_EQ(level->GetType(), AAX_eParameterType_Continuous);
  AAX_CParameter whole("gain", "Gain", 0.0, AAX_CLinearTaperDelegate{-24.0, 24.0},
                       AAX_CNumberDisplayDelegate{0}, true);
  EXPECT_EQ(whole.ValueString(0.75, 31), "12");  // no trailing decimal point
  EXPECT_DOUBLE_EQ(whole.RealValue(0.25), -12.0);
  EXPECT_EQ(whole.ShortenedName(2), "Ga");

  for (const auto& [given, kept] : {std::pair{1.5, 1.0}, {-0.2, 0.0}, {std::nan(""), 0.0}}) {
    whole.SetNormalizedValue(given);
    EXPECT_EQ(whole.GetNormalizedValue(), kept) << given;
  }
}

TEST(AaxParameter, TheManagerKeepsOneParameterPerIdentifierInOrder) {
  AAX_CParameterManager manager;
  EXPECT_EQ(manager.AddParameter(Level("0", 0.0)), AAX_SUCCESS);
  EXPECT_EQ(manager.AddParameter(Level("0", 1.0)), AAX_ERROR_INVALID_PARAMETER_ID);
  EXPECT_EQ(manager.AddParameter(nullptr), AAX_ERROR_NULL_OBJECT);
  EXPECT_EQ(manager.NumParameters(), 1);
  EXPECT_EQ(manager.GetParameter(0)->GetNormalizedValue(), 0.0);
  EXPECT_EQ(manager.GetParameter(1), nullptr);
  EXPECT_EQ(manager.GetParameterByID(nullptr), nullptr);
  EXPECT_EQ(manager.GetParameterByID("1"), nullptr);
}

TEST(AaxEffectParameters, WithoutHostAutomationASetIsTakenAtOnce) {
  Effect effect;
  EXPECT_EQ(effect.Initialize({}), AAX_SUCCESS);
  EXPECT_EQ(effect.Initialize({}), AAX_SUCCESS);
  EXPECT_EQ(effect.initCalls, 1);

  EXPECT_EQ(effect.SetParameterNormalizedValue("0", 0.9), AAX_SUCCESS);
  EXPECT_DOUBLE_EQ(ValueOf(effect, "0"), 0.9);
  EXPECT_EQ(effect.SetParameterNormalizedRelative("0", 0.3), AAX_SUCCESS);
  EXPECT_DOUBLE_EQ(ValueOf(effect, "0"), 1.0);
  ASSERT_EQ(effect.updates.size(), 2u);
  EXPECT_EQ(effect.updates[0].second, AAX_eUpdateSource_Parameter);

  EXPECT_EQ(effect.SetParameterNormalizedValue("9", 0.5), AAX_ERROR_INVALID_PARAMETER_ID);
  EXPECT_EQ(effect.GetParameterNormalizedValue("0", nullptr), AAX_ERROR_NULL_OBJECT);
  AAX_CString text;
  EXPECT_EQ(effect.GetParameterStringFromValue(MasterBypassID, 1.0, &text, 31), AAX_SUCCESS);
  EXPECT_EQ(text, "on");
  EXPECT_EQ(effect.GetParameterNameOfLength(MasterBypassID, &text, 6), AAX_SUCCESS);
  EXPECT_EQ(text, "Master");
}

TEST(AaxEffectParameters, WithHostAutomationSetsAndGesturesGoToTheHost) {
  Effect effect;
  Automation automation;
  Controller controller;
  Transport transport;
  effect.Initialize({&controller, &transport, &automation});
  EXPECT_EQ(effect.Controller(), &controller);
  EXPECT_EQ(effect.Transport(), &transport);

  EXPECT_EQ(effect.TouchParameter("1"), AAX_SUCCESS);
  EXPECT_EQ(effect.SetParameterNormalizedValue("1", 0.75), AAX_SUCCESS);
  EXPECT_EQ(effect.ReleaseParameter("1"), AAX_SUCCESS);
  EXPECT_EQ(effect.TouchParameter("7"), AAX_ERROR_INVALID_PARAMETER_ID);
  EXPECT_EQ(automation.log, (std::vector<std::string>{"touch 1", "set 1 0.75", "release 1"}));
  // The value changes only when the host answers the request.
  EXPECT_DOUBLE_EQ(ValueOf(effect, "1"), 0.5);
  EXPECT_TRUE(effect.updates.empty());
}

TEST(AaxEffectParameters, ChangedValuesReachTheirPortOncePerChange) {
  Effect effect;
  ASSERT_EQ(effect.PacketDispatcher().RegisterPacket(MasterBypassID, 4), AAX_SUCCESS);
  ASSERT_EQ(effect.PacketDispatcher().RegisterPacket("1", 9), AAX_SUCCESS);
  EXPECT_EQ(effect.PacketDispatcher().RegisterPacket("missing", 5), AAX_ERROR_INVALID_PARAMETER_ID);

  struct Packet {
    AAX_CFieldIndex field;
    unsigned char bytes[4];
  };
  std::vector<Packet> posted;
  const auto collect = [](void* sink, AAX_CFieldIndex field, const void* data, uint32_t size) {
    Packet packet{field, {}};
    ASSERT_EQ(size, 4u);
    std::memcpy(packet.bytes, data, size);
    static_cast<std::vector<Packet>*>(sink)->push_back(packet);
  };
  effect.PacketDispatcher().Dispatch(collect, &posted);
  EXPECT_EQ(posted.size(), 2u);  // every port starts with the current value
  posted.clear();
  effect.PacketDispatcher().Dispatch(collect, &posted);
  EXPECT_TRUE(posted.empty());

  effect.UpdateParameterNormalizedValue(MasterBypassID, 0.8, AAX_eUpdateSource_Parameter);
  effect.UpdateParameterNormalizedValue(MasterBypassID, 1.0, AAX_eUpdateSource_Parameter);
  effect.PacketDispatcher().Dispatch(collect, &posted);
  ASSERT_EQ(posted.size(), 1u);
  int32_t state = 0;
  std::memcpy(&state, posted[0].bytes, 4);
  EXPECT_EQ(posted[0].field, 4);
  EXPECT_EQ(state, 1);
}

TEST(AaxEffectParameters, TheParameterChunkRestoresEveryValueInAnotherInstance) {
  Effect saved;
  saved.UpdateParameterNormalizedValue("0", 0.125, AAX_eUpdateSource_Parameter);
  saved.UpdateParameterNormalizedValue(MasterBypassID, 1.0, AAX_eUpdateSource_Parameter);
  int32_t count = 0;
  AAX_CTypeID id = 1;
  EXPECT_EQ(saved.GetNumberOfChunks(&count), AAX_SUCCESS);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(saved.GetChunkIDFromIndex(0, &id), AAX_SUCCESS);
  EXPECT_EQ(id, kParameterChunkID);
  EXPECT_EQ(saved.GetChunkIDFromIndex(1, &id), AAX_ERROR_INVALID_CHUNK_INDEX);
  EXPECT_EQ(id, 0u);

  uint32_t size = 0;
  ASSERT_EQ(saved.GetChunkSize(kParameterChunkID, &size), AAX_SUCCESS);
  ChunkBuffer chunk(size);
  ASSERT_EQ(saved.GetChunk(kParameterChunkID, chunk.get()), AAX_SUCCESS);
  EXPECT_EQ(chunk.get()->fSize, static_cast<int32_t>(size));

  Effect loaded;
  ASSERT_EQ(loaded.SetChunk(kParameterChunkID, chunk.get()), AAX_SUCCESS);
  EXPECT_DOUBLE_EQ(ValueOf(loaded, "0"), 0.125);
  EXPECT_DOUBLE_EQ(ValueOf(loaded, MasterBypassID), 1.0);
  EXPECT_DOUBLE_EQ(ValueOf(loaded, "1"), 0.5);
  ASSERT_FALSE(loaded.updates.empty());
  EXPECT_EQ(loaded.updates[0].second, AAX_eUpdateSource_Chunk);

  EXPECT_EQ(loaded.GetChunkSize(FourCharCode("Tarn"), &size), AAX_ERROR_INVALID_CHUNK_ID);
  EXPECT_EQ(loaded.SetChunk(FourCharCode("Tarn"), chunk.get()), AAX_ERROR_INVALID_CHUNK_ID);
}

TEST(AaxEffectParameters, ATruncatedOrOverlongParameterChunkChangesNothing) {
  Effect saved;
  saved.UpdateParameterNormalizedValue("0", 0.875, AAX_eUpdateSource_Parameter);
  uint32_t size = 0;
  saved.GetChunkSize(kParameterChunkID, &size);
  ChunkBuffer chunk(size + 1);
  saved.GetChunk(kParameterChunkID, chunk.get());

  Effect loaded;
  for (int32_t cut : {0, 3, 4, 9, static_cast<int32_t>(size) - 1, static_cast<int32_t>(size) + 1,
                      -5}) {
    chunk.get()->fSize = cut;
    EXPECT_EQ(loaded.SetChunk(kParameterChunkID, chunk.get()), AAX_ERROR_INCORRECT_CHUNK_SIZE)
        << cut;
  }
  EXPECT_TRUE(loaded.updates.empty());
  EXPECT_DOUBLE_EQ(ValueOf(loaded, "0"), 0.25);
  EXPECT_EQ(loaded.SetChunk(kParameterChunkID, nullptr), AAX_ERROR_NULL_OBJECT);
}

TEST(AaxEffectParameters, PrivateDataIsZeroFilled) {
  Effect effect;
  unsigned char block[16];
  std::memset(block, 0xAB, sizeof block);
  EXPECT_EQ(effect.ResetFieldData(7, block, sizeof block), AAX_SUCCESS);
  for (unsigned char byte : block) EXPECT_EQ(byte, 0);
  EXPECT_EQ(effect.ResetFieldData(7, nullptr, 8), AAX_ERROR_NULL_OBJECT);
}

TEST(AaxMidi, ANodeShowsWhatWasDeliveredAndKeepsWhatWasPosted) {
  MIDINode node;
  AAX_CMidiStream* empty = node.GetNodeBuffer();
  EXPECT_EQ(empty->mBufferSize, 0u);
  EXPECT_EQ(empty->mBuffer, nullptr);

  node.Deliver({{0, 3, {0x90, 60, 100, 0}, false}, {12, 3, {0x80, 60, 0, 0}, false}});
  AAX_CMidiStream* stream = node.GetNodeBuffer();
  ASSERT_EQ(stream->mBufferSize, 2u);
  EXPECT_EQ(stream->mBuffer[1].mTimestamp, 12u);

  AAX_CMidiPacket out{5, 4, {0xB0, 7, 64, 0}, false};
  AAX_CMidiPacket overlong{0, 5, {}, false};
  EXPECT_EQ(node.PostMIDIPacket(&out), AAX_SUCCESS);
  EXPECT_EQ(node.PostMIDIPacket(&overlong), AAX_ERROR_NULL_OBJECT);
  EXPECT_EQ(node.PostMIDIPacket(nullptr), AAX_ERROR_NULL_OBJECT);
  ASSERT_EQ(node.Posted().size(), 1u);
  EXPECT_EQ(node.Posted()[0].mData[2], 64);
}

TEST(AaxTransport, AnswersItsStateAndRefusesNullOutputs) {
  Transport transport;
  transport.state.tickPosition = 9 * kTicksPerQuarterNote / 2;
  transport.state.looping = true;
  transport.state.loopEndTick = 8 * kTicksPerQuarterNote;
  int64_t ticks = 0;
  EXPECT_EQ(transport.GetCurrentTickPosition(&ticks), AAX_SUCCESS);
  EXPECT_EQ(ticks, 4320000);
  bool looping = false;
  int64_t start = -1;
  int64_t end = -1;
  EXPECT_EQ(transport.GetCurrentLoopPosition(&looping, &start, &end), AAX_SUCCESS);
  EXPECT_TRUE(looping);
  EXPECT_EQ(end, 7680000);
  int32_t numerator = 0;
  EXPECT_EQ(transport.GetCurrentMeter(&numerator, nullptr), AAX_ERROR_NULL_OBJECT);
  EXPECT_EQ(numerator, 0);
  EXPECT_EQ(transport.GetCurrentTempo(nullptr), AAX_ERROR_NULL_OBJECT);
}

}  // namespace
