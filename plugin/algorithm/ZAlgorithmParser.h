#pragma once
// The algorithm text: words that name processing nodes, each optionally preceded by a count
// ("3lp" or "#lp", one per channel) and followed by a parameter list in parentheses (entries
// separated by ";") and a block of children in square brackets. "[" alone opens an anonymous
// serial group; ";" may stand between elements; "/* */" comments may stand anywhere and white
// space never separates anything.
//
// Texts come from typing and from files, so the parser bounds what it builds: the text length,
// the nesting depth of blocks, the number of nodes and of nodes with delay rings.

#include <cstdint>
#include <memory>
#include <string>

#include "core/ZString.h"
#include "plugin/algorithm/ZAlgorithmNode.h"

class ZAlgorithmParser {
 public:
  static constexpr int32_t kMaxTextLength = 65536;  // units, comments included
  static constexpr int32_t kMaxDepth = 32;          // blocks inside blocks
  static constexpr int32_t kMaxNodes = 1024;        // nodes built, repetitions included
  static constexpr int32_t kMaxCount = 10;          // repetitions of one element
  // Feedback and comb nodes keep a ring of up to seconds per channel each.
  static constexpr int32_t kMaxDelayNodes = 16;

  // The root of the tree the text describes, or none for a text of comments and white space
  // only. A single element is the root itself; more are gathered in a serial group. channels
  // is the count that "#" stands for. Throws ZException (code 0) with the failure's message;
  // nothing that was built survives a failure.
  static std::unique_ptr<ZAlgorithmNode> Parse(ZString text, int32_t channels);

 private:
  ZAlgorithmParser(std::u16string text, int32_t channels)
      : text_(std::move(text)), channels_(channels) {}

  // With a parent: adds every element up to the end of the text or the "]" that closes the
  // block (consumed) and returns none. Without: reads one element and returns its node.
  std::unique_ptr<ZAlgorithmNode> ParseNodes(ZAlgorithmNode* parent, int32_t depth);
  // The parameter text after a "(" (consumed), up to its matching ")" (consumed).
  std::u16string ReadParameterText();
  std::unique_ptr<ZAlgorithmNode> CreateNode(const std::u16string& word);

  bool AtEnd() const noexcept { return position_ >= text_.size(); }
  ZString Rest() const;

  std::u16string text_;
  size_t position_ = 0;
  int32_t channels_;
  int32_t nodes_ = 0;
  int32_t delayNodes_ = 0;
};
