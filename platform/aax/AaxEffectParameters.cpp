#include "platform/aax/AaxEffectParameters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace platform::aax {

namespace {

// The elck chunk: uint32 count, then per parameter uint32 identifier length, the identifier's
// bytes and the normalized value as a double; all little-endian.
void PutUint32(std::vector<unsigned char>& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

void PutDouble(std::vector<unsigned char>& out, double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  for (int shift = 0; shift < 64; shift += 8) out.push_back(static_cast<unsigned char>(bits >> shift));
}

std::vector<unsigned char> EncodeParameters(const AAX_CParameterManager& parameters) {
  std::vector<unsigned char> out;
  PutUint32(out, static_cast<uint32_t>(parameters.NumParameters()));
  for (int32_t i = 0; i < parameters.NumParameters(); ++i) {
    const AAX_CParameter& parameter = *parameters.GetParameter(i);
    PutUint32(out, static_cast<uint32_t>(parameter.Identifier().size()));
    out.insert(out.end(), parameter.Identifier().begin(), parameter.Identifier().end());
    PutDouble(out, parameter.GetNormalizedValue());
  }
  return out;
}

class ChunkReader {
 public:
  ChunkReader(const unsigned char* data, size_t size) : data_(data), size_(size) {}

  bool ReadUint32(uint32_t& value) {
    if (size_ - position_ < 4) return false;
    value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(data_[position_ + i]) << (8 * i);
    position_ += 4;
    return true;
  }
  bool ReadDouble(double& value) {
    if (size_ - position_ < 8) return false;
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(data_[position_ + i]) << (8 * i);
    std::memcpy(&value, &bits, sizeof value);
    position_ += 8;
    return true;
  }
  bool ReadText(uint32_t length, std::string& text) {
    if (size_ - position_ < length) return false;
    text.assign(reinterpret_cast<const char*>(data_ + position_), length);
    position_ += length;
    return true;
  }
  bool AtEnd() const { return position_ == size_; }

 private:
  const unsigned char* data_;
  size_t size_;
  size_t position_ = 0;
};

// All records of an elck chunk, or false when it is truncated, overlong or holds a value that is
// not a number.
bool DecodeParameters(const unsigned char* data, size_t size,
                      std::vector<std::pair<std::string, double>>& records) {
  ChunkReader reader(data, size);
  uint32_t count = 0;
  if (!reader.ReadUint32(count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t length = 0;
    std::string id;
    double value = 0.0;
    if (!reader.ReadUint32(length) || !reader.ReadText(length, id) || !reader.ReadDouble(value) ||
        std::isnan(value)) {
      return false;
    }
    records.emplace_back(std::move(id), value);
  }
  return reader.AtEnd();
}

}  // namespace

AAX_CEffectParameters::AAX_CEffectParameters() : packets_(parameters_) {}

AAX_Result AAX_CEffectParameters::Initialize(const AAX_HostContext& host) {
  if (initialized_) return AAX_SUCCESS;
  host_ = host;
  initialized_ = true;
  return EffectInit();
}

AAX_Result AAX_CEffectParameters::EffectInit() { return AAX_SUCCESS; }

AAX_Result AAX_CEffectParameters::NotificationReceived(AAX_CTypeID, const void*, uint32_t) {
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterName(AAX_CParamID id, AAX_CString* name) const {
  const AAX_CParameter* parameter = parameters_.GetParameterByID(id);
  if (parameter == nullptr) return AAX_ERROR_INVALID_PARAMETER_ID;
  return Answer(name, parameter->Name());
}

AAX_Result AAX_CEffectParameters::GetParameterNameOfLength(AAX_CParamID id, AAX_CString* name,
                                                           int32_t length) const {
  const AAX_CParameter* parameter = parameters_.GetParameterByID(id);
  if (parameter == nullptr) return AAX_ERROR_INVALID_PARAMETER_ID;
  return Answer(name, parameter->ShortenedName(length));
}

AAX_Result AAX_CEffectParameters::GetParameterDefaultNormalizedValue(AAX_CParamID id,
                                                                     double* value) const {
  const AAX_CParameter* parameter = parameters_.GetParameterByID(id);
  if (parameter == nullptr) return AAX_ERROR_INVALID_PARAMETER_ID;
  return Answer(value, parameter->GetNormalizedDefaultValue());
}

AAX_Result AAX_CEffectParameters::GetParameterStringFromValue(AAX_CParamID id, double value,
                                                              AAX_CString* text,
                                                              int32_t maxLength) const {
  const AAX_CParameter* parameter = parameters_.GetParameterByID(id);
  if (parameter == nullptr) return AAX_ERROR_INVALID_PARAMETER_ID;
  return Answer(text, parameter->ValueString(value, maxLength));
}

AAX_Result AAX_CEffectParameters::GetParameterNormalizedValue(AAX_CParamID id,
                                                              double* value) const {
  const AAX_CParameter* parameter = parameters_.GetParameterByID(id);
  if (parameter == nullptr) return AAX_ERROR_INVALID_PARAMETER_ID;
  return Answer(value, parameter->GetNormalizedValue());
}

AAX_Result AAX_CEffectParameters::SetParameterNormalizedValue(AAX_CParamID id, double value) {
  const AAX_CParameter* parameter = parameters_.GetParameterByID(id);
  if (parameter == nullptr) return AAX_ERROR_INVALID_PARAMETER_ID;
  if (host_.automation != nullptr && parameter->Automatable()) {
    return host_.automation->PostSetValueRequest(id, value);
  }
  return UpdateParameterNormalizedValue(id, value, AAX_eUpdateSource_Parameter);
}

AAX_Result AAX_CEffectParameters::SetParameterNormalizedRelative(AAX_CParamID id, double change) {
  const AAX_CParameter* parameter = parameters_.GetParameterByID(id);
  if (parameter == nullptr) return AAX_ERROR_INVALID_PARAMETER_ID;
  const double value = std::clamp(parameter->GetNormalizedValue() + change, 0.0, 1.0);
  return SetParameterNormalizedValue(id, value);
}

AAX_Result AAX_CEffectParameters::UpdateParameterNormalizedValue(AAX_CParamID id, double value,
                                                                 AAX_EUpdateSource) {
  AAX_CParameter* parameter = parameters_.GetParameterByID(id);
  if (parameter == nullptr) return AAX_ERROR_INVALID_PARAMETER_ID;
  parameter->SetNormalizedValue(value);
  packets_.SetDirty(id);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::ResetFieldData(AAX_CFieldIndex, void* data, uint32_t size) {
  if (data == nullptr) return AAX_ERROR_NULL_OBJECT;
  std::memset(data, 0, size);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetNumberOfChunks(int32_t* count) const {
  return Answer(count, int32_t{1});
}

AAX_Result AAX_CEffectParameters::GetChunkIDFromIndex(int32_t index, AAX_CTypeID* id) const {
  if (id == nullptr) return AAX_ERROR_NULL_OBJECT;
  *id = index == 0 ? kParameterChunkID : 0;
  return index == 0 ? AAX_SUCCESS : AAX_ERROR_INVALID_CHUNK_INDEX;
}

AAX_Result AAX_CEffectParameters::GetChunkSize(AAX_CTypeID id, uint32_t* size) {
  if (id != kParameterChunkID) return AAX_ERROR_INVALID_CHUNK_ID;
  return Answer(size, static_cast<uint32_t>(EncodeParameters(parameters_).size()));
}

AAX_Result AAX_CEffectParameters::GetChunk(AAX_CTypeID id, AAX_SPlugInChunk* chunk) {
  if (id != kParameterChunkID) return AAX_ERROR_INVALID_CHUNK_ID;
  if (chunk == nullptr) return AAX_ERROR_NULL_OBJECT;
  const std::vector<unsigned char> bytes = EncodeParameters(parameters_);
  std::memcpy(chunk->fData, bytes.data(), bytes.size());
  chunk->fSize = static_cast<int32_t>(bytes.size());
  chunk->fChunkID = id;
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::SetChunk(AAX_CTypeID id, const AAX_SPlugInChunk* chunk) {
  if (id != kParameterChunkID) return AAX_ERROR_INVALID_CHUNK_ID;
  if (chunk == nullptr) return AAX_ERROR_NULL_OBJECT;
  std::vector<std::pair<std::string, double>> records;
  if (chunk->fSize < 0 ||
      !DecodeParameters(reinterpret_cast<const unsigned char*>(chunk->fData),
                        static_cast<size_t>(chunk->fSize), records)) {
    return AAX_ERROR_INCORRECT_CHUNK_SIZE;
  }
  for (const auto& [parameterId, value] : records) {
    if (parameters_.GetParameterByID(parameterId.c_str()) != nullptr) {
      UpdateParameterNormalizedValue(parameterId.c_str(), value, AAX_eUpdateSource_Chunk);
    }
  }
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::TouchParameter(AAX_CParamID id) {
  if (parameters_.GetParameterByID(id) == nullptr) return AAX_ERROR_INVALID_PARAMETER_ID;
  return host_.automation != nullptr ? host_.automation->PostTouchRequest(id) : AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::ReleaseParameter(AAX_CParamID id) {
  if (parameters_.GetParameterByID(id) == nullptr) return AAX_ERROR_INVALID_PARAMETER_ID;
  return host_.automation != nullptr ? host_.automation->PostReleaseRequest(id) : AAX_SUCCESS;
}

}  // namespace platform::aax
