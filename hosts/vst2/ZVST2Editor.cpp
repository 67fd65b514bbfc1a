#include "hosts/vst2/ZVST2Editor.h"

#include <algorithm>

namespace {

int16_t Clamp16(int32_t value) { return int16_t(std::clamp(value, 0, 32767)); }

}  // namespace

ZVST2Editor::ZVST2Editor(platform::vst2::AudioEffect* effect,
                         std::unique_ptr<platform::EmbeddedView> view)
    : AEffEditor(effect), view_(std::move(view)) {}

ZVST2Editor::~ZVST2Editor() { view_->Close(); }

bool ZVST2Editor::getRect(platform::vst2::ERect** rect) {
  int32_t width = 0;
  int32_t height = 0;
  view_->GetSize(width, height);
  rect_ = {0, 0, Clamp16(height), Clamp16(width)};
  *rect = &rect_;
  return true;
}

bool ZVST2Editor::open(void* parent) {
  if (parent == nullptr) return false;
  AEffEditor::open(parent);
  if (view_->Open(platform::WindowHandle(reinterpret_cast<uintptr_t>(parent)))) return true;
  AEffEditor::close();
  return false;
}

void ZVST2Editor::close() {
  view_->Close();
  AEffEditor::close();
}

bool ZVST2Editor::onKeyDown(platform::vst2::VstKeyCode& keyCode) {
  const auto character = char32_t(keyCode.character);
  return view_->IsOpen() && view_->HostKey(true, platform::VirtualKeyOfHostCharacter(character),
                                           char16_t(character));
}

bool ZVST2Editor::onKeyUp(platform::vst2::VstKeyCode& keyCode) {
  const auto character = char32_t(keyCode.character);
  return view_->IsOpen() && view_->HostKey(false, platform::VirtualKeyOfHostCharacter(character),
                                           char16_t(character));
}
