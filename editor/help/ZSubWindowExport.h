#pragma once

// The sub-window part of the HTML help export: a window is brought into its documented state,
// captured into a screenshot that the context holds for its sections, and handed to the section
// writer, wrapped in a "subwindow" block when it is nested in the run.
//
// Threads: [main thread] everything, inside one run.

#include <cstdint>

#include "core/ZString.h"

class ZControl;
class ZHelpExportContext;

inline constexpr char kWindowClosedMessage[] = "Window has been unexpectedly closed.";

// Unless the name is "#" (exported every time), a window is exported once per run under each
// name; an empty name is the control's identifier. mode 0: a plain section under the name; -1:
// a plain section at the start of a run, a nested sub-window section during one; 1: always a
// nested section. A control that is not showing when it is to be captured throws ZException
// kWindowClosedMessage (code 0); the context's screenshot and the editor's exclusive window
// are put back on every exit.
void ExportSubWindowHtml(ZControl& control, ZHelpExportContext& context, const ZString& name,
                         int32_t mode, bool alwaysHeading);
