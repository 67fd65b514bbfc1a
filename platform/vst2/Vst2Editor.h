#pragma once

// The editor side of a VST2 effect: the rectangle the host asks for, the key codes it forwards,
// and AEffEditor, the object the effect's editor opcodes reach. An AudioEffect owns its editor.

#include <cstddef>
#include <cstdint>

#include "platform/vst2/Vst2Effect.h"

namespace platform::vst2 {

class AudioEffect;

struct ERect {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};
static_assert(sizeof(ERect) == 8 && offsetof(ERect, right) == 6);

// effEditKeyDown/effEditKeyUp carry the character in index, the virtual key in value and the
// modifiers in opt.
struct VstKeyCode {
  VstInt32 character;
  unsigned char virt;
  unsigned char modifier;
};
static_assert(sizeof(VstKeyCode) == 8 && offsetof(VstKeyCode, modifier) == 5);

class AEffEditor {
 public:
  explicit AEffEditor(AudioEffect* effect) noexcept : effect_(effect) {}
  virtual ~AEffEditor() = default;
  AEffEditor(const AEffEditor&) = delete;
  AEffEditor& operator=(const AEffEditor&) = delete;

  // [main thread] Every operation below: the host's GUI thread.
  // The editor's size; the rectangle stays owned by the editor. Default: none.
  virtual bool getRect(ERect** rect) {
    *rect = nullptr;
    return false;
  }
  // parent: the host's window (an X11 window id on Linux).
  virtual bool open(void* parent) {
    systemWindow_ = parent;
    return false;
  }
  virtual void close() { systemWindow_ = nullptr; }
  virtual bool isOpen() const { return systemWindow_ != nullptr; }
  virtual void idle() {}
  // True when the editor used the key.
  virtual bool onKeyDown(VstKeyCode& /*keyCode*/) { return false; }
  virtual bool onKeyUp(VstKeyCode& /*keyCode*/) { return false; }

  AudioEffect* getEffect() const noexcept { return effect_; }
  void* getSystemWindow() const noexcept { return systemWindow_; }

 private:
  AudioEffect* effect_;
  void* systemWindow_ = nullptr;
};

}  // namespace platform::vst2
