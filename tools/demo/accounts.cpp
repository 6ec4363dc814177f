// accounts.cpp - one record to one row. The date in database form becomes
// the user's date text through DBTOPASDATUM and, read back with GETDATUM,
// its day number through DATE_JD; the amounts go through POWER and LOG of
// the math library, with the error flag tested after LOG and cleared, and
// the host's own arithmetic uses the 48-bit real primitives.
#include "tools/demo/accounts.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "math/real48/real48.h"
#include "tools/demo/record.h"

namespace qv::demo {

namespace r48 = qv::real48;

bool read_records(const char *path, std::vector<unsigned char> *bytes, char *error,
                  std::size_t size) {
    FILE *f = std::fopen(path, "rb");
    if (f == nullptr) {
        std::snprintf(error, size, "cannot open %s: %s", path, std::strerror(errno));
        return false;
    }
    unsigned char buf[4096];
    std::size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) bytes->insert(bytes->end(), buf, buf + got);
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        std::snprintf(error, size, "cannot read %s", path);
        return false;
    }
    if (bytes->size() % kRecordSize != 0) {
        std::snprintf(error, size, "%s: %zu bytes is not a whole number of %zu-byte records", path,
                      bytes->size(), kRecordSize);
        return false;
    }
    return true;
}

Row compute_row(const Libraries &libs, const unsigned char *rec, int32_t as_of_jd) {
    const DateLibrary &date = libs.date;
    const CalcLibrary &calc = libs.calc;
    Row row;
    std::memcpy(row.name, rec + kNameAt, kNameSize);
    for (int i = static_cast<int>(kNameSize) - 1; i >= 0 && row.name[i] == ' '; --i) row.name[i] = '\0';

    qv_short_string text{};
    text.len = static_cast<uint8_t>(kDateSize);
    std::memcpy(text.text, rec + kDateAt, kDateSize);
    date.dbtopasdatum(&text);
    std::size_t n = text.len < sizeof row.opened - 1 ? text.len : sizeof row.opened - 1;
    std::memcpy(row.opened, text.text, n);
    int16_t d = 0, m = 0, y = 0;
    if (date.getdatum(&text, &d, &m, &y)) row.days_held = as_of_jd - date.date_jd(d, m, y);

    qv_real48 principal, rate;
    std::memcpy(principal.b, rec + kPrincipalAt, 6);
    std::memcpy(rate.b, rec + kRateAt, 6);
    row.years = rec[kYearsAt] | rec[kYearsAt + 1] << 8;
    row.principal = r48::to_double(principal);
    row.rate = r48::to_double(rate);

    qv_real48 factor = r48::add(r48::kOne, r48::div(rate, r48::kHundred));
    qv_real48 growth = calc.power(factor, r48::from_int(row.years));
    row.value = r48::to_double(r48::mul(principal, growth));

    qv_real48 log_factor = calc.log(factor);
    row.doubles = !r48::is_zero(log_factor);
    if (row.doubles) row.doubling = r48::to_double(r48::div(calc.log(r48::kTwo), log_factor));

    qv_real48 lg = calc.log(principal);
    row.log_error = calc.laufzeitfehler() != 0;
    if (row.log_error) calc.setlaufzeitfehler(0);
    else row.log10 = r48::to_double(lg);
    return row;
}

}  // namespace qv::demo
