#include "tools/lowdrift-artwork/ZArtworkRecipe.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "core/ZException.h"

namespace {

constexpr int32_t kMaxSide = 4096;
constexpr int32_t kMaxFrames = 256;

[[noreturn]] void Fail(int32_t line, const std::string& message) {
  throw ZException({}, ZString::FromUtf8("Recipes.txt:" + std::to_string(line) + ": " + message),
                   ZException::kInvalidStreamContent);
}

int32_t ReadCount(std::istringstream& in, int32_t line, const char* what, int32_t low,
                  int32_t high) {
  std::string word;
  int32_t value = 0;
  if (!(in >> word)) Fail(line, std::string("missing ") + what);
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size() || value < low || value > high)
    Fail(line, std::string("bad ") + what + " \"" + word + "\"");
  return value;
}

}  // namespace

void ZArtworkRecipe::Fail(const std::string& message) const { ::Fail(line, message); }

const std::string* ZArtworkRecipe::Find(const std::string& key) const {
  read_.insert(key);
  const auto found = arguments.find(key);
  return found == arguments.end() ? nullptr : &found->second;
}

void ZArtworkRecipe::CheckAllRead() const {
  for (const auto& [key, value] : arguments)
    if (read_.count(key) == 0) Fail("argument " + key + "=" + value + " is not used by " + routine);
}

std::string ZArtworkRecipe::Text(const std::string& key, const std::string& fallback) const {
  const std::string* found = Find(key);
  return found == nullptr ? fallback : *found;
}

uint32_t ZArtworkRecipe::Color(const std::string& key, uint32_t fallback) const {
  const std::string* found = Find(key);
  if (found == nullptr) return fallback;
  const std::string& text = *found;
  uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (error != std::errc() || end != text.data() + text.size() ||
      (text.size() != 6 && text.size() != 8))
    Fail("bad colour " + key + "=" + text);
  return text.size() == 6 ? 0xFF000000u | value : (value >> 8) | (value << 24);
}

double ZArtworkRecipe::Number(const std::string& key, double fallback) const {
  const std::string* found = Find(key);
  if (found == nullptr) return fallback;
  std::istringstream in(*found);
  in.imbue(std::locale::classic());
  double value = 0.0;
  if (!(in >> value) || !in.eof()) Fail("bad number " + key + "=" + *found);
  return value;
}

std::vector<ZArtworkRecipe> ReadArtworkRecipes(const std::string& path) {
  std::ifstream file(path);
  if (!file) throw ZException({}, ZString::FromUtf8("Cannot open " + path), ZException::kGeneral);
  std::vector<ZArtworkRecipe> recipes;
  std::string text;
  for (int32_t line = 1; std::getline(file, text); ++line) {
    text = text.substr(0, text.find('#'));
    std::istringstream in(text);
    ZArtworkRecipe recipe;
    if (!(in >> recipe.kind)) continue;
    recipe.line = line;
    if (!(in >> recipe.name)) Fail(line, "missing name");
    recipe.width = ReadCount(in, line, "width", 1, kMaxSide);
    recipe.height = ReadCount(in, line, "height", 1, kMaxSide);
    recipe.frames = ReadCount(in, line, "frame count", 1, kMaxFrames);
    recipe.oversampling = ReadCount(in, line, "oversampling", 1, 4);
    if (!(in >> recipe.routine)) Fail(line, "missing routine");
    for (std::string word; in >> word;) {
      const size_t equals = word.find('=');
      if (equals == std::string::npos || equals == 0) Fail(line, "bad argument \"" + word + "\"");
      recipe.arguments[word.substr(0, equals)] = word.substr(equals + 1);
    }
    recipes.push_back(std::move(recipe));
  }
  return recipes;
}
