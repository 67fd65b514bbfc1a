#include "draw/ZStyleInterface.h"

#include "core/ZException.h"
#include "core/ZModule.h"

ZStyleInterface& ZStyleInterface::GetStyleForWindow(const ZControl&) { return *this; }

ZString ZStyleInterface::GetFolder() {
  return !folder.IsEmpty() ? folder : ZModule::GetDataPath_Global(ZString("ZStyles"));
}

void ZStyleInterface::ListStyleFiles(std::vector<ZString>&) {}

void ZStyleInterface::ApplySettings(const ZXMLItem&) {}

void ZStyleInterface::StoreSettings(ZXMLItem&) {}

bool ZStyleInterface::HasSameSettings(ZXMLItem&) { return false; }

std::unique_ptr<ZStyleInterface> ZStyleInterface::CreateInstance() {
  throw ZException({}, ZString("Service \"Clone style\" is not implemented."),
                   ZException::kServiceNotOffered);
}

void ZStyleInterface::Initialize(ZModule* guiContext) { attachedModule = guiContext; }

ZControl* ZStyleInterface::CreateSettingsPanel(ZControl&) { return nullptr; }

uint32_t ZStyleInterface::GetOverlayColor() { return 0; }

uint32_t ZStyleInterface::AdjustColor(uint32_t color, const ZControl*, uint8_t) { return color; }

uint8_t ZStyleInterface::GetTextShadowAlpha(const ZControl&) { return 255; }

ZPoint ZStyleInterface::GetDefaultLayoutBorders(const ZControl&) { return {0, 0}; }

int32_t ZStyleInterface::ScaleX(int32_t length) { return length; }

int32_t ZStyleInterface::ScaleY(int32_t length) { return length; }

double ZStyleInterface::GetZoom() { return 1.0; }

void ZStyleInterface::UpdateInversion(ZControl&, uint8_t) {}

void ZStyleInterface::Reserved() {}

void ZStyleInterface::MeasureKnobTexts(ZControl&, int32_t& width, int32_t& height) {
  width = 0;
  height = 0;
}

uint32_t ZStyleInterface::GetValueButtonColor(ZControl&) { return 0; }

uint32_t ZStyleInterface::GetValueButtonColor2(ZControl&) { return 0; }

uint32_t ZStyleInterface::GetBarMeterColor(ZControl&) { return 0; }
