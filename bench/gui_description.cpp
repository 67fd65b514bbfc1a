// The GUI description: element look-ups in the type registry against a std::unordered_map of the
// same names, and a window of 500 controls built from its description.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ZMemoryStream.h"
#include "gui/ZControl.h"
#include "gui/ZGuiTypeRegistry.h"
#include "io/ZXMLItem.h"
#include "tests/gui/ZStubRegistry.h"

namespace {

void BM_RegistryFind(benchmark::State& state) {
  const ZGuiTypeRegistry& registry = StubbedRegistry();
  std::vector<ZString> queries;
  for (std::string_view name : ZGuiTypeRegistry::kElementNames) {
    queries.push_back(ZString::FromCString(std::string(name).c_str()));
  }
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(registry.FindElement(queries[next]));
    if (++next == queries.size()) next = 0;
  }
}
BENCHMARK(BM_RegistryFind)->Iterations(1000000);

void BM_UnorderedMapFind(benchmark::State& state) {
  std::unordered_map<std::u16string, const void*> map;
  std::vector<std::u16string> queries;
  for (std::string_view name : ZGuiTypeRegistry::kElementNames) {
    std::u16string key(name.begin(), name.end());
    map.emplace(key, &map);
    queries.push_back(key);
  }
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.find(queries[next]));
    if (++next == queries.size()) next = 0;
  }
}
BENCHMARK(BM_UnorderedMapFind)->Iterations(1000000);

// 50 rows of a label and a control in a grid, and 400 more controls in stacks.
std::string WindowText() {
  std::string text = R"(<window id="Main" sizex="800" sizey="600" caption="Main"><grid columns="2">)";
  for (int i = 0; i < 50; ++i) {
    text += "<static id=\"L" + std::to_string(i) + "\" caption=\"Label\"/>";
    text += "<knob id=\"K" + std::to_string(i) + "\" layoutratiox=\"0\" help=\"Turn it\"/>";
  }
  text += "</grid>";
  for (int s = 0; s < 8; ++s) {
    text += "<horizontal>";
    for (int i = 0; i < 50; ++i) {
      text += "<control id=\"C" + std::to_string(s) + "_" + std::to_string(i) +
              "\" sizex=\"20\" sizey=\"20\" layoutborderx=\"2\" space=\"1\"/>";
    }
    text += "</horizontal>";
  }
  return text + "</window>";
}

void BM_BuildWindow500(benchmark::State& state) {
  ZGuiTypeRegistry* previous = ZGuiTypeRegistry::Install(&StubbedRegistry());
  const std::string text = WindowText();
  ZXMLItem document;
  ZMemoryStream stream;
  stream.Write(text.data(), static_cast<int64_t>(text.size()));
  stream.Seek(0, 0);
  document.LoadText(stream);
  for (auto _ : state) {
    ZControl window(nullptr, ZString("Main"));
    window.LoadFromDescription(document);
    benchmark::DoNotOptimize(window.children.size());
  }
  ZGuiTypeRegistry::Install(previous);
}
BENCHMARK(BM_BuildWindow500)->Unit(benchmark::kMillisecond);

}  // namespace
