// The product's public multiparameters, with stand-ins for the multiparameter class: a value
// parameter in the host list and a current value that the A/B rows capture and recall.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterSetup.h"
#include "product/CustomPlugin.h"
#include "tests/product/ZProductTestDocuments.h"
#include "values/ZValue.h"

namespace {

using producttest::Documented;

class Macro final : public ZPluginModulationPart {
 public:
  Macro(ZAudioPlugin& owner, int32_t index) : owner_(owner) {
    ZParameter::SetupSimple(Value, nullptr,
                            ZString::FromCString(("Macro " + std::to_string(index + 1)).c_str()),
                            ZString(), ZString());
  }

  void Setup() override {}
  void AddHostParameters(int32_t) override { owner_.AddParameter(&Value, ZString()); }
  bool RefreshHostParameters() override { return false; }
  void ClearLinks() override {}
  void ResolveTargets() override {}
  bool Drives(const ZParameterBase*) const override { return false; }
  void Reset() override {}
  ZParameter* GetValueParameter() override { return &Value; }
  double GetCurrentValue() const override { return Current; }
  bool TakesCompactValue(bool) const override { return true; }
  void ApplyCompactValue(double value) override { Current = std::clamp(value, 0.0, 1.0); }
  void PropagateValue() override { ++Propagated; }

  ZNumberParameter Value{ZValueRef<double>::Own(0.0), 0.0, 1.0};
  double Current = 0.0;
  int32_t Propagated = 0;

 private:
  ZAudioPlugin& owner_;
};

std::unique_ptr<ZPluginModulationPart> MakeMacro(ZAudioPlugin& owner, int32_t index) {
  return std::make_unique<Macro>(owner, index);
}

class CustomPluginMacros : public ::testing::Test {
 protected:
  void SetUp() override { ZPluginModulationFactory::Installed().multiParameter = &MakeMacro; }
  void TearDown() override { ZPluginModulationFactory::Installed() = {}; }

  static Macro& MacroOf(CustomPlugin& product, size_t index) {
    return static_cast<Macro&>(*product.MultiParameterList[index]);
  }
  static void SetCurrents(CustomPlugin& product, std::vector<double> values) {
    for (size_t i = 0; i < values.size(); ++i) MacroOf(product, i).Current = values[i];
  }
  static std::vector<double> Row(ZXMLItem& state, const char* name, size_t count) {
    std::vector<double> row(count);
    state.FindSubItem(ZString::FromCString(name))
        ->ReadValueBytes(row.data(), static_cast<int64_t>(count * sizeof(double)), true, 0);
    return row;
  }
};

TEST_F(CustomPluginMacros, ThePublicOnesLeadTheHostList) {
  Documented product(R"(<plugin multi="4" publicmulti="2"/>)");
  product->Initialize();
  ASSERT_EQ(product->MultiParameterList.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    const bool marked = (MacroOf(*product, i).Value.GetFlagsA() & ZParameterBase::kHostFirst) != 0;
    EXPECT_EQ(marked, i < 2) << i;
  }
  EXPECT_EQ(product->GetHostParameterName(0, false), ZString("Macro 1"));
  EXPECT_EQ(product->GetHostParameterName(1, false), ZString("Macro 2"));
  product->Uninitialize();
}

TEST_F(CustomPluginMacros, NoPublicOnesLeaveTheHostListAsItWas) {
  Documented product(R"(<plugin multi="2"/>)");
  product->Initialize();
  for (size_t i = 0; i < 2; ++i)
    EXPECT_EQ(MacroOf(*product, i).Value.GetFlagsA() & ZParameterBase::kHostFirst, 0);
  EXPECT_NE(product->GetHostParameterName(0, false), ZString("Macro 1"));
  product->Uninitialize();
}

TEST_F(CustomPluginMacros, TheRowsCaptureAndRecallThePublicValues) {
  Documented product(R"(<plugin multi="4" publicmulti="2"/>)");
  product->Initialize();
  SetCurrents(*product, {0.1, 0.2, 0.3, 0.4});
  ZXMLItem state("ZQuadrexsettings");
  ZStoreContext store{ZStoreContext::kStoring, &state};
  product->Store(store);
  EXPECT_EQ(Row(state, "a", 2), (std::vector<double>{0.1, 0.2}));
  EXPECT_EQ(Row(state, "b", 2), (std::vector<double>{0.1, 0.2}));

  // Slot B selected, with a value beyond the range and a row one value short.
  ZXMLItem loaded("ZQuadrexsettings");
  loaded.SetAttribute(ZXMLKey("AB"), ZVariant(int8_t{1}));
  const double b[1] = {5.0};
  loaded.AddSubItem(ZString("b"))->SetValueBytes(b, sizeof(b), true);
  SetCurrents(*product, {0.5, 0.6, 0.7, 0.8});
  ZStoreContext load{0, &loaded};
  product->Store(load);
  EXPECT_EQ(product->GetSettings().ABValues[1], (std::vector<double>{5.0, 0.6}));
  EXPECT_EQ(MacroOf(*product, 0).Current, 1.0);
  EXPECT_EQ(MacroOf(*product, 1).Current, 0.6);
  EXPECT_EQ(MacroOf(*product, 0).Propagated, 1);
  EXPECT_EQ(MacroOf(*product, 2).Propagated, 0) << "only the public ones are recalled";
  product->Uninitialize();
}

TEST_F(CustomPluginMacros, AnIgnoredMultiparameterIsNotRecalled) {
  Documented product(R"(<plugin multi="3" publicmulti="3">)"
                     R"(<ignoremultiparameters>2</ignoremultiparameters></plugin>)");
  product->Initialize();
  ZXMLItem state("ZQuadrexsettings");
  const double a[3] = {0.9, 0.9, 0.9};
  state.AddSubItem(ZString("a"))->SetValueBytes(a, sizeof(a), true);
  ZStoreContext load{0, &state};
  product->Store(load);
  EXPECT_EQ(MacroOf(*product, 0).Current, 0.9);
  EXPECT_EQ(MacroOf(*product, 1).Current, 0.0);
  EXPECT_EQ(MacroOf(*product, 2).Current, 0.9);
  product->Uninitialize();
}

}  // namespace
