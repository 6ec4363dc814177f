// records_fuzz - the record engine on any layout text, any records and any
// text, with the invariants its callers rely on: nothing ends the process;
// records that format read back from their text to bytes that format to
// the same text; what the text reader makes from any text formats without
// a bad record; records through columns and back are what the text gives.
//
// Input: a flags byte (bit 0 JSON Lines, bits 1-2 the policy of the
// hostile text, bits 3-5 the code page), then the layout text up to the
// first zero byte, then the bytes used both as records and as text.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "data/records/engine.h"
#include "data/records/records_api.h"
#include "fuzz/fuzz_check.h"

namespace qr = qv::records;

namespace {

const char *const kEncodings[] = {"windows-1252", "latin-1", "cp437", "cp1251", "utf-8", "cp852", "cp850", "cp1250"};

std::string format(const qv_layout &l, const qv_text_options &o, const uint8_t *recs, std::size_t count,
                   std::size_t *bad) {
    std::vector<char> buf(qr::line_bound(l, &o) * count + 1);
    std::size_t n = 0;
    *bad = 0;
    qv_data_status s = qr::format(l, o, recs, count, 1, buf.data(), buf.size(), &n, bad, nullptr);
    QV_FUZZ_CHECK(s == QV_DATA_OK || (o.on_error == QV_ON_ERROR_STOP && s == QV_DATA_RECORD));
    QV_FUZZ_CHECK(n <= buf.size());
    return std::string(buf.data(), n);
}

// Records from text, fed in two pieces.
std::vector<uint8_t> read(const qv_layout &l, const qv_text_options &o, const std::string &text, std::size_t cut,
                          std::size_t *bad, qv_data_status *status) {
    const std::size_t size = l.layout.record_size;
    qv_text_reader *r = qr::new_reader(l, o);
    std::vector<uint8_t> out, recs(8 * size);
    std::string window;
    *bad = 0;
    *status = QV_DATA_OK;
    for (int part = 0; part < 2 && *status == QV_DATA_OK; ++part) {
        window += part == 0 ? text.substr(0, cut) : text.substr(cut);
        for (;;) {
            std::size_t consumed = 0, written = 0, nbad = 0;
            qv_record_error e;
            *status = qr::read_text(r, window.data(), window.size(), part == 1, recs.data(), 8, &consumed, &written,
                                    &nbad, &e);
            QV_FUZZ_CHECK(consumed <= window.size() && written <= 8);
            out.insert(out.end(), recs.begin(), recs.begin() + static_cast<long>(written * size));
            *bad += nbad;
            window.erase(0, consumed);
            if (*status != QV_DATA_OK || written < 8) break;
        }
    }
    qr::free_reader(r);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const uint8_t flags = data[0];
    const uint8_t *rest = data + 1;
    const std::size_t rest_size = size - 1;
    const void *zero = std::memchr(rest, 0, rest_size);
    const std::size_t layout_len = zero ? static_cast<std::size_t>(static_cast<const uint8_t *>(zero) - rest) : rest_size;
    const std::string layout_text(reinterpret_cast<const char *>(rest), layout_len);
    const std::vector<uint8_t> bytes(rest + (zero ? layout_len + 1 : layout_len), rest + rest_size);

    qv_layout l;
    qr::LayoutError error;
    qv_layout_options lo{};
    lo.encoding = kEncodings[(flags >> 3) & 7];
    lo.date_format = "dd.MM.yyyy";
    if (qr::compile(layout_text, &lo, &l, &error) != QV_DATA_OK) return 0;
    const std::size_t rs = l.layout.record_size;
    if (rs > 4096) return 0;
    const std::size_t count = bytes.size() / rs;

    qv_text_options o = qr::text_options(nullptr);
    o.format = (flags & 1) ? QV_TEXT_JSONL : QV_TEXT_CSV;
    o.on_error = QV_ON_ERROR_SKIP;

    // Records to text and back: the text of what comes back is the same.
    std::size_t bad = 0;
    std::string text = format(l, o, bytes.data(), count, &bad);
    QV_FUZZ_CHECK(bad <= count);
    // The header's size first (QV_DATA_SPACE says it), then the header.
    std::size_t header_len = 0;
    char none[1];
    const qv_data_status hs = qr::header(l, o, none, 0, &header_len);
    QV_FUZZ_CHECK(hs == QV_DATA_OK || hs == QV_DATA_SPACE);
    std::vector<char> header(header_len + 1);
    QV_FUZZ_CHECK(qr::header(l, o, header.data(), header.size(), &header_len) == QV_DATA_OK);
    const std::string whole = std::string(header.data(), header_len) + text;
    std::size_t back_bad = 0;
    qv_data_status st;
    std::vector<uint8_t> back = read(l, o, whole, whole.size() / 2, &back_bad, &st);
    QV_FUZZ_CHECK(st == QV_DATA_OK && back_bad == 0);
    QV_FUZZ_CHECK(back.size() == (count - bad) * rs);
    std::size_t again_bad = 0;
    QV_FUZZ_CHECK(format(l, o, back.data(), back.size() / rs, &again_bad) == text && again_bad == 0);

    // Columns and back give the bytes that the text gave.
    if (!back.empty()) {
        const std::size_t rows = back.size() / rs, ncols = l.columns.size();
        std::vector<std::vector<uint64_t>> values(ncols, std::vector<uint64_t>(rows));
        std::vector<std::vector<uint8_t>> valid(ncols, std::vector<uint8_t>(rows));
        std::vector<std::vector<uint64_t>> offsets(ncols, std::vector<uint64_t>(rows + 1));
        std::vector<std::vector<char>> texts(ncols);
        std::vector<qv_column> cols(ncols);
        for (std::size_t c = 0; c < ncols; ++c) {
            cols[c].values = values[c].data();
            cols[c].valid = valid[c].data();
            if (l.columns[c].column == QV_COLUMN_TEXT) {
                texts[c].resize(rows * l.columns[c].text_bound + 1);
                cols[c].offsets = offsets[c].data();
                cols[c].bytes = texts[c].data();
                cols[c].bytes_capacity = texts[c].size();
            }
        }
        std::size_t got = 0, nbad = 0;
        QV_FUZZ_CHECK(qr::decode(l, back.data(), rows, QV_ON_ERROR_STOP, 1, cols.data(), &got, &nbad, nullptr) ==
                      QV_DATA_OK);
        QV_FUZZ_CHECK(got == rows && nbad == 0);
        std::vector<uint8_t> encoded(back.size());
        QV_FUZZ_CHECK(qr::encode(l, cols.data(), rows, encoded.data(), nullptr) == QV_DATA_OK);
        QV_FUZZ_CHECK(encoded == back);
    }

    // The bytes as hostile text: whatever records the reader makes format
    // without a bad one.
    qv_text_options h = o;
    h.on_error = static_cast<qv_on_error>(((flags >> 1) & 3) % 3);
    h.no_header = (flags >> 6) & 1;
    const std::string hostile(bytes.begin(), bytes.end());
    std::vector<uint8_t> made = read(l, h, hostile, hostile.size() / 3, &back_bad, &st);
    QV_FUZZ_CHECK(st == QV_DATA_OK || st == QV_DATA_RECORD);
    std::size_t made_bad = 0;
    format(l, o, made.data(), made.size() / rs, &made_bad);
    QV_FUZZ_CHECK(made_bad == 0);
    return 0;
}
