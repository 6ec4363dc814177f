// profile_path.h - where the user's profile file lives.
#ifndef QV_KERNEL_PROFILE_PATH_H
#define QV_KERNEL_PROFILE_PATH_H

#include <string>

namespace qv::kernel {

// $QV_PROFILE if set and not empty; else $XDG_CONFIG_HOME/qv/win.ini if
// that variable is an absolute path; else HOME/.config/qv/win.ini, HOME
// being $HOME if it is an absolute path, else the user's home folder from
// the user database. "" when none of these can be formed. Relative values
// are ignored, so the current folder never decides which file is read.
std::string profile_path();

}  // namespace qv::kernel

#endif
