// The GUI description: element look-ups in the type registry against a std::unordered_map of the
// same names, and windows of 500 controls built from their descriptions, with stand-ins and with
// the widget library's own controls (goal: under 20 ms, so that an editor opens at once).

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
#include "widgets/creators/ZWidgetCreators.h"

namespace {

// The registry with the widget library's creators, stand-ins for the rest.
ZGuiTypeRegistry& WidgetRegistry() {
  static ZGuiTypeRegistry* registry = [] {
    auto* r = new ZGuiTypeRegistry;
    RegisterWidgetCreators(*r);
    RegisterStubsForUnclaimedNames(*r);
    return r;
  }();
  return *registry;
}

void BM_RegistryFind(benchmark::State& state) {
  const ZGuiTypeRegistry& registry = WidgetRegistry();
  std::vector<ZString> queries;
  for (std::string_view name : ZGuiTypeRegistry::kElementNames) {
    queries.push_back(ZString::FromCString(std::string(name).c_str()));
  }
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(registry.FindElement(queries[next]));
    if (++next == queries.size()) next = 0;
  }
  state.SetItemsProcessed(state.iterations());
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

ZXMLItem& Parsed(ZXMLItem& document, const std::string& text) {
  ZMemoryStream stream;
  stream.Write(text.data(), static_cast<int64_t>(text.size()));
  stream.Seek(0, 0);
  document.LoadText(stream);
  return document;
}

void BuildWindows(benchmark::State& state, ZGuiTypeRegistry& registry, const std::string& text) {
  ZGuiTypeRegistry* previous = ZGuiTypeRegistry::Install(&registry);
  ZXMLItem document;
  Parsed(document, text);
  for (auto _ : state) {
    ZControl window(nullptr, ZString("Main"));
    window.LoadFromDescription(document);
    benchmark::DoNotOptimize(window.children.size());
  }
  ZGuiTypeRegistry::Install(previous);
}

void BM_BuildWindow500(benchmark::State& state) { BuildWindows(state, StubbedRegistry(), WindowText()); }
BENCHMARK(BM_BuildWindow500)->Unit(benchmark::kMillisecond);

// 100 rows of a label and a value control with its value, and 300 buttons, check boxes, edits,
// statics and lists in stacks: 500 controls of the widget library.
std::string WidgetWindowText() {
  const char* valued[] = {"knob", "tracker", "valuebutton", "switcher"};
  std::string text = R"(<window id="Main" sizex="800" sizey="600" caption="Main"><grid columns="2">)";
  for (int i = 0; i < 100; ++i) {
    text += "<label id=\"L" + std::to_string(i) + "\" text=\"Gain\"/>";
    text += std::string("<") + valued[i % 4] + " id=\"V" + std::to_string(i) +
            "\"><value type=\"double\" min=\"0\" max=\"10\" value=\"3\"/></" + valued[i % 4] + ">";
  }
  text += "</grid>";
  const char* plain[] = {"button", "checkbox", "edit", "static", "listbox", "panel"};
  for (int s = 0; s < 6; ++s) {
    text += "<horizontal>";
    for (int i = 0; i < 50; ++i) {
      text += std::string("<") + plain[s] + " id=\"C" + std::to_string(s) + "_" + std::to_string(i) +
              "\" text=\"Item\"/>";
    }
    text += "</horizontal>";
  }
  return text + "</window>";
}

void BM_BuildWidgetWindow500(benchmark::State& state) {
  BuildWindows(state, WidgetRegistry(), WidgetWindowText());
}
BENCHMARK(BM_BuildWidgetWindow500)->Unit(benchmark::kMillisecond);

}  // namespace
