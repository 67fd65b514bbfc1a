#include "widgets/values/ZStdIcons.h"

#include "widgets/values/ZEnumValue.h"

static_assert(ZStdIconValue::kCount == ZStdIcons::kCount);

int32_t ZStdIcons::FindByName(const ZString& name) { return ZStdIconValue::NameMap().Find(name); }
