#pragma once
// The recipe table (product/skin/Recipes.txt): one row per image of the skin. A row is
//
//   kind name width height frames oversampling routine [key=value ...]
//
// kind: "element" (an image of the style), "strip" (a film strip of the style, its alpha stored
// aside as frame deltas), "mask" (an alpha mask of the style), "icon" (a standard icon, both
// size sets), "cursor", "bitmap" (a standard bitmap), "product" (an editor image). width and
// height are the shown size of one frame; the image holds frames frames stacked downwards, drawn
// at oversampling times that size. '#' starts a comment.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

struct ZArtworkRecipe {
  std::string kind;
  std::string name;
  int32_t width = 0;
  int32_t height = 0;
  int32_t frames = 1;
  int32_t oversampling = 1;
  std::string routine;
  std::map<std::string, std::string> arguments;
  int32_t line = 0;

  // An argument as text, a colour (hexadecimal RRGGBB or RRGGBBAA) or a number; the fallback
  // when absent. A malformed value throws a ZException naming the row.
  std::string Text(const std::string& key, const std::string& fallback) const;
  uint32_t Color(const std::string& key, uint32_t fallback) const;
  double Number(const std::string& key, double fallback) const;
  // Throws a ZException with the message after the row's place.
  [[noreturn]] void Fail(const std::string& message) const;
  // Throws for an argument that drawing the row never read: a misspelt key would be lost.
  void CheckAllRead() const;

 private:
  const std::string* Find(const std::string& key) const;
  mutable std::set<std::string> read_;  // the keys asked for
};

// Every row of the table; a malformed row throws a ZException with its line number.
std::vector<ZArtworkRecipe> ReadArtworkRecipes(const std::string& path);
