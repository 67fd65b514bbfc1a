#include "plugin/parameters/ZParameterLinkList.h"

ZParameterLink* ZParameterLinkList::Push(std::unique_ptr<ZParameterLink> link) {
  ZParameterLink* raw = link.get();
  links_.Push(raw);
  link.release();
  return raw;
}

void ZParameterOwner::DestroyParameters(ZParameterLinkList& list) noexcept { list.Clear(); }
