#pragma once

// The pictures of the HTML help: cut out of the screenshot of the window being exported (the
// context's), saved as PNG files in the run's images folder, and referred to from the page by
// the attribute text these functions return for an "<img" element.
//
// Threads: [main thread] everything.

#include "core/ZString.h"
#include "gui/ZGeometry.h"

class ZControl;
class ZHelpExportContext;
class ZToolButton;

// The longest identifier an image's identifier path takes of each control.
inline constexpr int32_t kHelpImageIdLength = 56;
// The longest images folder path plus base name; the base name is cut to what is left.
inline constexpr int32_t kHelpImagePathBudget = 250;
// The widest an image is shown, in page pixels.
inline constexpr int32_t kHelpImageMaxWidth = 800;

// The control's picture, saved; the text is ` src="images/NAME" width="W" ` with W the width
// times 0.75 rounded (halves to even), at most 800. Empty when the screenshot has no pixels or
// the crop is empty. Throws the PNG writer's ZException.
ZString ExportControlImage(ZControl& control, ZHelpExportContext& context, const ZString& prefix);
// The picture of one of the control's tool buttons: the frame button that shows it when there
// is one, else its caption drawn with the control's style (` src="images/NAME" `, no width).
ZString ExportToolButtonImage(ZControl& control, ZToolButton& button, ZHelpExportContext& context,
                              const ZString& prefix);

// What the picture of a control covers, in window pixels: with a label the union of both, for
// an "empty" container with children the part its children cover, else the control itself.
ZRect HelpImageRect(const ZControl& control);
// The file name for a base name in folder: base + ".png" when free, else the first free of
// base + "0.png" .. base + "999.png", else the last.
ZString ChooseHelpImageName(const ZString& folder, const ZString& base);
