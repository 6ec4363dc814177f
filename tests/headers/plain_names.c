/* plain_names.c - the addresses of some exported functions under their own
 * capital names, for prefixed_names_test.cpp to compare with the prefixed
 * declarations of the same functions. */
#include <qv/qvcalc.h>
#include <qv/qvdate.h>

#include "plain_names.h"

const void *plain_log(void) { return (const void *)&LOG; }
const void *plain_e(void) { return (const void *)&E; }
const void *plain_date_jd(void) { return (const void *)&DATE_JD; }
const void *plain_makejds(void) { return (const void *)&MAKEJDS; }
