#include "plugin/parameters/ZExpressionOperators.h"

#include <cmath>

#include "core/ZSharedRandom.h"

namespace {

constexpr double kTolerance = 1e-10;

bool IsTrue(double x) { return std::fabs(x) >= kTolerance; }
double Flag(bool b) { return b ? 1.0 : 0.0; }
double Min(double a, double b) { return a < b ? a : b; }
double Max(double a, double b) { return a > b ? a : b; }
// The lower bound wins when the bounds cross.
double Clamp(double v, double a, double b) { return Max(Min(v, b), a); }
// Logarithms never see a value at or below the tolerance.
double Positive(double x) { return x > kTolerance ? x : kTolerance; }
double To01(double x, double a, double b) { return Clamp((x - a) / (b - a), 0.0, 1.0); }

double Uniform() {
  const uint32_t r = static_cast<uint32_t>(ZSharedRandom::Draw() >> 16);
  return r == 4294967295u ? 0.0 : r / 4294967295.0;
}

constexpr ZExpressionOperator Op(int32_t priority, const char* name, ZExpressionOperator::Apply1 f) {
  return {1, priority, 0, name, f, nullptr, nullptr};
}
constexpr ZExpressionOperator Op(int32_t priority, const char* name, ZExpressionOperator::Apply2 f) {
  return {2, priority, 0, name, nullptr, f, nullptr};
}
constexpr ZExpressionOperator Op(int32_t priority, const char* name, ZExpressionOperator::Apply3 f) {
  return {3, priority, 0, name, nullptr, nullptr, f};
}
template <class F>
constexpr ZExpressionOperator Function(const char* name, F f) {
  ZExpressionOperator op = Op(10, name, f);
  op.isFunction = 1;
  return op;
}

using D = const double&;

}  // namespace

const ZExpressionOperator ZExpressionOperators[kExpressionOperatorCount] = {
    Op(0, "-", +[](D x) { return -x; }),
    Op(0, "!", +[](D x) { return Flag(!IsTrue(x)); }),
    Op(40, "+", +[](D a, D b) { return a + b; }),
    Op(40, "-", +[](D a, D b) { return a - b; }),
    Op(30, "*", +[](D a, D b) { return a * b; }),
    Op(30, "/",
       +[](D a, D b) {
         // A NaN divisor stays NaN: only a divisor near 0 is bent away from it.
         if (!(std::fabs(b) < kTolerance)) return a / b;
         return a / (b < 0.0 ? -kTolerance : kTolerance);
       }),
    Op(20, "^", +[](D a, D b) { return std::pow(a, b); }),
    Op(20, "%", +[](D a, D b) { return std::fmod(a, std::isnan(b) ? b : Max(b, kTolerance)); }),
    Function("max", +[](D a, D b) { return Max(a, b); }),
    Function("min", +[](D a, D b) { return Min(a, b); }),
    Function("limit", +[](D x, D lo, D hi) { return Max(Min(x, hi), lo); }),
    Function("to01", +[](D x, D a, D b) { return To01(x, a, b); }),
    Function("from01", +[](D x, D a, D b) { return Clamp(a + x * (b - a), a, b); }),
    Function("tom11", +[](D x, D a, D b) { return 2.0 * To01(x, a, b) - 1.0; }),
    Function("fromm11", +[](D x, D a, D b) { return Clamp(a + (0.5 * x + 0.5) * (b - a), a, b); }),
    Function("sqrt", +[](D x) { return std::sqrt(Max(x, 0.0)); }),
    Function("sqr", +[](D x) { return x * x; }),
    Function("abs", +[](D x) { return std::fabs(x); }),
    Function("exp", +[](D x) { return std::exp(x); }),
    Function("sin", +[](D x) { return std::sin(x); }),
    Function("cos", +[](D x) { return std::cos(x); }),
    Function("tan", +[](D x) { return std::tan(x); }),
    Function("sinh", +[](D x) { return std::sinh(x); }),
    Function("cosh", +[](D x) { return std::cosh(x); }),
    Function("tanh", +[](D x) { return std::tanh(x); }),
    Function("inv", +[](D x) { return 1.0 / x; }),
    Function("asin", +[](D x) { return std::asin(x); }),
    Function("acos", +[](D x) { return std::acos(x); }),
    Function("atan", +[](D x) { return std::atan(x); }),
    Function("ln", +[](D x) { return std::log(Positive(x)); }),
    Function("log10", +[](D x) { return std::log10(Positive(x)); }),
    Function("log", +[](D x, D b) { return std::log(Positive(x)) / std::log(Positive(b)); }),
    Function("sgn", +[](D x) { return x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : 0.0); }),
    Function("floor", +[](D x) { return std::floor(x); }),
    Function("ceil", +[](D x) { return std::ceil(x); }),
    Function("round", +[](D x) { return std::floor(x + 0.5); }),
    Function("rand", +[](D x) { return x * Uniform(); }),
    Function("f01",
             +[](D x) {
               return Clamp(std::log(Positive(x)) * 0.14476482730108395 - 0.4336766652213271,
                            0.0, 1.0);
             }),
    Function("ffrom01",
             +[](D x) {
               return std::exp(Clamp(x * 6.907755278982137 + 2.995732273553991,
                                     2.995732273553991, 9.903487552536127));
             }),
    Function("todb", +[](D x) { return std::log(Positive(x)) * 8.685889638065037; }),
    Function("fromdb", +[](D x) { return std::exp(x * 0.11512925464970228); }),
    Op(50, "==", +[](D a, D b) { return Flag(std::fabs(a - b) < kTolerance); }),
    Op(50, "!=", +[](D a, D b) { return Flag(std::fabs(a - b) >= kTolerance); }),
    Op(50, "<", +[](D a, D b) { return Flag(a < b - kTolerance); }),
    Op(50, "<=", +[](D a, D b) { return Flag(a <= b + kTolerance); }),
    Op(50, ">", +[](D a, D b) { return Flag(b < a - kTolerance); }),
    Op(50, ">=", +[](D a, D b) { return Flag(b <= a + kTolerance); }),
    Op(60, "&&", +[](D a, D b) { return Flag(IsTrue(a) && IsTrue(b)); }),
    Op(60, "||", +[](D a, D b) { return Flag(IsTrue(a) || IsTrue(b)); }),
    Op(60, "^^", +[](D a, D b) { return Flag(IsTrue(a) != IsTrue(b)); }),
    {0, 100, 0, "?", nullptr, nullptr, nullptr},
    Op(100, ":", +[](D c, D a, D b) { return IsTrue(c) ? a : b; }),
};
