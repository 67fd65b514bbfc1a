// The arithmetic of a link: working range, inversion, first-link range, shape and formula.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "io/ZXMLItem.h"
#include "plugin/parameters/ZLinkExpression.h"
#include "plugin/parameters/ZParameterLink.h"
#include "plugin/parameters/ZParameterLinkList.h"

namespace {

std::unique_ptr<ZParameterLink> RangedLink(int32_t mode, double v, double r, double m,
                                           bool invert) {
  auto link = std::make_unique<ZParameterLink>(nullptr);
  link->SetFullRange(mode);
  link->Value().GetValue().Set(v);
  link->Range().GetValue().Set(r);
  link->MaxValue().GetValue().Set(m);
  link->SetInverted(invert);
  return link;
}

struct LinkMapCase {
  int32_t mode;
  double v, r, m;
  bool invert;
  double u;
  double expected;
};

TEST(ZParameterLinkMapping, TheWorkingRangeMapsTheSourcePosition) {
  // Expected values worked out by hand from the width each mode allows.
  const LinkMapCase cases[] = {
      {0, 0.8, 1.0, 1.0, false, 0.0, 0.6},   // half-width min(0.8, 0.2, 0.5)
      {0, 0.8, 1.0, 1.0, false, 1.0, 1.0},
      {0, 0.9, 1.0, 1.0, false, 0.0, 0.8},   // swing of 0.1 near the top
      {1, 0.8, 1.0, 1.0, false, 0.0, 0.0},   // centre pushed to 0.5
      {1, 0.8, 1.0, 1.0, false, 0.75, 0.75},
      {1, 0.8, 0.4, 1.0, false, 1.0, 1.0},   // centre 0.8, width 0.4
      {2, 0.7, 0.5, 1.0, false, 1.0, 1.0},   // width min(0.5, 0.3)
      {2, 0.7, 0.5, 1.0, false, 0.0, 0.7},
      {3, 0.2, 0.5, 1.0, false, 1.0, 0.0},   // width min(0.5, 0.2)
      {3, 0.2, 0.5, 1.0, false, 0.5, 0.1},
      {4, 0.6, 1.0, 0.2, false, 1.0, 0.2},   // MaxValue below Value sweeps downward
      {4, 0.6, 1.0, 0.2, false, 0.0, 0.6},
      {4, 0.6, 1.0, 0.2, true, 0.0, 0.2},    // inverted: source 0 gives MaxValue
      {4, 0.25, 1.0, 0.75, false, 0.5, 0.5},
      {7, 0.3, 1.0, 1.0, false, 0.9, 0.3},   // unknown modes hold Value
      {-1, 0.3, 1.0, 1.0, false, 0.1, 0.3},
  };
  ZParameterLinkList none;
  for (const LinkMapCase& c : cases) {
    auto link = RangedLink(c.mode, c.v, c.r, c.m, c.invert);
    EXPECT_NEAR(link->MapValue(c.u, 0, none), c.expected, 1e-12)
        << "mode " << c.mode << " v " << c.v << " r " << c.r << " u " << c.u;
  }
}

TEST(ZParameterLinkMapping, UseFirstRangeTakesTheFirstLinksRangeButKeepsItsOwnInvert) {
  ZParameterLinkList list;
  list.Push(RangedLink(4, 0.2, 1.0, 0.6, false));
  list.Push(RangedLink(0, 0.9, 0.1, 1.0, false));
  list[1]->SetUseFirstRange(true);
  EXPECT_NEAR(list[1]->MapValue(1.0, 1, list), 0.6, 1e-12);
  EXPECT_NEAR(list[1]->MapValue(0.0, 1, list), 0.2, 1e-12);
  list[1]->SetInverted(true);
  EXPECT_NEAR(list[1]->MapValue(1.0, 1, list), 0.2, 1e-12);
  // On the first link the switch changes nothing.
  list[0]->SetUseFirstRange(true);
  EXPECT_NEAR(list[0]->MapValue(0.5, 0, list), 0.4, 1e-12);
}

class DoublingShape final : public ZLinkShape {
 public:
  double Evaluate(double u) override { return 2.0 * u - 0.5; }
};

TEST(ZParameterLinkMapping, AShapeLeavingTheRangeIsClampedOnlyBeforeAPreFormula) {
  ZLinkShape::Creator saved = ZLinkShape::Installed();
  ZLinkShape::Installed() = [](const ZXMLItem&) -> std::unique_ptr<ZLinkShape> {
    return std::make_unique<DoublingShape>();
  };
  ZParameterLinkList none;
  auto link = RangedLink(0, 0.5, 0.5, 1.0, false);
  link->SetShapeEnabled(true);
  link->SetShape(ZXMLItem(ZString("Shape")));
  // Shape 0.9 -> 1.3: clamped to 1 gives 0.5 + 0.25; unclamped 0.5 + 0.25 * 1.6.
  EXPECT_NEAR(link->MapValue(0.9, 0, none), 0.75, 1e-12);
  link->SetExpressionPostProcess(true);
  EXPECT_NEAR(link->MapValue(0.9, 0, none), 0.9, 1e-12);
  ZLinkShape::Installed() = saved;
}

TEST(ZParameterLinkMapping, FormulasApplyBeforeOrAfterTheRange) {
  ZParameterLinkList none;
  auto link = RangedLink(2, 0.5, 0.4, 1.0, false);
  link->SetExpression(ZString("x*x"));
  link->SetExpressionEnabled(true);
  link->CompileExpression(false);
  // Before: 0.5 + 0.25 * 0.4; after: (0.5 + 0.5 * 0.4)^2.
  EXPECT_NEAR(link->MapValue(0.5, 0, none), 0.6, 1e-12);
  link->SetExpressionPostProcess(true);
  EXPECT_NEAR(link->MapValue(0.5, 0, none), 0.49, 1e-12);
  // Disabled, the compiled formula is not applied.
  link->SetExpressionEnabled(false);
  EXPECT_NEAR(link->MapValue(0.5, 0, none), 0.7, 1e-12);
}

TEST(ZParameterLinkMapping, ABrokenFormulaPassesValuesUntilItsTextChanges) {
  ZParameterLinkList none;
  auto link = RangedLink(4, 0.0, 1.0, 1.0, false);
  link->SetExpressionEnabled(true);
  link->SetExpression(ZString("x)+2"));
  link->CompileExpression(false);
  EXPECT_NEAR(link->MapValue(0.5, 0, none), 0.5, 1e-12);
  link->SetExpression(ZString("x/2"));
  link->CompileExpression(false);
  EXPECT_NEAR(link->MapValue(0.5, 0, none), 0.25, 1e-12);
  // Only the letter case changed: no new compilation.
  link->SetExpression(ZString("X/2"));
  link->CompileExpression(false);
  EXPECT_EQ(link->GetCompiledExpression()->GetLastText(), ZString("x/2"));
}

TEST(ZLinkExpression, OnlyTheBareInputIsTheIdentity) {
  const struct {
    const char* text;
    bool identity;
  } cases[] = {{"x", true}, {"X", true}, {" x ", true}, {"x*1", false}, {"x)+2", true}};
  for (const auto& c : cases) {
    ZLinkExpression expression;
    expression.Compile(ZString::FromCString(c.text));
    EXPECT_EQ(expression.IsIdentity(), c.identity) << c.text;
    EXPECT_EQ(expression.GetLastText(), ZString::FromCString(c.text));
  }
}

TEST(ZLinkExpression, ReferencesAreCollectedOncePerNameAndRead) {
  ZLinkExpression product;
  product.Compile(ZString("mp2*x"));
  ASSERT_EQ(product.References().size(), 1u);
  EXPECT_TRUE(product.References()[0].multiParameter);
  EXPECT_EQ(product.References()[0].index, 1);
  EXPECT_EQ(product.References()[0].start, 0);
  EXPECT_EQ(product.References()[0].length, 3);
  product.References()[0].value = 0.5;
  EXPECT_DOUBLE_EQ(product.Evaluate(0.8), 0.4);
  product.ClearReferenceValues();
  EXPECT_DOUBLE_EQ(product.Evaluate(0.8), 0.0);

  ZLinkExpression sum;
  sum.Compile(ZString("p1+P1"));
  ASSERT_EQ(sum.References().size(), 1u);
  EXPECT_FALSE(sum.References()[0].multiParameter);
  EXPECT_EQ(sum.References()[0].index, 0);

  // The "p" of a function name is a reference without a number; the function still works.
  ZLinkExpression function;
  function.Compile(ZString("exp(x)"));
  ASSERT_EQ(function.References().size(), 1u);
  EXPECT_EQ(function.References()[0].index, -1);
  EXPECT_NEAR(function.Evaluate(1.0), std::exp(1.0), 1e-12);

  ZLinkExpression zero;
  zero.Compile(ZString("p0+x"));
  ASSERT_EQ(zero.References().size(), 1u);
  EXPECT_EQ(zero.References()[0].index, -1);
  EXPECT_DOUBLE_EQ(zero.Evaluate(0.25), 0.25);
}

}  // namespace
