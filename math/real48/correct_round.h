// correct_round.h - correct rounding of a function value computed in wider
// formats (Ziv's method) to the nearest 48-bit real.
//
// A stage computes y, a value of f(v) in its format within the stage's
// margin (choices.h) of the exact value, and puts it into the working form
// (a Wide, internal.h). y decides the result when y - margin and y + margin
// round to the same 48-bit real, that is when y's place within its last
// 48-bit place is farther than the margin from the midpoint; otherwise the
// next, wider stage is tried. The last stage always decides. The decided
// value is rounded and packed by round_pack, as every result is.
//
// Stages: double (inline, so that it calls the double function directly),
// long double, and __float128 (QV_REAL48_QUAD_STAGE) where long double is
// narrower and the compiler has it: x86-64, where long double is the x87
// extended format. Where long double is IEEE binary128 itself (aarch64) it
// is the last stage.
#ifndef QV_REAL48_CORRECT_ROUND_H
#define QV_REAL48_CORRECT_ROUND_H

#include <cfloat>
#include <cmath>
#include <limits>

#if LDBL_MANT_DIG < 113 && defined(__SIZEOF_FLOAT128__)
#define QV_REAL48_QUAD_STAGE 1
#include <quadmath.h>
#else
#define QV_REAL48_QUAD_STAGE 0
#endif

#include "math/real48/internal.h"

namespace qv::real48::detail {

static_assert(std::numeric_limits<double>::is_iec559 && DBL_MANT_DIG == 53,
              "the double stage expects IEEE binary64 doubles");
static_assert(LDBL_MANT_DIG == 64 || LDBL_MANT_DIG == 113,
              "the long double stage expects the x87 extended format (x86-64) "
              "or IEEE binary128 (aarch64)");
static_assert(QV_REAL48_QUAD_STAGE || LDBL_MANT_DIG >= 113,
              "the last stage must be at least IEEE binary128: __float128 is needed");

// A margin of `units` units of the last place of a format with `digits`
// significand bits, in the units of Wide::place (2^-103 of the leading
// bit's value).
constexpr uint64_t place_units(uint64_t units, int digits) { return units << (104 - digits); }

inline constexpr uint64_t kMarginDoublePlace = place_units(choices::kMarginDouble, DBL_MANT_DIG);
// The long double stage's margin; used only where a wider stage follows
// (x86-64, 64-bit significand), as the last stage always decides.
inline constexpr uint64_t kMarginLongPlace =
    place_units(choices::kMarginLong, LDBL_MANT_DIG < 104 ? LDBL_MANT_DIG : 104);

// Whether y decides the rounding: y - margin and y + margin round alike.
constexpr bool decides(const Wide &y, uint64_t margin) {
    uint64_t t = y.place + (uint64_t{1} << 63);  // distance above the midpoint below
    return t >= margin && t <= ~margin;
}

// The function in each format; the wider ones take glibc's long double
// function and libquadmath's (named f##l and f##q).
struct Kernel {
    double (*d)(double);
    long double (*l)(long double);
#if QV_REAL48_QUAD_STAGE
    __float128 (*q)(__float128);
#endif
};

#if QV_REAL48_QUAD_STAGE
#define QV_REAL48_KERNEL(double_stage, f) \
    ::qv::real48::detail::Kernel { double_stage, ::f##l, ::f##q }
#else
#define QV_REAL48_KERNEL(double_stage, f) \
    ::qv::real48::detail::Kernel { double_stage, ::f##l }
#endif

// Each correctly rounded function's kernel, defined in its own file; named
// here for the reference check's statistics.
extern const Kernel kSinKernel, kAtanKernel, kLnKernel, kExpKernel;

// A long double in the working form (its place exact for significands up
// to 104 bits).
Wide wide(long double y);
#if QV_REAL48_QUAD_STAGE
Wide wide(__float128 y);
#endif

// The stages after the double one, out of line: the deciding value, and in
// `stage` its number (2 or 3).
Wide wider(const Kernel &f, double v, int &stage);

// --- The double stage on the double's own bits ----------------------------
//
// A double's 13 bits below its top 40 are its place within the last place
// of a 48-bit real, in units of 2^-13 of it (0x1000 is the midpoint). The
// tests and the rounding below read them from the double's bits directly,
// which gives what decides() and round_pack() give for wide(y).

inline constexpr uint64_t kBelowMask = (uint64_t{1} << Format::kDoubleExtraBits) - 1;  // 0x1FFF
inline constexpr uint64_t kBelowHalf = uint64_t{1} << (Format::kDoubleExtraBits - 1);  // 0x1000

// Whether the double with bits b decides the rounding with the double
// stage's margin: its place lies at least kMarginDouble units from the
// midpoint (decides() with kMarginDoublePlace, which is that many units).
constexpr bool decides_bits(uint64_t b) {
    constexpr uint64_t m = choices::kMarginDouble;
    return ((b + kBelowHalf) & kBelowMask) - m <= kBelowMask - 2 * m;
}

// Whether the double with bits b lies within `window` units of a midpoint.
// A double within half a unit of its last place of an exact value (a
// correctly rounded product, quotient or reciprocal) tells that value's
// rounding unless it lies on the midpoint itself: window 0.
constexpr bool near_midpoint(uint64_t b, uint64_t window) {
    return (b & kBelowMask) - (kBelowHalf - window) <= 2 * window;
}

// round_pack(wide<k>(y).w) for the double with bits b: half a unit of the
// 40th bit added to the 52-bit fraction, a carry raising the exponent.
template <Known k = Known{}>
__attribute__((always_inline)) inline uint64_t pack_double(uint64_t b) {
    if constexpr (k.in_range) {
        // In range, the carry of the half unit runs from the fraction into
        // the double's exponent field, never into its sign.
        uint64_t r = b + kBelowHalf;
        uint64_t exp = ((r >> Format::kDoubleFractionBits) & 0x7FF) - Format::kDoubleBiasOffset;
        uint64_t sign = k.positive ? 0 : (b >> Format::kDoubleSignDistance) & Format::kSignMask;
        return ((r >> (Format::kDoubleExtraBits - Format::kFractionShift)) & Format::kFractionField) | exp | sign;
    }
    constexpr uint64_t kFraction = (uint64_t{1} << Format::kDoubleFractionBits) - 1;
    uint64_t c = (b & kFraction) + kBelowHalf;
    int exp = static_cast<int>((b >> Format::kDoubleFractionBits) & 0x7FF) +
              static_cast<int>(c >> Format::kDoubleFractionBits) - Format::kDoubleBiasOffset;
    if constexpr (!k.in_range) {
        if (static_cast<unsigned>(exp - Format::kMinExponent) >=
            static_cast<unsigned>(choices::kMaxExp - Format::kMinExponent + 1)) {
            if (exp < Format::kMinExponent)
                return choices::kUnderflowImage;
            return kOverflow;
        }
    }
    uint64_t sign = k.positive ? 0 : (b >> Format::kDoubleSignDistance) & Format::kSignMask;
    return ((c >> (Format::kDoubleExtraBits - Format::kFractionShift)) & Format::kFractionField) |
           static_cast<uint64_t>(exp) | sign;
}

// pack_double<Known{.in_range = true}>(b) for a double of either sign whose
// rounded exponent byte lies within 1..255: half a unit of the 40th bit
// added to all of its bits at once (a carry out of the fraction raises the
// exponent field), each field then masked into its place, so that the
// compiler sees an image (no error code) come out. Known `positive` skips
// the sign.
template <Known k = Known{}>
__attribute__((always_inline)) inline uint64_t pack_double_in_range(uint64_t b) {
    uint64_t c = b + kBelowHalf;
    uint64_t exp = ((c >> Format::kDoubleFractionBits) - Format::kDoubleBiasOffset) & Format::kExponentMask;
    uint64_t sign = k.positive ? 0 : (c >> Format::kDoubleSignDistance) & Format::kSignMask;
    return ((c >> (Format::kDoubleExtraBits - Format::kFractionShift)) & Format::kFractionField) | exp | sign;
}

// The correctly rounded f(v) as an image (or kOverflow). Known `positive`
// and `in_range` skip the sign and range handling of the result.
template <Known k = Known{}>
__attribute__((always_inline)) inline uint64_t correctly_rounded(const Kernel &f, double v) {
    uint64_t b = std::bit_cast<uint64_t>(f.d(v));
    if (!decides_bits(b)) [[unlikely]] {
        int stage;
        return round_pack<k>(wider(f, v, stage).w);
    }
    return pack_double<k>(b);
}

// The number of the stage that decides f(v): 1 double, 2 long double, 3
// __float128. For the reference check's statistics.
int ziv_stage(const Kernel &f, double v);

}  // namespace qv::real48::detail

#endif
