// flag.h - the library-wide error flag of QVCALC.
//
// One byte, 0 at load. The functions only ever set it (a single relaxed
// store of 1); SETLAUFZEITFEHLER stores 0 or 1 and LAUFZEITFEHLER loads it
// once. No read-modify-write: callers on several threads at once see some
// order of whole stores, and one caller's clear also erases failures that
// another has not yet collected.
#ifndef QV_MATH_FLAG_H
#define QV_MATH_FLAG_H

namespace qv::calc {

// Marks a domain error. Never clears, never reads.
void set_error_flag();

}  // namespace qv::calc

#endif
