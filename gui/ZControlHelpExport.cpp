// What the HTML help export reads of a control: its identifier path, whether it shows, and
// whether help lies beneath it.

#include <algorithm>
#include <vector>

#include "gui/ZControl.h"

ZString ZControl::GetIdPath(int32_t maxIdLength) const {
  // Up to the control's window: what holds the window (a GUI module's root) is no part of it.
  std::vector<const ZControl*> chain;
  for (const ZControl* c = this; c != nullptr; c = c == c->window ? nullptr : c->parent) {
    chain.push_back(c);
  }
  ZString path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const ZString& own = (*it)->id;
    if (own.IsEmpty()) continue;
    if (!path.IsEmpty()) path.Append(u'_');
    path.Append(own.Mid(0, std::max(maxIdLength, 0)));
  }
  return path;
}

bool ZControl::IsShowing() const noexcept {
  const ZPoint shown = OccupiedSize();
  return shown.x > 0 && shown.y > 0 && IsVisibleInTree();
}

bool ZControl::HasHelpInDescendants() const noexcept {
  return std::any_of(children.begin(), children.end(), [](const ZControl* child) {
    return !child->helpText.IsEmpty() || child->HasHelpInDescendants();
  });
}
