// objects.h - the drawing object registry (pens, brushes, fonts, and the
// stock objects), used under the registry lock.
//
// A device context keeps a copy of each object it has selected, so that
// drawing never looks at an object that was deleted while selected.
#pragma once

#include "gdi/command.h"

namespace qvp {

// The object that `handle` names, or nullptr. Caller holds the lock.
const GdiObject *gdi_find(HGDIOBJ handle);
// The handle of stock object `index`, 0 for none. Caller holds the lock.
HGDIOBJ gdi_stock(int index);

}  // namespace qvp
