#pragma once

// ZFileDialog: the framework's own window for choosing a file to load or save. Callers make one
// on the stack, run it modally and read the chosen name. Its identifier "File_" + name keeps
// each use's state file apart. The content (path field, file selector, name field, filter and
// buttons) comes from the value editors, which install the content builder.

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/ZControl.h"

class ZFileDialog : public ZControl {
 public:
  // Fills a new dialog: save flag bit 0 (1 save, 0 load), the initial text, the settings
  // object and the options (callers pass 62).
  using ContentBuilder = void (*)(ZFileDialog& dialog, uint32_t saveFlag,
                                  const ZString& initialText, ZXMLItem* settings,
                                  uint32_t options);
  static void SetContentBuilder(ContentBuilder builder) noexcept;

  // A top-level window owned by the owner's window (none when the owner is a root that creates
  // windows), shown in the taskbar; a failure leaves nothing behind and passes on.
  ZFileDialog(ZControl& owner, const ZString& name, uint32_t saveFlag, const ZString& title,
              ZXMLItem* settings, const ZString& initialText, uint32_t options);
  ~ZFileDialog() override;

  const ZString& GetFileName() const noexcept { return fileName; }

  // The content's references; the sixth is owned and goes with the window.
  ZControl* content[5] = {};
  std::unique_ptr<ZExtensionObject> ownedObject;
  ZXMLItem* settings = nullptr;
  uint64_t builderState = 0;
  std::vector<std::unique_ptr<ZExtensionObject>> entries;
  void* contentReferences[2] = {};
  ZString fileName;
  // Destroyed first (declared last): detached from its queue and listeners before the entries.
  ZControlEvent changeEvent;
};
