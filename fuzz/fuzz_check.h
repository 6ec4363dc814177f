// fuzz_check.h - what the fuzz targets share: a check that reports the
// broken invariant and aborts (so libFuzzer keeps the input), and a reader
// that takes fixed-width values off the front of the input.
#ifndef QV_FUZZ_FUZZ_CHECK_H
#define QV_FUZZ_FUZZ_CHECK_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define QV_FUZZ_CHECK(cond)                                                                   \
    do {                                                                                      \
        if (!(cond)) {                                                                        \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                     \
        }                                                                                     \
    } while (0)

namespace qv::fuzz {

// Takes values off the front of the fuzzer's input; past its end every
// value reads as zero bytes.
class Input {
public:
    Input(const uint8_t *data, size_t size) : data_(data), size_(size) {}

    template <typename T>
    T take() {
        T v{};
        unsigned char raw[sizeof(T)] = {};
        for (size_t i = 0; i < sizeof(T) && pos_ < size_; ++i) raw[i] = data_[pos_++];
        std::memcpy(&v, raw, sizeof(T));
        return v;
    }
    uint8_t byte() { return take<uint8_t>(); }
    size_t remaining() const { return size_ - pos_; }
    const uint8_t *rest() const { return data_ + pos_; }
    void skip(size_t n) { pos_ += n < remaining() ? n : remaining(); }
    bool empty() const { return pos_ >= size_; }

private:
    const uint8_t *data_;
    size_t size_;
    size_t pos_ = 0;
};

}  // namespace qv::fuzz

#endif
