#pragma once
// The body the document fuzz targets share: any bytes must either load with the given loader or
// fail with ZException. A loaded tree must save to ZBX and load again, and from then on its ZBX
// bytes must stay the same (the first save may narrow attribute names to one byte per unit).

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

// A broken invariant ends the run so that the fuzzer keeps the input.
inline void FuzzRequire(bool condition) {
  if (!condition) std::abort();
}

inline int FuzzDocumentLoad(const uint8_t* data, size_t size, void (ZXMLItem::*load)(ZStream&)) {
  ZXMLItem document;
  if (!LoadFuzzDocument(data, size, document, load)) return 0;
  ZMemoryStream first, second;
  SaveAndReloadZBX(document, first);
  SaveAndReloadZBX(document, second);
  FuzzRequire(first.GetSize() == second.GetSize() &&
              std::memcmp(first.GetData(), second.GetData(),
                          static_cast<size_t>(first.GetSize())) == 0);
  return 0;
}
