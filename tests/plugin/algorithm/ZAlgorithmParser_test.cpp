#include "plugin/algorithm/ZAlgorithmParser.h"

#include <gtest/gtest.h>

#include <string>

#include "plugin/algorithm/ZAlgorithmContainers.h"
#include "plugin/algorithm/ZCombNode.h"
#include "plugin/algorithm/ZCompressorNode.h"
#include "plugin/algorithm/ZEzShaperNode.h"
#include "plugin/algorithm/ZFeedbackNode.h"
#include "plugin/algorithm/ZFilterNodes.h"
#include "plugin/algorithm/ZFormulaNode.h"
#include "plugin/algorithm/ZLevelNodes.h"
#include "plugin/algorithm/ZRatioNode.h"
#include "plugin/algorithm/ZReductionNodes.h"
#include "plugin/algorithm/ZSaturationNode.h"
#include "plugin/parameters/ZExpression.h"
#include "tests/plugin/algorithm/ZAlgorithmHarness.h"

namespace {

// The tree as text: "serial[filter4,fast1]"; a container's children in brackets.
std::string DescribeAlgorithmNode(const ZAlgorithmNode& node) {
  std::string name;
  if (auto* filter = dynamic_cast<const ZFilterNode*>(&node)) {
    name = "filter" + std::to_string(filter->GetType());
  } else if (auto* fast = dynamic_cast<const ZFastFilterNode*>(&node)) {
    name = "fast" + std::to_string(fast->GetType());
  } else if (dynamic_cast<const ZRatioNode*>(&node)) {
    name = "ratio";
  } else if (dynamic_cast<const ZParallelNode*>(&node)) {
    name = "parallel";
  } else if (dynamic_cast<const ZChannelNode*>(&node)) {
    name = "channel";
  } else if (dynamic_cast<const ZFeedbackCombNode*>(&node)) {
    name = "fbcomb";
  } else if (dynamic_cast<const ZFeedbackNode*>(&node)) {
    name = "fb";
  } else if (dynamic_cast<const ZSerialNode*>(&node)) {
    name = "serial";
  } else if (dynamic_cast<const ZLevelNode*>(&node)) {
    name = "level";
  } else if (dynamic_cast<const ZLevelCNode*>(&node)) {
    name = "levelc";
  } else if (dynamic_cast<const ZCombNode*>(&node)) {
    name = "comb";
  } else if (dynamic_cast<const ZFormulaNode*>(&node)) {
    name = "expr";
  } else if (dynamic_cast<const ZEzShaperNode*>(&node)) {
    name = "ezshaper";
  } else if (dynamic_cast<const ZCompressorNode*>(&node)) {
    name = "compressor";
  } else if (dynamic_cast<const ZSaturationNode*>(&node)) {
    name = "sat";
  } else if (dynamic_cast<const ZBitReductionNode*>(&node)) {
    name = "bitredu";
  } else if (dynamic_cast<const ZSampleRateReductionNode*>(&node)) {
    name = "srredu";
  }
  if (auto* group = dynamic_cast<const ZSerialNode*>(&node); group && group->GetChildCount()) {
    name += "[";
    for (int32_t i = 0; i < group->GetChildCount(); ++i) {
      name += (i ? "," : "") + DescribeAlgorithmNode(group->GetChild(i));
    }
    name += "]";
  }
  return name;
}

// The tree of a text that parses, "" for none.
std::string DescribeAlgorithm(const char* text, int32_t channels = 1) {
  const std::unique_ptr<ZAlgorithmNode> root =
      ZAlgorithmParser::Parse(ZString::FromCString(text), channels);
  return root ? DescribeAlgorithmNode(*root) : std::string();
}

struct ParsedAlgorithmCase {
  const char* text;
  int32_t channels;
  const char* tree;
};

const ParsedAlgorithmCase kParsedAlgorithms[] = {
    {"", 1, ""},
    {"/* only a comment */", 1, ""},
    {" ;; ", 1, ""},
    {"lp(1000)", 1, "filter4"},
    {"lp(1000);", 1, "serial[filter4]"},
    {"3lp(1000)", 1, "serial[filter4,filter4,filter4]"},
    {"#lp(1000)", 2, "serial[filter4,filter4]"},
    {"LowPass(500)", 1, "filter4"},
    {"lp 6(500)", 1, "filter14"},
    {"lo/*x*/wpass(500)", 1, "filter4"},
    // The "/" left in front of a removed comment opens a new one with the "*" behind it.
    {"lp(1)//**/*x*/", 1, "filter4"},
    {"serial[lp(100)", 1, "serial[filter4]"},
    {"lp(100)];hp(200)", 1, "serial[filter4]"},
    {"2[lp(100);hp(200)]", 1, "serial[serial[filter4,filter5],serial[filter4,filter5]]"},
    {"2fb(0.5)[sat]", 1, "serial[fb[sat],fb[sat]]"},
    {"s[compressor;saturation;bitreduction;bitredu;srreduction;srredu;ratio[lp;sat];EzShaper]", 1,
     "serial[compressor,sat,bitredu,bitredu,srredu,srredu,ratio[filter4,sat],ezshaper]"},
    {"p[c;fbcomb;expr;l;lc];channel", 1, "serial[parallel[comb,fbcomb,expr,level,levelc],channel]"},
    {"s[peakfast;lpfast;hpfast;bpfast;notchfast]", 1, "serial[fast0,fast1,fast2,fast3,fast4]"},
    {"s[peak;peakanalog;ls;hs;bp;notch;ap;ap6;hp6]", 1,
     "serial[filter0,filter1,filter2,filter3,filter8,filter9,filter10,filter11,filter15]"},
    // A count of 0 builds nothing, and its block goes with it.
    {"0lp(1)[hp];lc", 1, "serial[levelc]"},
};

TEST(ZAlgorithmParser, BuildsTheTreeTheTextDescribes) {
  for (const ParsedAlgorithmCase& c : kParsedAlgorithms) {
    EXPECT_EQ(DescribeAlgorithm(c.text, c.channels), c.tree) << c.text;
  }
  const std::unique_ptr<ZAlgorithmNode> ten = ZAlgorithmParser::Parse(ZString("10lp(1000)"), 1);
  EXPECT_EQ(static_cast<const ZSerialNode&>(*ten).GetChildCount(), 10);
}

struct FailingAlgorithmCase {
  const char* text;
  int32_t channels;
  const char* message;
};

const FailingAlgorithmCase kFailingAlgorithms[] = {
    {"lp /* open", 1, "Unfinished comments. Use \"/* comment */\" syntax."},
    {"/*/lp", 1, "Unfinished comments. Use \"/* comment */\" syntax."},
    {";3lp(1)", 1, "Incorrect algorithm - multiply without parent processor."},
    {"11lp(1000)", 1, "Count above 10 cannot be accepted."},
    {"#lp(1000)", 12, "Count above 10 cannot be accepted."},
    {"lp;99999999999lp", 1, "Count above 10 cannot be accepted."},
    {"lp(1);3", 1, "Unexpected end of the algorithm."},
    {"/* a /* b */ c */lp(1)", 1, "Incorrect algorithm definition at '*/lp(1)'."},
    {"_x", 1, "Incorrect algorithm definition at '_x'."},
    {"3;", 1, "Incorrect algorithm definition at ';'."},
    {"lp(1000", 1, "Ending parameter bracket ')' is missing at '1000'."},
    {"expr(1;(2)", 1, "Ending parameter bracket ')' is missing at '1;(2)'."},
    {"lp(", 1, "Ending parameter bracket ')' is missing at ''."},
    {"foo(1)", 1, "Unknown processor 'foo'."},
    {"level(0)[lp(100)]", 1, "Could not add 'lp', parent doesn't accept subprocessors."},
    {"level(0)[[lp(100)]]", 1, "Could not add '', parent doesn't accept subprocessors."},
    {"2comb(0;0;20)[sat]", 1, "Could not add 'sat', parent doesn't accept subprocessors."},
    {"compressor[lp]", 1, "Could not add 'lp', parent doesn't accept subprocessors."},
    {"lp;0level[lp]", 1, "Could not add 'lp', parent doesn't accept subprocessors."},
    {"10[10[10[lp]]]", 1, "Algorithm has more than 1024 processors."},
    {"s[fb;fb;fb;fb;fb;fb;fb;fb;c;c;c;c;c;c;c;c;fbcomb]", 1,
     "Algorithm has more than 16 delay processors."},
};

TEST(ZAlgorithmParser, RefusesBadTextsWithTheirMessage) {
  for (const FailingAlgorithmCase& c : kFailingAlgorithms) {
    EXPECT_EQ(ZAlgorithmParseError(c.text, c.channels), c.message) << c.text;
  }
}

TEST(ZAlgorithmParser, PassesTheEvaluatorsMessageOn) {
  const auto evaluatorMessage = [](const char* formula) {
    try {
      ZExpression::Parse(ZString::FromCString(formula), ZExpression());
    } catch (const ZException& e) {
      return e.GetMessage().ToUtf8();
    }
    return std::string("parsed");
  };
  EXPECT_NE(evaluatorMessage("2*"), "parsed");
  EXPECT_EQ(ZAlgorithmParseError("lp(2*)"), evaluatorMessage("2*"));
  EXPECT_EQ(ZAlgorithmParseError("s[lp;expr(1;x+)]"), evaluatorMessage("x+"));
  // The list is split at every ";", brackets or not.
  EXPECT_EQ(ZAlgorithmParseError("lp(max(1;2))"), evaluatorMessage("max(1"));
}

TEST(ZAlgorithmParser, BoundsHostileTexts) {
  std::string deep;
  for (int i = 0; i < ZAlgorithmParser::kMaxDepth + 1; ++i) deep += "[";
  EXPECT_EQ(ZAlgorithmParseError(deep.c_str()), "Algorithm nesting is deeper than 32 levels.");
  deep.pop_back();
  EXPECT_EQ(ZAlgorithmParseError(deep.c_str()), "");

  const std::string longText(ZAlgorithmParser::kMaxTextLength + 1, ' ');
  EXPECT_EQ(ZAlgorithmParseError(longText.c_str()),
            "Algorithm text is longer than 65536 characters.");
}

}  // namespace
