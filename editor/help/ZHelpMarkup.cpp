#include "editor/help/ZHelpMarkup.h"

#include <iterator>

namespace {

struct Replacement {
  const char* markup;
  const char* html;
};

// In this order: a later step sees what the earlier ones made.
constexpr Replacement kReplacements[] = {
    {"<name>", "<span class=\"name\">"},
    {"</name>", "</span>"},
    {"<shortcut>", "<span class=\"shortcut\">"},
    {"</shortcut>", "</span>"},
    {"<shortcutnop>", "<span class=\"shortcutnop\">"},
    {"</shortcutnop>", "</span>"},
    {"<control>", "<span class=\"control\">"},
    {"</control>", "</span>"},
    {"<value>", "<span class=\"value\">"},
    {"</value>", "</span>"},
    {"<range>", "<span class=\"range\">"},
    {"</range>", "</span>"},
    {"<reference>", "<span class=\"reference\">"},
    {"</reference>", "</span>"},
    {"<symbol>", "<span class=\"symbol\">"},
    {"</symbol>", "</span>"},
    {"<example>", "<span class=\"example\">"},
    {"</example>", "</span>"},
    {"<cred>", "<span class=\"cred\">"},
    {"</cred>", "</span>"},
    {"<cblue>", "<span class=\"cblue\">"},
    {"</cblue>", "</span>"},
    {"<cgreen>", "<span class=\"cgreen\">"},
    {"</cgreen>", "</span>"},
    {"<module>", "<span class=\"module\">"},
    {"</module>", "</span>"},
    {"<p>", "<br />"},
    {"</p>", ""},
    {"<l1>", "<h3>"},
    {"</l1>", "</h3>"},
    {"<l2>", "<h2>"},
    {"</l2>", "</h2>"},
    {"<l3>", "<h2>"},
    {"</l3>", "</h2>"},
    {"<header1>", "<h3>"},
    {"</header1>", "</h3>"},
    {"<header2>", "<h2>"},
    {"</header2>", "</h2>"},
};
static_assert(std::size(kReplacements) == 38);

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// The end (the ">") of the tag opening at i, or -1 when the "<" there opens none.
int32_t TagEnd(const ZString& text, int32_t i) {
  const char16_t next = text[i + 1];
  if (!IsAsciiLetter(next) && next != u'/' && next != u'!') return -1;
  for (int32_t j = i + 1; j < text.Length(); ++j) {
    if (text[j] == u'>') return j;
    if (text[j] == u'<') return -1;
  }
  return -1;
}

void AppendEntity(ZString& out, char16_t c) {
  switch (c) {
    case u'&':
      out.Append(ZString("&amp;"));
      break;
    case u'<':
      out.Append(ZString("&lt;"));
      break;
    case u'>':
      out.Append(ZString("&gt;"));
      break;
    case u'"':
      out.Append(ZString("&quot;"));
      break;
    default:
      out.Append(c);
  }
}

}  // namespace

ZString EscapeHtml(const ZString& text) {
  ZString out;
  out.Reserve(text.Length());
  for (int32_t i = 0; i < text.Length(); ++i) AppendEntity(out, text[i]);
  return out;
}

ZString EscapeOutsideTags(const ZString& text) {
  ZString out;
  out.Reserve(text.Length());
  for (int32_t i = 0; i < text.Length(); ++i) {
    const char16_t c = text[i];
    if (c == u'<') {
      const int32_t end = TagEnd(text, i);
      if (end >= 0) {
        out.Append(text.Mid(i, end - i + 1));
        i = end;
        continue;
      }
    }
    if (c == u'"') {
      out.Append(c);
    } else {
      AppendEntity(out, c);
    }
  }
  return out;
}

ZString HelpMarkupToHtml(const ZString& text) {
  ZString html = EscapeOutsideTags(text);
  for (const Replacement& step : kReplacements) {
    const ZString markup = ZString::FromCString(step.markup);
    const ZString replacement = ZString::FromCString(step.html);
    for (int32_t at = html.FindNoCase(markup, 0); at >= 0;
         at = html.FindNoCase(markup, at + replacement.Length())) {
      html.ReplaceAt(at, markup.Length(), replacement);
    }
  }
  return html;
}

void RemoveIconTags(ZString& text) {
  const ZString icon("<img icon");
  for (int32_t at = text.FindNoCase(icon, 0); at >= 0; at = text.FindNoCase(icon, 0)) {
    int32_t end = at;
    while (end < text.Length() && text[end] != u'>') ++end;
    // An unclosed tag runs to the end of the text.
    text.Erase(at, end - at + 1);
    int32_t next = at;
    while (next < text.Length() && text[next] <= u' ') ++next;
    const char16_t c = next < text.Length() ? text[next] : u'\0';
    const bool standsAlone = (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    if (!standsAlone) text.ReplaceAt(at, 0, ZString("This"));
  }
}
