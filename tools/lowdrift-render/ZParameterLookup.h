#pragma once
// Finding a plug-in parameter by the name a user typed.

#include <string>
#include <vector>

#include "tools/lowdrift-render/ZVST3Effect.h"

// The parameter titled name: the exact title, else the one title equal to it ignoring case.
// Throws ZException naming the closest titles when there is none.
const ZVST3Parameter& ZFindParameter(const std::vector<ZVST3Parameter>& parameters,
                                     const std::string& name);
