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

inline int FuzzDocumentLoad(const uint8_t* data, size_t size, void (ZXMLItem::*load)(ZStream&)) {
  ZMemoryStream in;
  in.Write(data, static_cast<int64_t>(size));
  in.Seek(0, 0);
  ZXMLItem document;
  try {
    (document.*load)(in);
  } catch (const ZException&) {
    return 0;
  }
  ZMemoryStream first, second;
  SaveAndReloadZBX(document, first);
  SaveAndReloadZBX(document, second);
  if (first.GetSize() != second.GetSize() ||
      std::memcmp(first.GetData(), second.GetData(), static_cast<size_t>(first.GetSize())) != 0)
    std::abort();
  return 0;
}
