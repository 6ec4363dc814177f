// data_fuzz - the data library's decimal text and record arrays on any
// input, with the invariants its callers rely on: a decimal that reads as
// a value formats (shortest and fixed) to texts that read back, the
// shortest one as the same six bytes; any six bytes format to a shortest
// text that reads back as them unless they are a zero of another form;
// record arrays at any offset, stride and count either report the bounds
// or convert exactly what the single calls give.
//
// Input: a mode byte, a digits byte, six bytes of a real, three 16-bit
// numbers for offset, stride and count, then the text. The text lives in
// a heap block of exactly its length, so that reading past it is caught.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "data/decimal.h"
#include "data/real48_array.h"
#include "data/real48_number.h"
#include "fuzz/fuzz_check.h"

using namespace qv::fuzz;
namespace qd = qv::data;

namespace {

bool same(const qv_real48 &a, const qv_real48 &b) { return std::memcmp(a.b, b.b, 6) == 0; }

void check_shortest(const qv_real48 &x) {
    char text[QV_REAL48_SHORTEST_SIZE];
    std::size_t len = 0;
    const qv_data_status st = qd::format(x, QV_REAL48_SHORTEST, 0, text, sizeof text, &len);
    QV_FUZZ_CHECK(st == QV_DATA_OK || st == QV_DATA_ZERO_FORM);
    QV_FUZZ_CHECK(len < sizeof text && std::strlen(text) == len);
    qv_real48 back;
    QV_FUZZ_CHECK(qd::parse(text, len, &back) == QV_DATA_OK);
    if (st == QV_DATA_OK) QV_FUZZ_CHECK(same(back, x));
    else QV_FUZZ_CHECK(x.b[0] == 0 && back.b[0] == 0 && std::strcmp(text, "0") == 0);
}

void check_fixed(const qv_real48 &x, qv_real48_format_mode mode, int digits) {
    std::vector<char> buf(QV_REAL48_FORMAT_SIZE(digits));
    std::size_t len = 0;
    const qv_data_status st = qd::format(x, mode, digits, buf.data(), buf.size(), &len);
    QV_FUZZ_CHECK(st == QV_DATA_OK || st == QV_DATA_ZERO_FORM);
    QV_FUZZ_CHECK(len < buf.size() && std::strlen(buf.data()) == len);
    qv_real48 back;
    const qv_data_status pst = qd::parse(buf.data(), len, &back);
    QV_FUZZ_CHECK(pst == QV_DATA_OK || pst == QV_DATA_UNDERFLOW || pst == QV_DATA_RANGE);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Input in(data, size);
    const uint8_t mode = in.byte();
    const int digits = in.byte() % (QV_REAL48_MAX_DIGITS + 1);
    qv_real48 x;
    for (auto &b : x.b) b = in.byte();
    const std::size_t offset = in.take<uint16_t>(), stride = in.take<uint16_t>(), count = in.take<uint16_t>() % 512;

    // Six bytes of any kind.
    check_shortest(x);
    check_fixed(x, QV_REAL48_SIGNIFICANT, digits == 0 ? 1 : digits);
    check_fixed(x, QV_REAL48_DECIMALS, digits);

    // The text as a decimal.
    const std::size_t len = in.remaining();
    std::unique_ptr<char[]> text(new char[len == 0 ? 1 : len]);
    std::memcpy(text.get(), in.rest(), len);
    qv_real48 r;
    const qv_data_status st = qd::parse(text.get(), len, &r);
    QV_FUZZ_CHECK(st == QV_DATA_OK || st == QV_DATA_UNDERFLOW || st == QV_DATA_ZERO_FORM || st == QV_DATA_RANGE ||
                  st == QV_DATA_SYNTAX);
    if (st == QV_DATA_OK || st == QV_DATA_UNDERFLOW || st == QV_DATA_ZERO_FORM) {
        if (st == QV_DATA_UNDERFLOW) QV_FUZZ_CHECK(std::memcmp(r.b, "\0\0\0\0\0\0", 6) == 0);
        if (st == QV_DATA_ZERO_FORM) QV_FUZZ_CHECK(std::memcmp(r.b, "\0\0\0\0\0\x80", 6) == 0);  // "-0"
        check_shortest(r);
        if (mode & 1) check_fixed(r, (mode & 2) ? QV_REAL48_DECIMALS : QV_REAL48_SIGNIFICANT, digits == 0 ? 1 : digits);
    }

    // The input's bytes as records, on every kernel, against the single calls.
    const unsigned char *bytes = data;
    std::vector<double> out(count + 1), expect(count + 1);
    std::size_t first0 = 0;
    const qv_data_status s0 = qd::decode_array(qd::Path::scalar, bytes, size, offset, stride, count, expect.data(), &first0);
    for (qd::Path p : {qd::Path::avx2, qd::Path::avx512}) {
        if (!qd::path_available(p)) continue;
        std::size_t first = 0;
        QV_FUZZ_CHECK(qd::decode_array(p, bytes, size, offset, stride, count, out.data(), &first) == s0);
        QV_FUZZ_CHECK(first == first0);
        if (s0 != QV_DATA_BOUNDS) QV_FUZZ_CHECK(std::memcmp(out.data(), expect.data(), count * sizeof(double)) == 0);
    }
    if (s0 != QV_DATA_BOUNDS)
        for (std::size_t i = 0; i < count; ++i) {
            qv_real48 v;
            std::memcpy(v.b, bytes + offset + i * stride, 6);
            double d;
            qd::to_double(v, &d);
            QV_FUZZ_CHECK(std::memcmp(&d, &expect[i], sizeof d) == 0);
        }
    return 0;
}
