#pragma once
// ZLinkExpression: the compiled formula of one parameter link. The formula reads its input as x,
// the target of another link of the same source as p1, p2, ... and a multiparameter's value as
// mp1, mp2, ...; each distinct reference gets a value slot that the source fills before it
// evaluates. A text that is exactly x, or that does not compile, is the identity: evaluation is
// skipped and the value passes unchanged.
//
// Threads: compilation, filling and evaluation all run under the owning link's expression lock.
// Evaluation allocates nothing: the variables read through pointers bound at compile time.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZString.h"
#include "plugin/parameters/ZExpression.h"
#include "plugin/parameters/ZExpressionNode.h"

class ZLinkExpression {
 public:
  struct Reference {
    // Where the reference's name stands in the compiled (trimmed, lower-cased) text.
    int32_t start;
    int32_t length;
    // The number after "p" minus one; -1 when no digit follows.
    int32_t index;
    bool multiParameter;
    double value;
  };

  ZLinkExpression() = default;
  ZLinkExpression(const ZLinkExpression&) = delete;
  ZLinkExpression& operator=(const ZLinkExpression&) = delete;

  // Compiles text; never throws. A failure leaves the identity. The last text becomes text
  // exactly as passed in every case.
  void Compile(const ZString& text) noexcept;
  // Back to the identity without references.
  void Reset() noexcept;

  bool IsIdentity() const noexcept { return identity_; }
  const ZString& GetLastText() const noexcept { return lastText_; }
  std::vector<Reference>& References() noexcept { return references_; }
  const std::vector<Reference>& References() const noexcept { return references_; }
  // Every reference value back to 0.
  void ClearReferenceValues() noexcept;
  // The formula at x; x itself for the identity.
  double Evaluate(double x) noexcept;

 private:
  void CollectReferences(const ZString& text);

  ZExpression context_;
  std::vector<Reference> references_;
  double x_ = 0.0;
  ZString lastText_;
  std::unique_ptr<ZExpressionNode> root_;
  bool identity_ = true;
};
