// Loads outside bytes as a multiband container's state: a load either ends normally or fails with
// ZException, never changes the document it reads, keeps the band count inside its slots, and a
// container that loaded stores, loads and stores again to the same bytes and still processes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/ZException.h"
#include "fuzz/DocumentFuzz.h"
#include "io/ZXMLItem.h"
#include "tests/plugin/containers/ZMultibandFixture.h"
#include "tests/plugin/containers/ZStoredDocuments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZXMLItem document;
  if (!LoadFuzzDocument(data, size, document)) return 0;
  containertest::MultibandRig rig;
  const auto load = [&](ZXMLItem& d) { containertest::LoadState(rig.mb, d); };
  if (!LoadLeavesDocument(document, load)) return 0;
  FuzzRequire(rig.mb.BandCount >= 1 && rig.mb.BandCount <= rig.mb.GetBandSlotCount());
  rig.mb.Setup();
  const std::vector<float> silence(256, 0.0f);
  rig.Run(silence, silence);

  auto first = containertest::StoredState(rig.mb, "MB");
  containertest::MultibandRig again;
  containertest::LoadState(again.mb, *first);
  auto second = containertest::StoredState(again.mb, "MB");
  FuzzRequire(SameZBX(*first, *second));
  return 0;
}
