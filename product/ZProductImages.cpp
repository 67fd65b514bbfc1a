#include "product/ZProductImages.h"

#include <cstring>
#include <iterator>

#include "product/ZProductArtwork.h"

namespace {

// In ascending order of the name, case ignored: the 74 images of the two-dimensional look, then
// the 80 of the three-dimensional one.
constexpr const char* kProductImageNames[] = {
    "2D_3D", "2D_A", "2D_ANALYSEINPUT", "2D_ANALYSETARGETSOUND", "2D_ANALYSEYOURSOUND",
    "2D_ArrLBlu", "2D_ArrLDGr", "2D_ArrLLGr", "2D_ArrLLOr", "2D_ArrLRed", "2D_ArrLTyr",
    "2D_ArrLYe", "2D_ArrRBlu", "2D_ArrRDGr", "2D_ArrRLGr", "2D_ArrRLOr", "2D_ArrRRed",
    "2D_ArrRTyr", "2D_ArrRYe", "2D_B", "2D_BYPASS", "2D_BypassAMP", "2D_BypassAUTOWAH",
    "2D_BypassBASS", "2D_BypassCAB", "2D_BypassCOMP", "2D_BypassEQ", "2D_BypassEQMATCH",
    "2D_BypassGATE", "2D_BypassLEVELLER", "2D_BypassMID", "2D_BypassMOD", "2D_BypassPARALLEL",
    "2D_BypassSUB", "2D_BypassTREBLE", "2D_COPY", "2D_FaderEQ", "2D_FaderEQBG", "2D_FaderEQHL",
    "2D_FaderMOD", "2D_FaderMODBG", "2D_FaderMODHL", "2D_K1ARCBlu", "2D_K1ARCDGr", "2D_K1ARCDOr",
    "2D_K1ARCLGr", "2D_K1ARCLOr", "2D_K1ARCRed", "2D_K1ARCTyr", "2D_K1ARCWhi", "2D_K1ARCYe",
    "2D_K1BG", "2D_K1ROT", "2D_K2BG", "2D_K2ROT", "2D_K3BG", "2D_K3ROT", "2D_K4ARC", "2D_K4BG",
    "2D_K4GAIN", "2D_L", "2D_LIMITER", "2D_LOGO", "2D_meter", "2D_ORDER", "2D_plugin", "2D_R",
    "2D_REDO", "2D_SelCab", "2D_SelCabChar", "2D_SelComp", "2D_SelSub", "2D_Stereo", "2D_UNDO",
    "3D_2D", "3D_2D2", "3D_A", "3D_A2", "3D_ANALYSE", "3D_arrowsAmpL", "3D_arrowsAmpR",
    "3D_arrowsAutowahL", "3D_arrowsAutowahR", "3D_arrowsCabinetL", "3D_arrowsCabinetR",
    "3D_arrowsCompL", "3D_arrowsCompR", "3D_arrowsGateL", "3D_arrowsGateR", "3D_arrowsLevellerL",
    "3D_arrowsLevellerR", "3D_arrowsModulationL", "3D_arrowsModulationR", "3D_arrowsSubL",
    "3D_arrowsSubR", "3D_B", "3D_B2", "3D_BYPASS", "3D_BYPASS2", "3D_BypassAmp",
    "3D_BypassAutowah", "3D_BypassBass", "3D_BypassCabinet", "3D_BypassComp", "3D_BypassEQ",
    "3D_BypassEQMATCHING", "3D_BypassGate", "3D_BypassLeveller", "3D_BypassMid",
    "3D_BypassModulation", "3D_BypassParallel", "3D_BypassSub", "3D_BypassTreble", "3D_COPY",
    "3D_COPY2", "3D_FadeAmp", "3D_FadeAutowah", "3D_FadeCabinet", "3D_FadeComp", "3D_FadeEQ",
    "3D_FadeEQMatching", "3D_FadeGate", "3D_FadeLeveller", "3D_FadeModulation", "3D_FADER",
    "3D_FaderEQ", "3D_FADERSTIN", "3D_FadeSub", "3D_Knob01bar", "3D_Knob02bar", "3D_Knob03bar",
    "3D_Knob04bar", "3D_Knob05bar", "3D_Knob06bar", "3D_Knob07bar", "3D_Knob08bar",
    "3D_Knob12bar", "3D_L", "3D_L2", "3D_LOGO", "3D_meter", "3D_ORDER", "3D_plugin", "3D_R",
    "3D_R2", "3D_REDO", "3D_REDO2", "3D_SelCabinet", "3D_SelCabinetCharacter", "3D_SelCompressor",
    "3D_SelSub", "3D_Stereo", "3D_UNDO", "3D_UNDO2",
};
static_assert(std::size(kProductImageNames) == ZProductImages::kImageCount);

}  // namespace

std::span<const char* const> ZProductImages::GetNames() noexcept { return kProductImageNames; }

std::span<const uint8_t> ZProductImages::GetImage(int32_t index) noexcept {
  if (index < 0 || index >= kImageCount) return {};
  // The artwork is drawn by name: a row whose name differs registers as corrupt, not as another.
  const ZProductArtworkImage& image = kProductArtwork[size_t(index)];
  if (std::strcmp(image.name, kProductImageNames[index]) != 0) return {};
  return image.zimg;
}

void ZProductImages::Register(ZEmbeddedImageStore& store) {
  const std::lock_guard<std::mutex> guard(mutex_);
  if (registered_) return;
  for (int32_t i = 0; i < kImageCount; ++i) {
    const std::span<const uint8_t> image = GetImage(i);
    store.AddEmbeddedImage(ZString::FromCString(kProductImageNames[i]), image.data(),
                           static_cast<int64_t>(image.size()));
  }
  // Only a whole table counts: a registration that failed is tried again by the next window.
  registered_ = true;
}

void RegisterProductImages(ZEmbeddedImageStore& store) {
  static ZProductImages images;
  images.Register(store);
}
