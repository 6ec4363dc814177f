// resource_extent.h - how far a pointer into a loaded resource may be
// read: the dialog manager bounds a template given by pointer with it.
#pragma once

#include <cstddef>

namespace qv::kernel {

// The bytes from p to the end of the resource of an attached module that
// holds p (one found with FindResource), 0 if none holds it.
size_t resource_extent(const void *p);

}  // namespace qv::kernel
