#pragma once
// ZStepSequenceStore: the preset form of a step sequence. "Count" always, "Quantization" unless
// it is 1, "Item0".."Item31" always (doubles, whatever the count) and, for a sequence of a signal
// generator, "Types0".."Types{count - 1}" for the steps whose type is not 0. The array loaders
// also read the older form in which each element is a sub-item of the key's name carrying the
// number in its "value" attribute.
//
// A load reads everything aside, brings the count into 2..32 and the types into 0..36 (the
// arrays hold 32 steps and the generator 37 shapes), and only then writes the sequence; a
// sub-item without "value" loads the element's default and is reported in the load messages.
//
// Threads: [main thread]; a generator's settings are written under its settings lock.

#include <array>
#include <cstdint>

#include "core/ZString.h"
#include "values/ZValue.h"

class ZSignalGenerator;
class ZXMLItem;

namespace ZStepSequenceArrays {

constexpr int32_t kValueCount = 32;

// Stores or loads exactly 32 doubles as prefix + (i + offset); an absent element loads 0.
void StoreDoubleArray(const ZStoreContext& context, double* values, const ZString& prefix,
                      int32_t offset, ZString& messages);
// Stores (unless equal to fallback) or loads count int32s; an absent element loads fallback.
void StoreIntArray(const ZStoreContext& context, int32_t* values, int32_t count,
                   const ZString& prefix, int32_t offset, int32_t fallback, ZString& messages);
// An optional "-" and the decimal digits up to the first other character; no digits give 0, and
// a number beyond the int32 range stops at its end.
int32_t ReadIntegerText(const ZString& text) noexcept;

}  // namespace ZStepSequenceArrays

// The sequence a step-sequence editor edits: the caller's count, 32 values and quantization, and
// the generator's types when it belongs to one.
struct ZStepSequenceData {
  static constexpr int32_t kMinSteps = 2;
  static constexpr int32_t kMaxSteps = 32;

  int32_t* count = nullptr;
  double* values = nullptr;
  int32_t* quantization = nullptr;
  ZSignalGenerator* generator = nullptr;

  // The generator's own step count, values, types and quantization.
  static ZStepSequenceData OfGenerator(ZSignalGenerator& generator);

  // Writes the attributes into the item.
  void Store(ZXMLItem& item) const;
  // Reads the item; problems that loaded defaults are appended to messages, one a line.
  void Load(ZXMLItem& item, ZString& messages) const;
};
