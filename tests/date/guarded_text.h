// guarded_text.h - a short string whose record ends right before an
// inaccessible page, so that reading or writing past the allowed bytes
// faults at once instead of passing unnoticed.
#ifndef QV_TESTS_DATE_GUARDED_TEXT_H
#define QV_TESTS_DATE_GUARDED_TEXT_H

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "qv/qvtypes.h"

class guarded_text {
public:
    // `room` accessible bytes of the record: the length byte and room - 1
    // characters; the text must fit.
    guarded_text(std::string_view text, size_t room)
    {
        page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        void *p = mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            std::abort();
        base_ = static_cast<unsigned char *>(p);
        mprotect(base_ + page_, page_, PROT_NONE);
        unsigned char *rec = base_ + page_ - room;
        rec[0] = static_cast<unsigned char>(text.size());
        std::memcpy(rec + 1, text.data(), text.size());
        std::memset(rec + 1 + text.size(), '7', room - 1 - text.size());  // digits past the length
        record_ = reinterpret_cast<qv_short_string *>(rec);
    }
    guarded_text(const guarded_text &) = delete;
    guarded_text &operator=(const guarded_text &) = delete;
    ~guarded_text() { munmap(base_, 2 * page_); }

    qv_short_string *get() { return record_; }

private:
    size_t page_;
    unsigned char *base_;
    qv_short_string *record_;
};

#endif
