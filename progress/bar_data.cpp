// bar_data.cpp - the texts that the control library keeps in its data.
#include "bar.h"

namespace qv::bar {

const char kClassName[] = QVBAR_CLASS;
const char kPercentSuffix[] = " %";

}  // namespace qv::bar
