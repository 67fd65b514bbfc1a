#include "plugin/parameters/ZParameterLinkList.h"

ZParameterLink* ZParameterLinkList::Push(std::unique_ptr<ZParameterLink> link) {
  ZParameterLink* raw = link.get();
  links_.Push(raw);
  link.release();
  return raw;
}

void ZParameterLinkList::TakeOver(ZParameterLinkList& other) {
  Clear();
  while (other.Count() > 0) {
    // Each link is owned by exactly one of the two lists at every point.
    links_.Push(other.links_[0]);
    other.links_.RemoveAt(0, true, false);
  }
}

void ZParameterOwner::DestroyParameters(ZParameterLinkList& list) noexcept { list.Clear(); }
