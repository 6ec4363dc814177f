// profile_path.h - where the user's profile file lives.
#ifndef QV_KERNEL_PROFILE_PATH_H
#define QV_KERNEL_PROFILE_PATH_H

#include <string>

namespace qv::kernel {

// $QV_PROFILE if set and not empty, else $XDG_CONFIG_HOME/qv/win.ini, else
// $HOME/.config/qv/win.ini; "" when none of these can be formed.
std::string profile_path();

}  // namespace qv::kernel

#endif
