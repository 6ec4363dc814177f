// bar_text.cpp - the percentage text: the value in decimal, a leading "-"
// when negative, no leading zeros or spaces, then " %", in a fixed buffer.
#include "bar.h"

namespace qv::bar {

void FormatPercent(int16_t p, char text[kPercentTextSize]) {
    char digits[5];
    int count = 0;
    int32_t v = p;
    const bool negative = v < 0;
    if (negative) {
        v = -v;
    }
    do {
        digits[count++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);

    int n = 0;
    if (negative) {
        text[n++] = '-';
    }
    while (count > 0) {
        text[n++] = digits[--count];
    }
    for (const char *s = kPercentSuffix; *s != '\0'; ++s) {
        text[n++] = *s;
    }
    text[n] = '\0';
}

}  // namespace qv::bar
