// dialog_fuzz - the dialog template reader on arbitrary bytes. The bytes
// sit in a heap block of exactly their size, so that any read past the end
// is caught; every field that the reader hands back must lie inside the
// bytes, strings must stop before their zero byte, a failed part must leave
// its out arguments as they were, and reading the header and controls one
// by one must agree with reading the whole template.
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/src/user/dialog_template.h"

using namespace qv::dialog;

namespace {

const uint8_t *g_begin = nullptr;
const uint8_t *g_end = nullptr;

void check_inside(std::string_view s) {
    if (s.empty()) return;
    const auto *p = reinterpret_cast<const uint8_t *>(s.data());
    // A predefined class name is the reader's own text, not the template's.
    if (p < g_begin || p >= g_end) return;
    QV_FUZZ_CHECK(p + s.size() < g_end);  // its zero byte follows inside
    QV_FUZZ_CHECK(p[s.size()] == 0);
    QV_FUZZ_CHECK(std::memchr(p, 0, s.size()) == nullptr);
}

void check_name(const Name &n) {
    if (n.is_ordinal) QV_FUZZ_CHECK(n.text.empty());
    else check_inside(n.text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::unique_ptr<uint8_t[]> block(new uint8_t[size ? size : 1]);
    if (size) std::memcpy(block.get(), data, size);
    const std::span<const uint8_t> bytes(block.get(), size);
    g_begin = block.get();
    g_end = block.get() + size;

    static Template t;
    std::size_t failed_at = 0xDEAD;
    const Status whole = Parse(bytes, &t, &failed_at);
    QV_FUZZ_CHECK(StatusText(whole) != nullptr);

    // The same, part by part.
    Header h;
    std::size_t end = 0xBEEF;
    const Status hs = ParseHeader(bytes, &h, &end);
    if (hs != Status::kOk) {
        QV_FUZZ_CHECK(end == 0xBEEF);
        QV_FUZZ_CHECK(whole == hs && failed_at == 0);
        return 0;
    }
    QV_FUZZ_CHECK(end <= size);
    check_name(h.menu);
    check_inside(h.class_name);
    check_inside(h.caption);
    check_inside(h.face);
    QV_FUZZ_CHECK(h.has_font == ((h.style & kDsSetFont) != 0));
    QV_FUZZ_CHECK(h.count == t.header.count && h.style == t.header.style);

    std::size_t offset = end;
    for (unsigned i = 0; i < h.count; ++i) {
        Control c;
        std::size_t cend = 0xBEEF;
        const Status cs = ParseControl(bytes, offset, &c, &cend);
        if (cs != Status::kOk) {
            QV_FUZZ_CHECK(cend == 0xBEEF);
            QV_FUZZ_CHECK(whole == cs && failed_at == offset);
            return 0;
        }
        QV_FUZZ_CHECK(cend > offset && cend <= size);
        check_inside(c.class_name);
        check_name(c.text);
        if (c.class_code != 0) {
            QV_FUZZ_CHECK(c.class_code >= 0x80 && c.class_code <= 0x85);
            QV_FUZZ_CHECK(c.class_name == PredefinedClassName(c.class_code));
        }
        if (!c.data.empty()) {
            QV_FUZZ_CHECK(c.data.data() >= g_begin && c.data.data() + c.data.size() <= g_end);
        }
        const Control &w = t.controls[i];
        QV_FUZZ_CHECK(w.x == c.x && w.y == c.y && w.cx == c.cx && w.cy == c.cy && w.id == c.id &&
                      w.style == c.style && w.class_code == c.class_code && w.class_name == c.class_name &&
                      w.data.size() == c.data.size());
        offset = cend;
    }
    QV_FUZZ_CHECK(whole == Status::kOk);
    QV_FUZZ_CHECK(t.end == offset);

    // Any offset, even past the end, is answered without reading outside.
    Control c;
    std::size_t cend = 0;
    (void)ParseControl(bytes, size ? data[0] % (size + 2) : 0, &c, &cend);
    return 0;
}
