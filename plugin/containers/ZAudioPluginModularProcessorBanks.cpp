// A modular module's banks: several whole settings of its plug-in, switched by "Bank".

#include <algorithm>

#include "core/ZException.h"
#include "plugin/containers/ZAudioPluginModularProcessor.h"
#include "values/ZValue.h"

void ZAudioPluginModular::Processor::SyncBanks(bool truncate) {
  ZIntValue& range = Bank.GetValue();
  range.SetRange(0, BankCount < 3 ? 1 : BankCount - 1);
  CurrentBank = std::clamp(CurrentBank, 0, std::max(BankCount - 1, 0));
  while (static_cast<int32_t>(Banks.size()) < BankCount)
    Banks.push_back(std::make_unique<ZXMLItem>(ZString("Bank")));
  if (truncate && static_cast<int32_t>(Banks.size()) > BankCount)
    Banks.resize(static_cast<size_t>(std::max(BankCount, 0)));
}

void ZAudioPluginModular::Processor::OnBankParameterChanged(ZParameterEvent*) {
  SyncBanks(false);
  if (BankCount < 2) return;
  const int32_t chosen = Bank.GetValue().Get();
  if (chosen == CurrentBank) return;
  CurrentBank = chosen;
  // A load waits for the module's locks and allocates: never inside a block (automation).
  if (ZAudioPluginModuleHost::InsideRackBlock()) {
    BankPending.store(true, std::memory_order_relaxed);
    return;
  }
  try {
    LoadCurrentBank();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString("ZAudioPluginModular::Processor::LoadCurrentBank"));
  }
}

void ZAudioPluginModular::Processor::LoadCurrentBank() {
  SyncBanks(false);
  ZStoreContext loading{0, Banks[static_cast<size_t>(CurrentBank)].get()};
  Plugin->StoreLock(loading, false, true);
  if (BankUpdateMP.IsEmpty()) return;
  ZAudioPlugin* target = Container;
  for (int32_t level = 0; level < BankUpdateLevel && target->Parent != nullptr; ++level)
    target = target->Parent;
  const int32_t count = static_cast<int32_t>(target->MultiParameterList.size());
  for (const int32_t number : ParseIntList(BankUpdateMP, u',', 0)) {
    if (number < 1 || number > count) continue;
    ZPluginModulationPart& multiParameter = *target->MultiParameterList[number - 1];
    if (!multiParameter.ControlsMultiParameters()) multiParameter.PropagateValue();
  }
}

std::vector<int32_t> ZAudioPluginModular::Processor::ParseIntList(const ZString& text,
                                                                   char16_t separator,
                                                                   int32_t missing) {
  std::vector<int32_t> list;
  const int32_t length = text.Length();
  int32_t i = 0;
  while (i < length) {
    if (text[i] == separator) {
      list.push_back(missing);
      ++i;
      continue;
    }
    int32_t end = i;
    while (end < length && text[end] != separator) ++end;
    list.push_back(static_cast<int32_t>(detail::ReadLeadingInteger(text.Mid(i, end - i))));
    i = end + 1;
  }
  return list;
}
