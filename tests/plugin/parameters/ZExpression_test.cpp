#include "plugin/parameters/ZExpression.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/ZException.h"
#include "core/ZSharedRandom.h"

namespace {

// The message of the exception that parsing the text throws, or "" when it parses.
std::string ParseError(const char* text, const ZExpression& table) {
  try {
    ZExpression::Parse(ZString::FromCString(text), table);
  } catch (const ZException& e) {
    return e.GetMessage().ToUtf8();
  }
  return std::string();
}

double Evaluate(const char* text, const ZExpression& table) {
  return ZExpression::Parse(ZString::FromCString(text), table)->Evaluate(table);
}

struct ValueCase {
  const char* text;
  double expected;
};

TEST(ZExpressionTest, FormulasEvaluate) {
  ZExpression table;
  table.AddVariable(ZString("x"), 3.0);
  const ValueCase cases[] = {
      // Levels, white space and number literals.
      {"1 + 2", 3.0},
      {"2*(3", 6.0},
      {"1)", 1.0},
      {"1e+5", 100000.0},
      {"1E-5", 1e-5},
      {"1.2.3", 1.2},
      {"1-2", -1.0},
      {"1--2", 3.0},
      // Names: constants, variables, ignored case, unknown names.
      {"SIN(PI/2)", 1.0},
      {"e+ln2*0+sqrt2-sqrt2", std::exp(1.0)},
      {"X*x", 9.0},
      {"sin2", 0.0},
      {"unknown+1", 1.0},
      // Prefix operators bind tightest; an infix minus before a digit starts a literal.
      {"--x", 3.0},
      {"!!x", 1.0},
      {"!0", 1.0},
      {"2*-x", -6.0},
      {"2^-x", 0.125},
      {"x^-2", 1.0 / 9.0},
      {"-2^2", 4.0},
      {"-x^2", 9.0},
      // Priorities and grouping from the left.
      {"1+2*3", 7.0},
      {"2*3^2", 18.0},
      {"7%4*2", 6.0},
      {"8-3-2", 3.0},
      {"2^3^2", 64.0},
      {"1+1<3&&2>1", 1.0},
      // Conditionals.
      {"1?2:3", 2.0},
      {"0?2:3", 3.0},
      {"1?0:1?5:7", 7.0},
      // Guards.
      {"5/0", 5e10},
      {"5/-0.00000000001", -5e10},
      {"7%0", std::fmod(7.0, 1e-10)},
      {"7%-2", std::fmod(7.0, 1e-10)},
      {"ln(0)", std::log(1e-10)},
      {"sqrt(-4)", 0.0},
      // Comparisons and logic within the tolerance.
      {"0.1+0.2==0.3", 1.0},
      {"1<1.00000000001", 0.0},
      {"1!=1.00000000001", 0.0},
      {"1.00000000001<=1", 1.0},
      {"3>=3.00000000001", 1.0},
      {"3>2.99999999999", 0.0},
      {"1&&0", 0.0},
      {"0||0.5", 1.0},
      {"1^^1", 0.0},
      {"0^^1", 1.0},
      // Functions.
      {"max(1,2)+min(3,4)", 5.0},
      {"limit(5,0,1)", 1.0},
      {"limit(5,2,1)", 2.0},
      {"to01(5,0,10)", 0.5},
      {"to01(3,3,3)", 1.0},
      {"from01(0.5,10,20)", 15.0},
      {"from01(2,10,20)", 20.0},
      {"tom11(7.5,0,10)", 0.5},
      {"fromm11(0,10,20)", 15.0},
      {"ffrom01(0.5)", 20.0 * std::sqrt(1000.0)},
      {"ffrom01(-1)", 20.0},
      {"f01(20000)", 1.0},
      {"f01(200)", 1.0 / 3.0},
      {"todb(0)", -200.0},
      {"todb(10)", 20.0},
      {"fromdb(-20)", 0.1},
      {"log(8,2)", 3.0},
      {"log10(1000)", 3.0},
      {"round(-0.5)", 0.0},
      {"round(2.5)", 3.0},
      {"sgn(0)", 0.0},
      {"sgn(-3)", -1.0},
      {"sqr(3)+abs(-2)+inv(4)", 11.25},
      {"floor(-1.5)+ceil(1.2)", 0.0},
      {"exp(0)+cos(0)+tan(0)+sinh(0)+cosh(0)+tanh(0)", 3.0},
      {"asin(1)+acos(1)+atan(1)", 0.75 * std::acos(-1.0)},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_NEAR(Evaluate(c.text, table), c.expected, 1e-12 * std::max(1.0, std::fabs(c.expected)));
  }
}

struct ErrorCase {
  const char* text;
  const char* message;
};

TEST(ZExpressionTest, MalformedFormulasThrow) {
  const ZExpression table;
  const ErrorCase cases[] = {
      {"", "Expression '' is empty."},
      {"( )", "Expression '()' is empty."},
      {"max(1,)", "Expression 'max(1,)' is empty."},
      {"max(1)", "Expression 'max(1)' is empty."},
      {"1)+2", "Expression '1)+2' terminated before ending."},
      {"1,2", "Expression '1,2' terminated before ending."},
      {"1e5", "Invalid floating point number."},
      {"2e", "Invalid floating point number."},
      {"2E1", "Invalid floating point number."},
      {".5", "Expression '.5' could not be completely parsed."},
      {"sin-2", "Invalid function in 'sin-2'."},
      {"sin", "Invalid function in 'sin'."},
      {"1+*2", "Not enough arguments for '+' in '1+*2'."},
      {"1?2", "Expression '1?2' could not be completely parsed."},
      {"1:2", "Not enough arguments for ':' in '1:2'."},
      {"max(1,2,3)", "Expression 'max(1,2,3)' could not be completely parsed."},
  };
  for (const ErrorCase& c : cases) EXPECT_EQ(ParseError(c.text, table), c.message) << c.text;
}

TEST(ZExpressionTest, HostileInputIsBounded) {
  const ZExpression table;
  const std::string nested(ZExpression::kMaxNesting + 1, '(');
  EXPECT_EQ(ParseError(nested.c_str(), table),
            "Expression '" + nested + "' is nested too deeply.");
  EXPECT_EQ(ParseError((std::string(ZExpression::kMaxLength, '1') + "1").c_str(), table),
            "Expression is too long.");
  // The longest prefix chain still parses, evaluates and frees without running out of stack.
  const std::string chain = std::string(ZExpression::kMaxLength - 1, '-') + "1";
  EXPECT_EQ(Evaluate(chain.c_str(), table), -1.0);
}

TEST(ZExpressionTest, VariablesAreReadAtEvaluation) {
  ZExpression table;
  double outside = 2.0;
  const int32_t x = table.AddVariable(ZString("x"), 1.0);
  table.BindVariable(ZString("Gain"), &outside);
  table.AddVariable(ZString("e"), 100.0);
  table.AddVariable(ZString("X"), 50.0);
  const std::unique_ptr<ZExpressionNode> root =
      ZExpression::Parse(ZString("x*10+gain+e*0"), table);
  EXPECT_DOUBLE_EQ(root->Evaluate(table), 12.0) << "the first match wins and the constant hides e";
  table.Value(x) = 3.0;
  outside = 5.0;
  // Entries added later keep the existing indices, also once the entries move.
  for (int32_t i = 0; i < 40; ++i) table.AddVariable(ZString("v"), i);
  EXPECT_DOUBLE_EQ(root->Evaluate(table), 35.0);
}

TEST(ZExpressionTest, RandomDrawsRightOperandFirst) {
  const ZExpression table;
  const auto uniform = [](uint64_t state) { return static_cast<uint32_t>(state >> 16) / 4294967295.0; };
  ZSharedRandom::Seed(12345);
  const uint64_t first = ZSharedRandom::Next(12345);
  const uint64_t second = ZSharedRandom::Next(first);
  EXPECT_DOUBLE_EQ(Evaluate("rand(10)-rand(1)", table), 10.0 * uniform(second) - uniform(first));
  EXPECT_EQ(ZSharedRandom::GetState(), second);
}

}  // namespace
