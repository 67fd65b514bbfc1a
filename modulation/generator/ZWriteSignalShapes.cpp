// lowdrift-shapes: computes the built-in signal shapes and writes them as a C++ source.
//
//   lowdrift-shapes OUTPUT.cpp
//
// OUTPUT.cpp defines ZSignalShapes::kData. Each value is written as a hexadecimal float
// literal, so the library holds exactly the floats the formulas gave.

#include <cstdio>
#include <memory>

#include "modulation/generator/ZSignalShapeFormulas.h"

namespace {

// One array of floats as a braced list, eight values to a line.
template <size_t N>
void WriteValues(std::FILE* out, const std::array<float, N>& values) {
  std::fputs("{{", out);
  for (size_t i = 0; i < N; ++i) {
    std::fputs(i % 8 == 0 ? "\n" : " ", out);
    std::fprintf(out, "%af,", static_cast<double>(values[i]));
  }
  std::fputs("}},\n", out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: lowdrift-shapes OUTPUT.cpp\n", stderr);
    return 1;
  }
  const auto data = std::make_unique<ZSignalShapes::Data>();
  BuildSignalShapes(*data);
  std::FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::fputs("// Made by lowdrift-shapes; do not edit.\n", out);
  std::fputs("#include \"modulation/ZSignalShapes.h\"\n\n", out);
  std::fputs("alignas(64) const ZSignalShapes::Data ZSignalShapes::kData = {\n{{\n", out);
  for (const auto& table : data->tables) WriteValues(out, table);
  std::fputs("}},\n{{\n", out);
  for (const auto& step : data->steps) WriteValues(out, step);
  std::fputs("}},\n};\n", out);
  const bool written = std::ferror(out) == 0;
  if (std::fclose(out) != 0 || !written) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
