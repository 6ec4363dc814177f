// accounts.h - the demo's work: the data set's records turned into report
// rows by the date and math libraries.
#ifndef QV_TOOLS_DEMO_ACCOUNTS_H
#define QV_TOOLS_DEMO_ACCOUNTS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/demo/libraries.h"

namespace qv::demo {

struct Row {
    char name[11] = {};
    char opened[12] = {};   // date opened in the user's text (DBTOPASDATUM)
    int32_t days_held = 0;  // from opening to the as-of date
    double principal = 0;
    double rate = 0;  // percent a year
    int years = 0;
    double value = 0;        // principal * (1 + rate/100) ^ years
    bool doubles = false;    // false for a rate of 0
    double doubling = 0;     // years to double: log 2 / log(1 + rate/100)
    bool log_error = false;  // LOG of the principal set the error flag
    double log10 = 0;
};

// Reads the whole file of 32-byte records (record.h); false with a message
// in error when it cannot be read or holds a partial record.
bool read_records(const char *path, std::vector<unsigned char> *bytes, char *error,
                  std::size_t size);

// The row of record i. as_of_jd is the day number that the days held count
// up to.
Row compute_row(const Libraries &libs, const unsigned char *record, int32_t as_of_jd);

}  // namespace qv::demo

#endif
