#include "io/ZResourceLibrary.h"

#include <algorithm>

#include "core/ZByteOrder.h"
#include "core/ZException.h"
#include "core/ZStringFormatter.h"
#include "core/ZFileStream.h"

namespace {

constexpr int32_t kHeaderSize = 12;
constexpr int64_t kLibraryReadPiece = 65536;

// Reads exactly count bytes into an owned block, growing it only as the bytes arrive, so a header
// that announces more than the stream holds costs no more memory than the stream has.
ZByteBuffer ReadBlock(ZStream& stream, int64_t count) {
  ZMemoryStream block;
  uint8_t piece[kLibraryReadPiece];
  while (count > 0) {
    const int64_t n = stream.Read(piece, std::min(count, kLibraryReadPiece));
    if (n <= 0) ZStream::ThrowReadError();
    block.Write(piece, n);
    count -= n;
  }
  return block.Detach();
}

struct Header {
  int32_t definitionSize;
  int32_t dataSize;
};

Header ReadHeader(ZStream& stream) {
  uint8_t bytes[kHeaderSize];
  for (int32_t offset = 0; offset < kHeaderSize; offset += 4)
    if (stream.Read(bytes + offset, 4) != 4) ZStream::ThrowReadError();
  const Header header{static_cast<int32_t>(ZLoadLE32(bytes + 4)),
                      static_cast<int32_t>(ZLoadLE32(bytes + 8))};
  // Negative lengths are short by definition: nothing can be read.
  if (header.definitionSize < 0 || header.dataSize < 0) ZStream::ThrowReadError();
  return header;
}

int32_t RequiredInt(const ZXMLItem& item, const char* name) {
  return item.GetRequiredAttribute(ZXMLKey(name)).GetInt();
}

}  // namespace

ZResourceLibrary::~ZResourceLibrary() { ReleaseStreams(); }

void ZResourceLibrary::Clear() noexcept {
  ReleaseStreams();
  ZXMLItem::Clear();
  data_.Free();
}

void ZResourceLibrary::Load(ZStream& stream) {
  Clear();
  const Header header = ReadHeader(stream);
  ZByteBuffer definition = ReadBlock(stream, header.definitionSize);
  ZMemoryStream definitionStream;
  definitionStream.AttachBuffer(definition);
  LoadFromStream(definitionStream);
  try {
    data_ = ReadBlock(stream, header.dataSize);
  } catch (const ZException&) {
    Clear();  // a short data block leaves the library empty
    throw;
  }
  BuildEntries();
}

void ZResourceLibrary::LoadFile(const ZString& path) {
  ZFileStream file(path, ZFileStream::kRead);
  Load(file);
}

void ZResourceLibrary::LoadInPlace(ZMemoryStream& stream) {
  Clear();
  const Header header = ReadHeader(stream);
  const int64_t position = stream.GetPosition();
  if (stream.GetSize() - position < int64_t{header.definitionSize} + header.dataSize)
    ZStream::ThrowReadError();
  uint8_t* definition = stream.GetData() + position;
  ZMemoryStream definitionStream;
  definitionStream.Attach(definition, header.definitionSize);
  LoadFromStream(definitionStream);
  stream.Seek(header.definitionSize, 1);
  data_.Attach(definition + header.definitionSize, header.dataSize);
  BuildEntries();
}

void ZResourceLibrary::Save(ZStream& stream) const {
  ZMemoryStream definition;
  SaveZBX(definition, true);
  uint8_t header[kHeaderSize] = {};
  ZStoreLE32(header + 4, static_cast<uint32_t>(definition.GetSize()));
  ZStoreLE32(header + 8, static_cast<uint32_t>(data_.size));
  stream.Write(header, kHeaderSize);
  stream.Write(definition.GetData(), definition.GetSize());
  stream.Write(data_.data, data_.size);
}

void ZResourceLibrary::BuildEntries() {
  ZXMLItem* list = GetOrAddSubItem("resources");
  ZXMLSubItemIterator items;
  items.Begin(*list, "resource");
  while (items.Next()) {
    ZXMLItem* item = items.Current();
    auto entry = std::make_unique<Resource>();
    entry->name_ = item->GetRequiredAttribute(ZXMLKey("id")).ToString();
    entry->item_ = item;
    const ZXMLKey compressed("compressed");
    entry->compressed_ = item->HasAttribute(compressed) ? item->GetAttribute().GetInt() : 0;
    const int32_t size = RequiredInt(*item, "size");
    const int32_t offset = RequiredInt(*item, "offset");
    if (offset < 0 || size < 0 || int64_t{offset} + size > data_.size) {
      throw ZException::FromFormatter(
          ZString(),
          ZStringFormatter(
              "Invalid resource library format (resource {0} lies outside the data block).")
              .AppendString(entry->name_),
          ZException::kInvalidStreamContent);
    }
    entry->memory_.Attach(data_.data + offset, size);
    resources_.push_back(std::move(entry));
  }
}

const ZResourceLibrary::Resource* ZResourceLibrary::FindEntry(const ZString& name) const noexcept {
  for (const auto& entry : resources_)
    if (detail::CompareNamesFolded(entry->name_.Ref(), name.Ref()) == 0) return entry.get();
  return nullptr;
}

bool ZResourceLibrary::Has(const ZString& name) const noexcept {
  return FindEntry(name) != nullptr;
}

ZResourceLibrary::Resource* ZResourceLibrary::Find(const ZString& name) {
  auto* entry = const_cast<Resource*>(FindEntry(name));
  if (entry == nullptr) {
    throw ZException::FromFormatter(
        ZString(), ZStringFormatter("Cannot find requested resource ({0}).").AppendString(name),
        ZException::kGeneral);
  }
  entry->memory_.Seek(0, 0);
  return entry;
}

ZStream* ZResourceLibrary::GetResourceStream(Resource* resource) {
  resource->memory_.Seek(0, 0);
  if (!resource->IsCompressed()) return &resource->memory_;
  resource->inflater_.Init(&resource->memory_, false, 0);
  return &resource->inflater_;
}

ZMemoryStream* ZResourceLibrary::GetMemoryStream(Resource* resource) {
  if (resource->IsCompressed()) {
    throw ZException(ZString(), "Attempt to attach compressed resource using memory-stream.",
                     ZException::kGeneral);
  }
  resource->memory_.Seek(0, 0);
  return &resource->memory_;
}

void ZResourceLibrary::ReleaseStreams() noexcept { resources_.clear(); }
