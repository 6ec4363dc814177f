// dialog_template.cpp - a bounds-checked reader of the 16-bit dialog
// template format: a cursor over the bytes that refuses every read that
// would pass their end.
#include "platform/src/user/dialog_template.h"

namespace qv::dialog {
namespace {

// Reads fields in sequence and keeps the first failure: once status_ is not kOk, each read returns
// zero or empty and moves nothing. The parsers below rely on this to read a whole record in a row
// and test ok() once at its end. The views and spans returned by String and Bytes point into the
// caller's bytes, which must outlive them.
class Cursor {
public:
    Cursor(std::span<const uint8_t> bytes, std::size_t pos) : bytes_(bytes), pos_(pos) {}

    std::size_t pos() const { return pos_; }
    Status status() const { return status_; }
    bool ok() const { return status_ == Status::kOk; }

    uint8_t Byte() {
        if (!Need(1)) {
            return 0;
        }
        return bytes_[pos_++];
    }
    uint16_t Word() {
        if (!Need(2)) {
            return 0;
        }
        // Low byte first: the bytes 34 12 read as 0x1234.
        const auto v = static_cast<uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    int16_t Short() { return static_cast<int16_t>(Word()); }
    uint32_t Dword() {
        // Two statements fix the order of the reads, which a single expression would leave open.
        // If only the low word is there, the value is half read and status() has to be checked.
        const uint32_t low = Word();
        const uint32_t high = Word();
        return low | (high << 16);
    }
    // A zero-terminated string; the view excludes the zero.
    std::string_view String() {
        if (!ok()) {
            return {};
        }
        // A zero at pos_ gives an empty string and moves on by one; with no zero before the end,
        // pos_ stays put.
        for (std::size_t i = pos_; i < bytes_.size(); ++i) {
            if (bytes_[i] == 0) {
                const std::string_view s(reinterpret_cast<const char *>(bytes_.data()) + pos_, i - pos_);
                pos_ = i + 1;
                return s;
            }
        }
        status_ = Status::kUnterminated;
        return {};
    }
    // A name field: 0xFF and an ordinal, or a string.
    Name NameField() {
        Name name;
        if (!ok()) {
            return name;
        }
        if (pos_ < bytes_.size() && bytes_[pos_] == kOrdinalMark) {
            ++pos_;
            name.is_ordinal = true;
            name.ordinal = Word();
            return name;
        }
        name.text = String();
        return name;
    }
    // Whether the next byte exists and is 0x80 or above (a class code).
    bool NextHasHighBit() const { return ok() && pos_ < bytes_.size() && (bytes_[pos_] & 0x80) != 0; }
    std::span<const uint8_t> Bytes(std::size_t count) {
        if (!Need(count)) {
            return {};
        }
        const auto s = bytes_.subspan(pos_, count);
        pos_ += count;
        return s;
    }
    void Fail(Status status) {
        // A later error must not hide the first one, which is where the data went wrong.
        if (ok()) {
            status_ = status;
        }
    }

private:
    bool Need(std::size_t count) {
        if (!ok()) {
            return false;
        }
        // The first test keeps the unsigned subtraction from wrapping when the caller's offset
        // lies past the end; comparing pos_ + count instead could overflow for a large count.
        if (pos_ > bytes_.size() || bytes_.size() - pos_ < count) {
            status_ = Status::kTruncated;
            return false;
        }
        return true;
    }

    std::span<const uint8_t> bytes_;
    std::size_t pos_;
    Status status_ = Status::kOk;
};

constexpr std::string_view kPredefined[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};

}  // namespace

const char *StatusText(Status status) {
    switch (status) {
    case Status::kOk:
        return "ok";
    case Status::kTruncated:
        return "truncated";
    case Status::kUnterminated:
        return "unterminated string";
    case Status::kBadClass:
        return "unknown predefined class";
    }
    return "unknown";
}

std::string_view PredefinedClassName(uint8_t code) {
    if (code >= 0x80 && code <= 0x85) {
        // The table is in code order: 0x80 is "Button", 0x85 is "ComboBox".
        return kPredefined[code - 0x80];
    }
    // ParseControl takes the empty view as the sign of an unknown code.
    return {};
}

Status ParseHeader(std::span<const uint8_t> bytes, Header *header, std::size_t *end) {
    Cursor c(bytes, 0);
    // Filled locally, so *header and *end stay untouched on failure.
    Header h;
    h.style = c.Dword();
    h.count = c.Byte();
    h.x = c.Short();
    h.y = c.Short();
    h.cx = c.Short();
    h.cy = c.Short();
    h.menu = c.NameField();
    h.class_name = c.String();
    h.caption = c.String();
    // The font fields are present only with this style bit; reading them without it would eat the
    // start of the first control.
    if ((h.style & kDsSetFont) != 0) {
        h.has_font = true;
        h.point_size = c.Word();
        h.face = c.String();
    }
    if (!c.ok()) {
        return c.status();
    }
    *header = h;
    *end = c.pos();
    return Status::kOk;
}

Status ParseControl(std::span<const uint8_t> bytes, std::size_t offset, Control *control,
                    std::size_t *end) {
    Cursor c(bytes, offset);
    Control k;
    k.x = c.Short();
    k.y = c.Short();
    k.cx = c.Short();
    k.cy = c.Short();
    k.id = c.Short();
    k.style = c.Dword();
    // One byte decides the form: with the high bit set it is a class code, otherwise the first
    // character of a class name or its closing zero.
    if (c.NextHasHighBit()) {
        k.class_code = c.Byte();
        k.class_name = PredefinedClassName(k.class_code);
        if (k.class_name.empty()) {
            // A code such as 0x86 ends here; the reads below then do nothing and the error is
            // returned after them.
            c.Fail(Status::kBadClass);
        }
    } else {
        k.class_name = c.String();
    }
    k.text = c.NameField();
    // The length byte is always there; zero means no data and yields an empty span.
    const uint8_t count = c.Byte();
    k.data = c.Bytes(count);
    if (!c.ok()) {
        return c.status();
    }
    *control = k;
    *end = c.pos();
    return Status::kOk;
}

// On failure *failed_at is the start of the record that failed, not the exact byte. The header and
// the controls read before it are already in *out by then, but out->end is not set.
Status Parse(std::span<const uint8_t> bytes, Template *out, std::size_t *failed_at) {
    std::size_t pos = 0;
    Status s = ParseHeader(bytes, &out->header, &pos);
    if (s != Status::kOk) {
        if (failed_at != nullptr) {
            *failed_at = 0;
        }
        return s;
    }
    // The count was read from one byte, so i stays below 255.
    for (unsigned i = 0; i < out->header.count; ++i) {
        std::size_t next = 0;
        s = ParseControl(bytes, pos, &out->controls[i], &next);
        if (s != Status::kOk) {
            if (failed_at != nullptr) {
                *failed_at = pos;
            }
            return s;
        }
        // Controls follow each other without padding; the end of one is the offset of the next.
        pos = next;
    }
    out->end = pos;
    return Status::kOk;
}

}  // namespace qv::dialog
