// guarded_text.h - short strings whose record ends right before an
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

// One accessible page before an inaccessible one; a record is placed at
// the end of the accessible page. One guard serves many placements, so
// exhaustive loops map it once.
class GuardPage {
public:
    GuardPage() {
        page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        void *p = mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            std::abort();
        base_ = static_cast<unsigned char *>(p);
        mprotect(base_ + page_, page_, PROT_NONE);
    }
    GuardPage(const GuardPage &) = delete;
    GuardPage &operator=(const GuardPage &) = delete;
    ~GuardPage() { munmap(base_, 2 * page_); }

    // `room` accessible bytes of the record: the length byte and room - 1
    // characters; the text must fit. Every other byte of the page is a
    // digit, so a scan that strays before or past the text would see one.
    qv_short_string *place(std::string_view text, size_t room) {
        std::memset(base_, '7', page_);
        unsigned char *rec = base_ + page_ - room;
        rec[0] = static_cast<unsigned char>(text.size());
        std::memcpy(rec + 1, text.data(), text.size());
        return reinterpret_cast<qv_short_string *>(rec);
    }

private:
    size_t page_;
    unsigned char *base_;
};

// A single guarded record.
class GuardedText {
public:
    GuardedText(std::string_view text, size_t room) : record_(guard_.place(text, room)) {}
    qv_short_string *get() { return record_; }

private:
    GuardPage guard_;
    qv_short_string *record_;
};

#endif
