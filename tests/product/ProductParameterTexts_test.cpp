// Every text the product shows for a parameter reads back: typed into the editor's value box or
// sent back by a host, a displayed text must name the value it was shown for, and a text that
// names no value must be refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "plugin/base/ZAudioPluginBase.h"
#include "plugin/base/ZHostParameterEntry.h"
#include "plugin/parameters/ZParameter.h"
#include "product/CustomPlugin.h"
#include "tests/product/ZProductTestDocuments.h"

namespace {

struct Listed {
  const ZParameter* parameter;
  std::string name;
};

// Every parameter of the product once: the entries of the host list, then the parameters that
// the listed plug-ins registered without listing them.
std::vector<Listed> EveryParameter(ZAudioPluginBase& product) {
  std::vector<Listed> all;
  std::set<const ZParameter*> seen;
  std::vector<ZAudioPluginBase*> plugins;
  for (int32_t i = 0; i < product.GetParameterEntryCount(); ++i) {
    ZAudioPluginBase::Parameter& entry = product.GetParameterEntry(i);
    if (seen.insert(entry.GetParameter()).second)
      all.push_back({entry.GetParameter(), entry.GetHostName()});
    if (std::find(plugins.begin(), plugins.end(), entry.GetPlugin()) == plugins.end())
      plugins.push_back(entry.GetPlugin());
  }
  for (ZAudioPluginBase* plugin : plugins)
    for (const ZParameter* parameter : plugin->GetRegisteredParameters())
      if (seen.insert(parameter).second)
        all.push_back({parameter, parameter->GetDisplayName().ToUtf8()});
  return all;
}

// Every step of a stepped parameter, else twelve positions over the range.
std::vector<double> Positions(const ZParameter& parameter) {
  const int32_t steps = parameter.GetStepCount();
  const int32_t count = steps >= 2 && steps <= 64 ? steps : 12;
  std::vector<double> positions;
  for (int32_t i = 0; i < count; ++i) positions.push_back(static_cast<double>(i) / (count - 1));
  return positions;
}

class ProductParameterTexts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { product_ = producttest::StartProduct().release(); }
  static void TearDownTestSuite() {
    if (product_ != nullptr) product_->Uninitialize();
    delete product_;
    product_ = nullptr;
  }
  void SetUp() override { ASSERT_NE(product_, nullptr); }

  static inline CustomPlugin* product_ = nullptr;
};

// The first few failures in full, then the count: a broken class fails hundreds of parameters.
class Failures {
 public:
  void Add(const Listed& listed, const std::string& what) {
    if (names_.insert(listed.name).second && shown_ < 40) {
      out_ << "\n  " << listed.name << " (" << typeid(*listed.parameter).name() << "): " << what;
      ++shown_;
    }
    ++count_;
  }
  int32_t Parameters() const { return static_cast<int32_t>(names_.size()); }
  std::string Text() const {
    return std::to_string(count_) + " failures over " + std::to_string(Parameters()) +
           " parameters" + out_.str();
  }

 private:
  std::ostringstream out_;
  std::set<std::string> names_;
  int32_t count_ = 0;
  int32_t shown_ = 0;
};

std::string Quoted(const ZString& text) { return "\"" + text.ToUtf8() + "\""; }

TEST_F(ProductParameterTexts, EveryShownTextReadsBackToItselfAndNearItsValue) {
  const std::vector<Listed> all = EveryParameter(*product_);
  ASSERT_GT(all.size(), 10000u);
  Failures failures;
  for (const Listed& listed : all) {
    const ZParameter& p = *listed.parameter;
    for (const double n : Positions(p)) {
      const ZString shown = p.NormalizedToText(n);
      double read = -1.0;
      if (shown.Length() == 0) {
        failures.Add(listed, "empty text at " + std::to_string(n));
      } else if (!p.ReadNormalizedText(shown, read)) {
        failures.Add(listed, Quoted(shown) + " does not read");
      } else if (p.NormalizedToText(read) != shown) {
        failures.Add(listed, Quoted(shown) + " reads as " + Quoted(p.NormalizedToText(read)));
      } else {
        // Within the display step: every position between the two shows the same text.
        for (const double t : {0.25, 0.5, 0.75}) {
          const ZString between = p.NormalizedToText(n + t * (read - n));
          if (between != shown) {
            failures.Add(listed, Quoted(shown) + " at " + std::to_string(n) + " reads at " +
                                     std::to_string(read) + " past " + Quoted(between));
            break;
          }
        }
      }
    }
    double untouched = -1.0;
    if (p.ReadNormalizedText(ZString("???"), untouched) || untouched != -1.0)
      failures.Add(listed, "\"???\" is taken");
  }
  EXPECT_EQ(failures.Parameters(), 0) << failures.Text();
}

TEST_F(ProductParameterTexts, TheValueTextIsTheTextOfThePosition) {
  Failures failures;
  for (const Listed& listed : EveryParameter(*product_)) {
    const ZParameter& p = *listed.parameter;
    const ZString value = p.GetValueText();
    const ZString position = p.NormalizedToText(p.GetNormalized());
    if (value != position) failures.Add(listed, Quoted(value) + " against " + Quoted(position));
  }
  EXPECT_EQ(failures.Parameters(), 0) << failures.Text();
}

}  // namespace
