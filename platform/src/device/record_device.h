// record_device.h - the recording device: every command as one text line
// ("GetDC", "SelectObject BLACK_PEN", "LineTo 75 4", "DrawText ..."), kept
// until cleared.
#pragma once

#include <string>

#include "device/device.h"

namespace qvp {

class RecordDevice final : public Device {
public:
    const std::string &text() const { return lines_; }
    void clear() { lines_.clear(); }
    void run(const Command &command) override;

private:
    void line(const std::string &text);
    std::string lines_;
};

// The text in double quotes, with \" \\ and \xHH for bytes outside
// 0x20..0x7E.
std::string record_quote(const char *text, int length);

}  // namespace qvp
