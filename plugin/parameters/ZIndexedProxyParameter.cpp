#include "plugin/parameters/ZIndexedProxyParameter.h"

void ZIndexedProxyParameter::Changed(double normalized) {
  source_.SetProcessingValue(index_, normalized);
  ZParameter::Changed(normalized);
}

bool ZIndexedProxyParameter::SetNormalized(double normalized) {
  const bool changed = source_.SetValue(index_, normalized);
  if (changed) PostChanged(normalized);
  return changed;
}
