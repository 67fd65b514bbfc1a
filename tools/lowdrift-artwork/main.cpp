// lowdrift-artwork: draws the product's skin from the recipe table with the framework's own
// software drawer and writes it as C++ sources for the product library.
//
//   lowdrift-artwork --recipes Recipes.txt --style Neon.xml --out FOLDER
//       writes FOLDER/ResourceBlock.cpp (the built-in resource block with the style library)
//       and FOLDER/ProductArtwork.cpp (the editor images, standard masks and cursors)
//   lowdrift-artwork --recipes Recipes.txt --style Neon.xml --gallery FILE.png [--scale 1|1.5|2]
//       paints the controls in the style, the icons and the editor images into one picture
//
// Outputs are written beside their final names and renamed, so an interrupted run leaves the
// previous ones.

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "core/ZException.h"
#include "draw/ZFont.h"
#include "tools/lowdrift-artwork/ZArtworkGallery.h"
#include "tools/lowdrift-artwork/ZArtworkOutputs.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "lowdrift-artwork: %s\n", message.c_str());
  return 1;
}

void WriteArray(std::ostream& out, const std::string& name, const ZArtworkBytes& bytes) {
  out << "constexpr uint8_t " << name << "[] = {";
  for (size_t i = 0; i < bytes.size(); ++i)
    out << (i % 24 == 0 ? "\n" : "") << unsigned(bytes[i]) << ",";
  out << "};\n";
}

void WriteFile(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".part";
  {
    std::ofstream out(temporary, std::ios::trunc | std::ios::binary);
    out << text;
    if (!out)
      throw ZException({}, ZString::FromUtf8("could not write " + temporary), ZException::kGeneral);
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0)
    throw ZException({}, ZString::FromUtf8("could not write " + path), ZException::kGeneral);
}

std::string ResourceBlockSource(const ZArtworkOutputs& art) {
  std::ostringstream out;
  out << "// Made by lowdrift-artwork; do not edit.\n#include \"product/ZProductDocuments.h\"\n\n"
      << "namespace {\n\n";
  WriteArray(out, "kBlock", MakeResourceBlock(art.styleLibrary));
  out << "\n}  // namespace\n\nconst std::span<const uint8_t> kProductResourceBlock{kBlock};\n";
  return out.str();
}

std::string ArtworkSource(const ZArtworkOutputs& art) {
  std::ostringstream out;
  out << "// Made by lowdrift-artwork; do not edit.\n#include \"product/ZProductArtwork.h\"\n\n"
      << "namespace {\n\n";
  for (size_t i = 0; i < art.productImages.size(); ++i)
    WriteArray(out, "kImage" + std::to_string(i), art.productImages[i].zimg);
  for (size_t i = 0; i < art.smallIcons.size(); ++i) {
    WriteArray(out, "kSmall" + std::to_string(i), art.smallIcons[i]);
    WriteArray(out, "kLarge" + std::to_string(i), art.largeIcons[i]);
  }
  for (size_t i = 0; i < art.cursors.size(); ++i)
    WriteArray(out, "kCursor" + std::to_string(i), art.cursors[i].image);
  out << "\n}  // namespace\n\nconst std::array<ZProductArtworkImage, " << art.productImages.size()
      << "> kProductArtwork = {{\n";
  for (size_t i = 0; i < art.productImages.size(); ++i) {
    const ZArtworkProductImage& image = art.productImages[i];
    out << "    {\"" << image.name << "\", kImage" << i << ", " << image.width << ", "
        << image.height << ", " << image.frames << "},\n";
  }
  out << "}};\n\nconst ZStdImageData kProductStdImages = {\n    {";
  for (size_t i = 0; i < art.smallIcons.size(); ++i)
    out << (i % 8 == 0 ? "\n     " : " ") << "kSmall" << i << ",";
  out << "},\n    {";
  for (size_t i = 0; i < art.largeIcons.size(); ++i)
    out << (i % 8 == 0 ? "\n     " : " ") << "kLarge" << i << ",";
  out << "},\n    {{";
  for (size_t i = 0; i < art.cursors.size(); ++i)
    out << "\n     {" << art.cursors[i].hotX << ", " << art.cursors[i].hotY << ", kCursor" << i
        << "},";
  out << "}},\n};\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> options;
  for (int i = 1; i + 1 < argc; i += 2) options[argv[i]] = argv[i + 1];
  const bool gallery = options.count("--gallery") != 0;
  const std::set<std::string> allowed =
      gallery ? std::set<std::string>{"--recipes", "--style", "--gallery", "--scale"}
              : std::set<std::string>{"--recipes", "--style", "--out"};
  bool known = argc % 2 == 1 && options.count("--recipes") && options.count("--style") &&
               (options.count("--out") != 0) != gallery;
  for (const auto& [key, value] : options) known = known && allowed.count(key) != 0;
  if (!known)
    return Fail(
        "usage: lowdrift-artwork --recipes FILE --style FILE (--out FOLDER | --gallery FILE.png "
        "[--scale 1|1.5|2])");
  const std::string scale = options.count("--scale") ? options["--scale"] : "1";
  const double zoom = scale == "1" ? 1.0 : scale == "1.5" ? 1.5 : scale == "2" ? 2.0 : 0.0;
  if (zoom == 0.0) return Fail("--scale is 1, 1.5 or 2");
  ZFont::AddLibraryRef();
  int result = 0;
  try {
    const ZArtworkOutputs art =
        MakeArtwork(ReadArtworkRecipes(options["--recipes"]), options["--style"]);
    if (options.count("--out")) {
      WriteFile(options["--out"] + "/ResourceBlock.cpp", ResourceBlockSource(art));
      WriteFile(options["--out"] + "/ProductArtwork.cpp", ArtworkSource(art));
    } else {
      ZArtworkGallery(art, zoom).Paint().SavePNG(ZString::FromUtf8(options["--gallery"]));
    }
  } catch (const ZException& e) {
    result = Fail(e.GetMessage().ToUtf8());
  }
  ZFont::ReleaseLibraryRef();
  return result;
}
