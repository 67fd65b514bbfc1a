#pragma once

// The built-in operators and functions of the formula language. The order of the records
// matters: the prefix forms of "-" and "!" come first, and the lookup prefers the earlier record
// among names of equal length.

#include <cstdint>

struct ZExpressionOperator {
  using Apply1 = double (*)(const double& x);
  using Apply2 = double (*)(const double& a, const double& b);
  using Apply3 = double (*)(const double& a, const double& b, const double& c);

  int32_t arity;     // 0 to 3; 0 only closes the condition of a conditional
  int32_t priority;  // smaller binds tighter
  int64_t isFunction;
  const char* name;
  Apply1 apply1;
  Apply2 apply2;
  Apply3 apply3;
};

inline constexpr int32_t kExpressionOperatorCount = 52;
extern const ZExpressionOperator ZExpressionOperators[kExpressionOperatorCount];

// Records that may only stand where an operand is expected.
inline bool IsPrefixOperator(const ZExpressionOperator& op) noexcept {
  return &op == &ZExpressionOperators[0] || &op == &ZExpressionOperators[1];
}
