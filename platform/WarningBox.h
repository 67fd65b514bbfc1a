#pragma once

// The modal warning box. Without a GUI the text goes to stderr; a GUI (or a test) installs a
// presenter that shows the text and returns when the user has closed the box.

#include <functional>
#include <string>

namespace platform {

using WarningBoxPresenter = std::function<void(const std::string& utf8Text)>;

// Installs a presenter (empty: back to stderr); returns the previous one.
WarningBoxPresenter SetWarningBoxPresenter(WarningBoxPresenter presenter);

// Shows the text and returns when the box is closed.
void PresentWarningBox(const std::string& utf8Text);

}  // namespace platform
