// Loading and saving a large preset-like document in each form: documents per second.
#include <benchmark/benchmark.h>

#include "core/ZMemoryStream.h"
#include "io/ZXMLItem.h"

namespace {

// About what a full rack stores: 40 modules of 60 parameters, a few curves as buffers.
void BuildPreset(ZXMLItem& root) {
  root.SetName(ZString("Lowdriftsettings"));
  root.SetAttribute(ZXMLKey("Version"), ZVariant(int32_t{13}));
  uint8_t curve[512];
  for (int i = 0; i < 512; ++i) curve[i] = static_cast<uint8_t>(i * 7);
  for (int m = 0; m < 40; ++m) {
    ZXMLItem* module = root.AddSubItem(ZString("Module"));
    module->SetAttribute(ZXMLKey("Type"), ZVariant(ZString("SurgePress")));
    module->SetAttribute(ZXMLKey("Index"), ZVariant(int32_t{m}));
    for (int p = 0; p < 60; ++p) {
      const ZString key = ZString::FromInteger(p, 10, 0, u' ');
      ZString name(u"#Param");
      name.Append(key);
      module->SetAttribute(ZXMLKey(name), ZVariant(0.001 * (p * 37 + m)));
    }
    module->AddSubItem(ZString("Curve"))->SetValueBytes(curve, sizeof curve, false);
    module->AddSubItem(ZString("Comment"))->Value() = ZVariant(ZString(u"A comment that is long enough to wrap once in the text form"));
  }
}

template <bool Text>
void BM_Save(benchmark::State& state) {
  ZXMLItem root;
  BuildPreset(root);
  const bool compress = state.range(0) != 0;
  int64_t bytes = 0;
  for (auto _ : state) {
    ZMemoryStream out;
    if (Text) root.SaveText(out, compress); else root.SaveZBX(out, compress);
    bytes = out.GetSize();
    benchmark::DoNotOptimize(out.GetData());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * bytes);
}

template <bool Text>
void BM_Load(benchmark::State& state) {
  ZXMLItem root;
  BuildPreset(root);
  const bool compress = state.range(0) != 0;
  ZMemoryStream saved;
  if (Text) root.SaveText(saved, compress); else root.SaveZBX(saved, compress);
  for (auto _ : state) {
    saved.Seek(0, 0);
    ZXMLItem loaded;
    loaded.LoadFromStream(saved);
    benchmark::DoNotOptimize(loaded.SubItemCount());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * saved.GetSize());
}

BENCHMARK(BM_Save<false>)->Name("SaveZBX")->Arg(0)->Arg(1);
BENCHMARK(BM_Load<false>)->Name("LoadZBX")->Arg(0)->Arg(1);
BENCHMARK(BM_Save<true>)->Name("SaveXML")->Arg(0)->Arg(1);
BENCHMARK(BM_Load<true>)->Name("LoadXML")->Arg(0)->Arg(1);

}  // namespace
