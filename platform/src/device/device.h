// device.h - the interface of the devices that drawing commands go to.
//
// A device consumes the command stream of a surface (gdi/command.h), one
// command at a time, under the registry lock.
#pragma once

#include "gdi/command.h"

namespace qvp {

class Device {
public:
    virtual ~Device() = default;
    virtual void run(const Command &command) = 0;
};

// The null device: takes every command and does nothing, for a window
// that draws nowhere.
class NullDevice final : public Device {
public:
    void run(const Command &) override {}
};

}  // namespace qvp
