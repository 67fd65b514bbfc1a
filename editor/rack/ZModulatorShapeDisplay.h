#pragma once
// ZModulatorShapeDisplay: the signal-generator editor of a modulator's shape in its panel. The
// editor edits the modulator's own generator (it does not own it) and follows the generator's
// change events while it lives; it stops following when the panel closes.
//
// Threads: [main thread] everything.

#include <cstdint>

#include "editor/rack/ZModuleDisplay.h"

class ZSignalGenerator;
class ZSignalGeneratorEditor;

class ZModulatorShapeDisplay : public ZModuleDisplay {
 public:
  ZModulatorShapeDisplay(ZControl& slot, ZSignalGenerator& shape);

  ZControl& View() const override;
  ZSignalGeneratorEditor& Editor() const noexcept { return *editor_; }
  // Nothing to take: the editor repaints on the generator's own change events.
  void Tick() override {}
  // Whether the editor still listens to the generator.
  bool IsAttached() const override;

 private:
  ZSignalGenerator& shape_;
  int32_t othersListening_ = 0;  // the generator's listeners that are not the editor
  ZSignalGeneratorEditor* editor_ = nullptr;  // a child of the slot, owned by it
};
