// make_demo_data.cpp - writes the demo's data set (data/accounts.dat): a
// dozen savings accounts as fixed-length records (record.h), the amounts
// and rates encoded as 48-bit reals by the real component's from_double.
//   qv-demo-data OUTPUT
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "math/real48/real48.h"
#include "tools/demo/record.h"

namespace {

struct Account {
    const char *opened;  // yyyymmdd
    double principal;
    double rate;  // percent a year
    uint16_t years;
    const char *name;
};

// One overdrawn account (its logarithm is a domain error), one without
// interest (it never doubles), and the first and last days of the
// calendar's range.
const Account kAccounts[] = {
    {"19950305", 10000.00, 4.50, 10, "Anders"},
    {"20000101", 2500.00, 3.25, 20, "Berg"},
    {"19821115", 150000.00, 6.00, 30, "Classen"},
    {"20100630", 800.00, 1.75, 5, "Dahl"},
    {"19990228", -250.00, 12.00, 1, "Eriksen"},
    {"20200229", 50000.00, 0.00, 3, "Fischer"},
    {"15821015", 100.00, 1.00, 442, "Stiftung"},
    {"20231231", 12000.00, 5.50, 15, "Hansen"},
    {"23991231", 1.00, 3.00, 1, "Ilse"},
    {"19960229", 3300.00, 2.50, 25, "Jensen"},
    {"20050815", 0.50, 7.00, 50, "Keller"},
    {"19700101", 999999.00, 9.99, 40, "Lund"},
};

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: qv-demo-data OUTPUT\n");
        return 2;
    }
    FILE *f = std::fopen(argv[1], "wb");
    if (f == nullptr) {
        std::perror(argv[1]);
        return 2;
    }
    using namespace qv::demo;
    for (const Account &a : kAccounts) {
        unsigned char rec[kRecordSize];
        std::memset(rec, ' ', sizeof rec);
        std::memcpy(rec + kDateAt, a.opened, kDateSize);
        qv_real48 p = qv::real48::from_double(a.principal);
        qv_real48 r = qv::real48::from_double(a.rate);
        std::memcpy(rec + kPrincipalAt, p.b, 6);
        std::memcpy(rec + kRateAt, r.b, 6);
        rec[kYearsAt] = static_cast<unsigned char>(a.years & 0xFF);
        rec[kYearsAt + 1] = static_cast<unsigned char>(a.years >> 8);
        std::memcpy(rec + kNameAt, a.name, std::strlen(a.name));
        if (std::fwrite(rec, 1, sizeof rec, f) != sizeof rec) {
            std::perror(argv[1]);
            return 2;
        }
    }
    if (std::fclose(f) != 0) {
        std::perror(argv[1]);
        return 2;
    }
    return 0;
}
