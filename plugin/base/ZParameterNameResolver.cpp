#include "plugin/base/ZParameterNameResolver.h"

#include <algorithm>
#include <climits>

#include "core/ZStringFormatter.h"
#include "core/ZStringSearcher.h"

namespace {

// The first min(length of name, length of prefix) units agree, accents folded, case significant:
// a name that is itself a beginning of the prefix passes too.
bool StartsWith(const ZString& name, const ZString& prefix) {
  return name.CompareNoAccent(0, prefix, 0, std::min(name.Length(), prefix.Length())) == 0;
}

bool Equals(const ZString& a, const ZString& b) {
  return a.CompareNoAccent(0, b, 0, INT_MAX) == 0;
}

int32_t FindCaseSensitive(const ZString& text, const ZString& pattern) {
  return ZStringSearcher(pattern, true).Find(text, 0);
}

void Insert(ZString& text, int32_t position, const ZString& inserted) {
  text.ReplaceAt(std::clamp(position, 0, text.Length()), 0, inserted);
}

// "Value", "MaxValue" and "Range" of a macro control or LFO became the range parameters of its
// first link.
bool RenameRangeWord(ZString& rest) {
  for (const char* word : {"Value", "MaxValue", "Range"}) {
    const ZString text = ZString::FromCString(word);
    if (Equals(rest, text)) {
      rest = ZString("Parameter 1 ");
      rest.Append(text);
      return true;
    }
  }
  return false;
}

// "Low Cut Frequency (Left)" becomes "Low Cut Left Frequency": the parenthesised detail moves in
// front of the last capitalised word before it.
void MoveParenthesesInside(ZString& name) {
  for (;;) {
    const int32_t open = name.FindNoCase(ZString("("), 0);
    if (open < 0) return;
    const int32_t close = name.FindNoCase(ZString(")"), open + 1);
    if (close < 0) return;
    ZString content = name.Mid(open + 1, close - open - 1);
    const int32_t from = open > 0 ? open - 1 : open;
    name.Erase(from, close + 1 - from);
    int32_t at = 0;
    for (int32_t i = std::min(from, name.Length()) - 1; i >= 1; --i) {
      if (name[i] >= u'A' && name[i] <= u'Z' && name[i - 1] <= 32) {
        at = i;
        break;
      }
    }
    content.Append(u' ');
    Insert(name, at, content);
  }
}

void ReplacePrefix(ZString& name, const ZString& prefix, const ZString& by) {
  if (StartsWith(name, prefix)) name.ReplaceAt(0, std::min(prefix.Length(), name.Length()), by);
}

ZString WordsText(ZString text) {
  text.ReplaceChar(u'(', u' ');
  text.ReplaceChar(u')', u' ');
  return text;
}

}  // namespace

void ZParameterNameResolver::RewriteOldNaming(ZString& name) {
  const ZString band("Equalizer band");
  for (int32_t at = name.FindNoCase(band, 0); at >= 0; at = name.FindNoCase(band, at + 2))
    name.ReplaceAt(at, band.Length(), ZString("EQ"));
  const ZString velocity(" - Velocity max");
  const int32_t length = name.Length();
  if (length >= velocity.Length() &&
      name.CompareNoCase(length - velocity.Length(), velocity, 0, velocity.Length()) == 0) {
    name.Erase(length - 12, 12);
    name.Append(ZString("Enable"));
  }
  MoveParenthesesInside(name);
  ReplacePrefix(name, ZString("MIDI controllers - Controller "), ZString("MIDI controllers - "));
  ReplacePrefix(name, ZString("MIDI note controllers - Note controller "),
                ZString("MIDI note controllers - "));
}

void ZParameterNameResolver::RewriteMultiParameter(ZString& name) {
  const ZString old("MultiParameter ");
  const int32_t at = name.FindNoCase(old, 0);
  if (at < 0) return;
  name.ReplaceAt(at, old.Length(), ZString("Param "));
  if (at == 0 && name.Length() > 9) Insert(name, 0, ZString("MultiParameters - "));
}

void ZParameterNameResolver::RewriteLFO(ZString& name) {
  if (!StartsWith(name, ZString("LFO ")) && !StartsWith(name, ZString("Modulators - LFO ")))
    return;
  name.Erase(0, name[0] == u'L' ? 4 : 17);
  int32_t i = name.Length() > 0 && name[0] == u'-' ? 1 : 0;
  int64_t number = 0;
  for (; i < name.Length() && name[i] >= u'0' && name[i] <= u'9' && number < INT32_MAX; ++i)
    number = number * 10 + (name[i] - u'0');
  if (name.Length() > 0 && name[0] == u'-') number = -number;
  name.Erase(0, number <= 9 ? 4 : 5);
  RenameRangeWord(name);
  name = ZStringFormatter(ZString("Modulators - Mod {0} - {1}"))
             .AppendInt(number)
             .AppendString(name)
             .GetOutput();
}

void ZParameterNameResolver::RewriteMultiParameterRange(ZString& name) {
  const ZString marker("MultiParameters - Param ");
  const int32_t at = FindCaseSensitive(name, marker);
  if (at < 0) return;
  int32_t i = at + marker.Length();
  while (i < name.Length() && name[i] >= u'0' && name[i] <= u'9') ++i;
  i += 3;
  if (i >= name.Length()) return;
  ZString rest = name.Mid(i, name.Length() - i);
  if (RenameRangeWord(rest)) name.ReplaceAt(i, name.Length() - i, rest);
}

int32_t ZParameterNameResolver::SearchWords(ZParameterNameIndex& index, const ZString& name) {
  const int32_t count = index.GetHostEntryCount();
  if (count <= 0) return -1;
  if (cache_.Count() == 0) {
    for (int32_t j = 0; j < count; ++j) {
      auto words = std::make_unique<ZStringArray>();
      words->AddWords(WordsText(index.GetParameterName(j)), true);
      cache_.Push(words.get());
      words.release();
    }
  }
  ZStringArray words;
  words.AddWords(WordsText(name), true);
  int32_t best = 0;
  int32_t found = 0;
  for (int32_t j = 0; j < std::min(count, cache_.Count()); ++j) {
    const int32_t score = words.CountShared(*cache_[j]);
    if (score > best) {
      best = score;
      found = j;
    }
  }
  // Why the threshold: binding a name that shares no word, or only a minor one, with an entry
  // would let a controller or link drive an unrelated parameter; such a name stays unresolved.
  if (best == 0 || best * 2 < words.Count()) return -1;
  return found;
}

int32_t ZParameterNameResolver::SearchBandsAndWords(ZParameterNameIndex& index,
                                                    const ZString& name, bool& similar) {
  const ZString band("Band 1 - ");
  ZString banded = band;
  banded.Append(name);
  int32_t r = index.FindParameterExact(banded);
  if (r >= 0) return r;
  if (StartsWith(name, band) && name.Length() >= band.Length()) {
    r = index.FindParameterExact(name.Mid(band.Length(), name.Length() - band.Length()));
    if (r >= 0) return r;
  }
  const ZStringSearcher searcher(name, true);
  const int32_t count = index.GetHostEntryCount();
  for (int32_t j = 0; j < count; ++j)
    if (searcher.Find(index.GetParameterName(j), 0) >= 0) return j;
  similar = true;
  return SearchWords(index, name);
}

int32_t ZParameterNameResolver::Resolve(ZParameterNameIndex& index, ZString name,
                                        ZString* resolved, ZString& log) {
  int32_t r = index.FindParameterByName(name);
  if (r >= 0) return r;
  ZString copy = name;
  if (index.ReplaceParameterName(copy)) {
    r = index.FindParameterByName(copy);
    if (r >= 0) return r;
  }
  const ZString region("Region selection - ");
  const int32_t regionAt = FindCaseSensitive(name, region);
  if (regionAt >= 0) {
    copy = name;
    copy.ReplaceAt(regionAt, region.Length(), ZString("Legato - "));
    r = index.FindParameterByName(copy);
    if (r >= 0) return r;
  }

  const ZString incoming = name;
  bool similar = false;
  RewriteOldNaming(name);
  r = index.FindParameterByName(name);
  if (r < 0) {
    RewriteMultiParameter(name);
    RewriteLFO(name);
    r = index.FindParameterExact(name);
  }
  if (r < 0) {
    RewriteMultiParameterRange(name);
    r = index.FindParameterExact(name);
  }
  if (r < 0) r = SearchBandsAndWords(index, name, similar);

  if (resolved != nullptr && r >= 0) *resolved = index.GetParameterName(r);
  log.Append(incoming);
  log.Append(ZString(kLogArrow));
  if (r >= 0) {
    log.Append(index.GetParameterName(r));
    if (similar) log.Append(ZString(kSimilarityMark));
  } else {
    log.Append(ZString(kNotFoundMark));
  }
  log.Append(u'\n');
  return r;
}
