// startup.h - kernel-internal parts of the common start-up.
#ifndef QV_KERNEL_STARTUP_H
#define QV_KERNEL_STARTUP_H

#include <qv/qvplatform.h>

namespace qv::kernel {

// Frees the local heap that LocalInit made for the instance.
void release_local_heap(HINSTANCE instance);

}  // namespace qv::kernel

#endif
