// bar_dialog.h - the properties dialog template that the library carries
// as resource 100 (type RT_DIALOG); nothing in the library loads it.
#ifndef QV_PROGRESS_BAR_DIALOG_H
#define QV_PROGRESS_BAR_DIALOG_H

#include <array>
#include <cstddef>
#include <cstdint>

namespace qv::bar {

// The resource: the template's 253 bytes and three zero bytes.
inline constexpr std::size_t kDialogResourceSize = 256;
inline constexpr std::size_t kDialogTemplateSize = 253;
extern const std::array<uint8_t, kDialogResourceSize> kDialogTemplate;

}  // namespace qv::bar

#endif
