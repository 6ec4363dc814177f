// record_device.h - the recording device: every call as one text line.
#pragma once

#include <string>

#include "device/device.h"

namespace qvp {

class RecordDevice final : public Device {
public:
    const std::string &text() const { return lines_; }
    void clear() { lines_.clear(); }

    void dc_event(const char *event) override;
    void save_dc() override;
    void restore_dc(int16_t saved) override;
    void select_object(const GdiObject *object) override;
    void set_bk_mode(int16_t mode) override;
    void set_text_color(COLORREF color) override;
    void move_to(int16_t x, int16_t y) override;
    void line_to(const DcState &state, POINT from, POINT to) override;
    void rectangle(const DcState &state, RECT rect) override;
    void fill_rect(const DcState &state, RECT rect, const GdiObject &brush) override;
    void draw_text(const DcState &state, const char *text, int length, int16_t count, RECT rect,
                   UINT format) override;

private:
    void line(const std::string &text);
    std::string lines_;
};

// The text in double quotes, with \" \\ and \xHH for bytes outside
// 0x20..0x7E.
std::string record_quote(const char *text, int length);

}  // namespace qvp
