#include "core/ZEditSection.h"

bool ZEditSection::Lock(bool wait, bool exclusive, bool spin) {
  if (!section_.Lock(wait, true, spin)) return false;
  if (!exclusive || edits_.Lock(wait, true, spin)) return true;
  section_.Unlock(true);
  return false;
}

void ZEditSection::Unlock(bool exclusive) {
  if (exclusive) edits_.Unlock(true);
  section_.Unlock(true);
}
