#pragma once

// The payload of the help-export events of buttons and tool buttons: the control that fires
// (for a tool button, the control that owns it) and the help export's context.

class ZControl;
class ZEventQueue;
class ZHelpExportContext;

struct ZHelpExportPayload {
  ZEventQueue* queue = nullptr;
  ZControl* control = nullptr;
  void* reserved = nullptr;
  ZHelpExportContext* context = nullptr;
};
