#include "product/ZProductStyle.h"

#include <memory>

#include "io/ZBuiltInResourceLibrary.h"
#include "io/ZResourceLibrary.h"

ZProductStyle::ZProductStyle() {
  ZResourceLibrary& block = ZBuiltInResourceLibrary::Get().GetLibrary();
  auto library = std::make_unique<ZResourceLibrary>();
  library->Load(*block.GetResourceStream(block.Find(ZString("zstyle"))));
  SetResources(std::move(library));
}

void ZProductStyle::ApplySettings(const ZXMLItem& settings) { ZStyle::ApplySettings(settings); }
