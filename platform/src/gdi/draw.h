// draw.h - drawing helpers for the windowing side, used under the
// registry lock.
#pragma once

#include "qv/qvplatform.h"

namespace qvp {

// Fills a rectangle of the context with a brush (the default erase).
void dc_fill_rect(HDC hdc, RECT rect, HBRUSH brush);

}  // namespace qvp
