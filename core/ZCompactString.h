#pragma once
// ZCompactString: the 16-byte form of ZString for names and keys held by the thousand (parameter
// names, value keys): up to 3 units inline, else a constant or a shared block.

#include "core/ZStringForm.h"

class ZCompactString : public detail::ZStringForm<3> {
 public:
  using ZStringForm::ZStringForm;
};

static_assert(sizeof(ZCompactString) == 16);
