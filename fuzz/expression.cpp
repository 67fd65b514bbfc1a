// Reads outside bytes as a typed-in formula with two variables and evaluates it: every malformed
// formula must end in a ZException, and no formula may exhaust the stack.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/ZException.h"
#include "plugin/parameters/ZExpression.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZExpression table;
  const double outside = 0.25;
  table.AddVariable(ZString("x"), 3.0);
  table.BindVariable(ZString("y"), &outside);
  try {
    const ZString text =
        ZString::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    ZExpression::Parse(text, table)->Evaluate(table);
  } catch (const ZException&) {
  }
  return 0;
}
