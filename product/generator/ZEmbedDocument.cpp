// lowdrift-embed: turns a document source (XML text) into a C++ source that holds the document
// in the compressed binary form the product loads at start-up.
//
//   lowdrift-embed INPUT.xml OUTPUT.cpp NAME
//   lowdrift-embed --resources STYLE.xml OUTPUT.cpp NAME
//
// The second form makes the built-in resource block instead: a resource library whose one plain
// resource "zstyle" is the default style, itself a resource library with STYLE.xml as its
// description. OUTPUT.cpp defines `const std::span<const uint8_t> NAME` (declared in
// product/ZProductDocuments.h). The document goes through the framework's own reader and writer,
// so a source the product could not load fails the build here.

#include <cstdio>
#include <fstream>
#include <string>

#include "core/ZByteOrder.h"
#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "io/ZResourceLibrary.h"
#include "io/ZXMLItem.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "lowdrift-embed: %s\n", message.c_str());
  return 1;
}

// The compressed binary form of the document.
void EmbedDocument(const char* input, ZMemoryStream& out) {
  ZXMLItem document;
  document.LoadFromFile(ZString::FromUtf8(input));
  document.SaveZBX(out, true);
}

// The resource library block: header, the definition listing "zstyle" at offset 0, then the
// style library as the data.
void EmbedResourceBlock(const char* styleInput, ZMemoryStream& out) {
  ZResourceLibrary style;
  style.LoadFromFile(ZString::FromUtf8(styleInput));
  ZMemoryStream styleBytes;
  style.Save(styleBytes);
  const auto styleSize = static_cast<int32_t>(styleBytes.GetSize());

  ZXMLItem definition("library");
  ZXMLItem* resource = definition.GetOrAddSubItem("resources")->AddSubItem("resource");
  resource->SetAttribute(ZXMLKey("id"), ZVariant(ZString("zstyle")));
  resource->SetAttribute(ZXMLKey("offset"), ZVariant(int32_t{0}));
  resource->SetAttribute(ZXMLKey("size"), ZVariant(styleSize));
  ZMemoryStream directory;
  definition.SaveZBX(directory, true);

  uint8_t header[12];
  ZStoreLE32(header, 0);
  ZStoreLE32(header + 4, static_cast<uint32_t>(directory.GetSize()));
  ZStoreLE32(header + 8, static_cast<uint32_t>(styleSize));
  out.Write(header, sizeof header);
  out.Write(directory.GetData(), directory.GetSize());
  out.Write(styleBytes.GetData(), styleBytes.GetSize());
}

}  // namespace

int main(int argc, char** argv) {
  const bool resources = argc == 5 && std::string(argv[1]) == "--resources";
  if (argc != 4 && !resources)
    return Fail("usage: lowdrift-embed [--resources] INPUT.xml OUTPUT.cpp NAME");
  char** const args = resources ? argv + 1 : argv;
  const std::string name = args[3];
  ZMemoryStream compressed;
  try {
    if (resources)
      EmbedResourceBlock(args[1], compressed);
    else
      EmbedDocument(args[1], compressed);
  } catch (const ZException& e) {
    return Fail(std::string(args[1]) + ": " + e.GetMessage().ToUtf8());
  }

  const std::string temporary = std::string(args[2]) + ".part";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << "// Made by lowdrift-embed from " << args[1] << "; do not edit.\n"
        << "#include \"product/ZProductDocuments.h\"\n\n"
        << "namespace {\n\nconstexpr uint8_t k" << name << "Bytes[] = {";
    const uint8_t* bytes = compressed.GetData();
    for (int64_t i = 0; i < compressed.GetSize(); ++i)
      out << (i % 16 == 0 ? "\n    " : " ") << static_cast<unsigned>(bytes[i]) << ",";
    out << "\n};\n\n}  // namespace\n\nconst std::span<const uint8_t> " << name << "{k" << name
        << "Bytes};\n";
    if (!out) return Fail("could not write " + temporary);
  }
  if (std::rename(temporary.c_str(), args[2]) != 0)
    return Fail(std::string("could not write ") + args[2]);
  return 0;
}
