#include "gui/ZMarkupText.h"

ZString EscapeMarkupText(const ZString& text) {
  ZString result = text;
  result.ReplaceCharacter(u'&', ZString("&amp;"));  // first, so later references stay whole
  result.ReplaceCharacter(u'<', ZString("&lt;"));
  result.ReplaceCharacter(u'>', ZString("&gt;"));
  return result;
}
