#pragma once
// ZGeneratorValueBindings: the values of a signal-generator window's knobs and value buttons,
// each over one double setting of the generator. The values keep cells of their own; a value is
// written into its setting under the generator's settings lock, and all are read back after the
// generator changed elsewhere.
//
// Threads: [GUI thread] everything.

#include <cstdint>
#include <memory>
#include <vector>

#include "values/ZNumericValue.h"

class ZControl;
class ZSignalGenerator;

class ZGeneratorValueBindings {
 public:
  struct Entry {
    ZControl* control = nullptr;
    std::unique_ptr<ZNumericValue> value;
    double* field = nullptr;
    // The generator event the owner announces an edit through, or -1.
    int32_t announce = -1;
    // The owner's kind of handling.
    int32_t kind = 0;
  };

  explicit ZGeneratorValueBindings(ZSignalGenerator& generator) : generator_(generator) {}

  // Binds the value over the field with a fine step of a 4000th of the range, ten of them as
  // the coarse step, the default and the arc origin; the field is clamped into the range now.
  ZNumericValue& Bind(std::unique_ptr<ZNumericValue> value, double* field, double defaultValue,
                      double origin);
  Entry& Last() { return entries_.back(); }
  // The entry of a control, or null.
  Entry* Find(const ZControl* control);
  // The entry's value into its setting.
  void Commit(const Entry& entry);
  // Every value from its setting.
  void Reload();

 private:
  ZSignalGenerator& generator_;
  std::vector<Entry> entries_;
};
