#pragma once
// The body the document fuzz targets share: any bytes must either load with the given loader or
// fail with ZException. A loaded tree must save to ZBX and load again with the same texts, and
// from then on its ZBX bytes must stay the same (the first save may narrow attribute names to
// one byte per unit).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "io/ZXMLItem.h"

inline void SaveAndReloadZBX(ZXMLItem& document, ZMemoryStream& bytes) {
  bytes.Clear();
  document.SaveZBX(bytes, false);
  bytes.Seek(0, 0);
  document.LoadZBX(bytes);
}

// Loads the bytes into document with the given loader; false when they hold no document.
inline bool LoadFuzzDocument(const uint8_t* data, size_t size, ZXMLItem& document,
                             void (ZXMLItem::*load)(ZStream&) = &ZXMLItem::LoadFromStream) {
  ZMemoryStream in;
  in.Write(data, static_cast<int64_t>(size));
  in.Seek(0, 0);
  try {
    (document.*load)(in);
  } catch (const ZException&) {
    return false;
  }
  return true;
}

// A snapshot of a document's ZBX bytes, to tell that a load left the document as it was.
class DocumentSnapshot {
 public:
  explicit DocumentSnapshot(ZXMLItem& document) { document.SaveZBX(bytes_, false); }
  bool Matches(ZXMLItem& document) {
    ZMemoryStream now;
    document.SaveZBX(now, false);
    return now.GetSize() == bytes_.GetSize() &&
           std::memcmp(now.GetData(), bytes_.GetData(), static_cast<size_t>(now.GetSize())) == 0;
  }

 private:
  ZMemoryStream bytes_;
};

// A broken invariant ends the run so that the fuzzer keeps the input.
inline void FuzzRequire(bool condition) {
  if (!condition) std::abort();
}

// The two trees save to the same ZBX bytes (unlike ZXMLItem::Compare, which matches attributes
// by key and so tells two equal trees with a repeated key apart).
inline bool SameZBX(const ZXMLItem& a, const ZXMLItem& b) {
  ZMemoryStream x, y;
  a.SaveZBX(x, false);
  b.SaveZBX(y, false);
  return x.GetSize() == y.GetSize() &&
         std::memcmp(x.GetData(), y.GetData(), static_cast<size_t>(x.GetSize())) == 0;
}

// Runs load(document): false when it refuses the document with a ZException. Taken or refused,
// the document comes out as it went in.
template <class Load>
bool LoadLeavesDocument(ZXMLItem& document, Load&& load) {
  ZXMLItem before;
  before.Assign(document);
  bool loaded = true;
  try {
    load(document);
  } catch (const ZException&) {
    loaded = false;
  }
  FuzzRequire(SameZBX(document, before));
  return loaded;
}

// Element names, attribute values and item values equal unit for unit, at every depth. Attribute
// names are left out: the first save may narrow them.
inline bool SameTexts(const ZXMLItem& a, const ZXMLItem& b) {
  if (a.GetName() != b.GetName() || a.GetValue().ToString() != b.GetValue().ToString() ||
      a.Attributes().Count() != b.Attributes().Count() || a.SubItemCount() != b.SubItemCount())
    return false;
  for (const ZXMLAttributeNode *x = a.Attributes().First(), *y = b.Attributes().First();
       x != nullptr; x = x->next, y = y->next)
    if (x->value.ToString() != y->value.ToString()) return false;
  for (const ZXMLItem *x = a.FirstSubItem(), *y = b.FirstSubItem(); x != nullptr;
       x = x->NextSibling(), y = y->NextSibling())
    if (!SameTexts(*x, *y)) return false;
  return true;
}

inline int FuzzDocumentLoad(const uint8_t* data, size_t size, void (ZXMLItem::*load)(ZStream&)) {
  ZXMLItem document;
  if (!LoadFuzzDocument(data, size, document, load)) return 0;
  ZMemoryStream first, second;
  ZXMLItem loaded;  // a second load of the same bytes, kept as read
  LoadFuzzDocument(data, size, loaded, load);
  SaveAndReloadZBX(document, first);
  FuzzRequire(SameTexts(loaded, document));
  SaveAndReloadZBX(document, second);
  FuzzRequire(first.GetSize() == second.GetSize() &&
              std::memcmp(first.GetData(), second.GetData(),
                          static_cast<size_t>(first.GetSize())) == 0);
  return 0;
}
