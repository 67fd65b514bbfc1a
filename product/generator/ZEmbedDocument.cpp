// lowdrift-embed: turns a document source (XML text) into a C++ source that holds the document
// in the compressed binary form the product loads at start-up.
//
//   lowdrift-embed INPUT.xml OUTPUT.cpp NAME
//
// OUTPUT.cpp defines `const std::span<const uint8_t> NAME` (declared in
// product/ZProductDocuments.h). The document goes through the framework's own reader and writer,
// so a source the product could not load fails the build here.

#include <cstdio>
#include <fstream>
#include <string>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Fail("usage: lowdrift-embed INPUT.xml OUTPUT.cpp NAME");
  const std::string name = argv[3];
  ZMemoryStream compressed;
  try {
    EmbedDocument(argv[1], compressed);
  } catch (const ZException& e) {
    return Fail(std::string(argv[1]) + ": " + e.GetMessage().ToUtf8());
  }

  const std::string temporary = std::string(argv[2]) + ".part";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << "// Made by lowdrift-embed from " << argv[1] << "; do not edit.\n"
        << "#include \"product/ZProductDocuments.h\"\n\n"
        << "namespace {\n\nconstexpr uint8_t k" << name << "Bytes[] = {";
    const uint8_t* bytes = compressed.GetData();
    for (int64_t i = 0; i < compressed.GetSize(); ++i)
      out << (i % 16 == 0 ? "\n    " : " ") << static_cast<unsigned>(bytes[i]) << ",";
    out << "\n};\n\n}  // namespace\n\nconst std::span<const uint8_t> " << name << "{k" << name
        << "Bytes};\n";
    if (!out) return Fail("could not write " + temporary);
  }
  if (std::rename(temporary.c_str(), argv[2]) != 0)
    return Fail(std::string("could not write ") + argv[2]);
  return 0;
}
