#pragma once
// ZShortString: the 56-byte form of ZString for records that exist in large numbers (values,
// document keys): up to 23 units inline, else a constant or a shared block.

#include "core/ZStringForm.h"

class ZShortString : public detail::ZStringForm<23> {
 public:
  using ZStringForm::ZStringForm;
};

static_assert(sizeof(ZShortString) == 56);
