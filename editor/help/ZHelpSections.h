#pragma once

// The help sections of the HTML help export: for a control a heading with its picture and name
// and its help text as HTML, then the sections of its tool buttons, the description of its
// control type (collected once per type in the context) and the sections of its children.
// Windows and grouping controls get a larger heading with a centred screenshot and wrap their
// children's sections in a container div.
//
// Threads: [main thread] everything, inside one run.

#include "core/ZString.h"

class ZControl;
class ZHelpExportContext;

// Writes the control's help and recurses. A name that begins with a capital ASCII letter names
// the section; alwaysHeading asks for a window heading even when the control has no section.
// Nothing is caught: a ZException of a child's export, an image or the page ends the call.
void ExportControlHelp(ZControl& control, ZHelpExportContext& context, const ZString& name,
                       bool alwaysHeading);
