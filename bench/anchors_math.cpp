// anchors_math.cpp - the floating-point anchors, each one call.
#include "bench/anchors.h"

#include <cmath>

namespace qv::bench::anchor {

double add_d(double x, double y) { return x + y; }
double sub_d(double x, double y) { return x - y; }
double mul_d(double x, double y) { return x * y; }
double div_d(double x, double y) { return x / y; }
// On x86-64 no instruction adds, subtracts, multiplies or divides __float128 values, so the
// compiler calls a libgcc routine for each of these four, and the time measured holds that inner
// call too.
__float128 add_q(__float128 x, __float128 y) { return x + y; }
__float128 sub_q(__float128 x, __float128 y) { return x - y; }
__float128 mul_q(__float128 x, __float128 y) { return x * y; }
__float128 div_q(__float128 x, __float128 y) { return x / y; }

double exp_d(double x) { return std::exp(x); }
double log_d(double x) { return std::log(x); }
double sin_d(double x) { return std::sin(x); }
double cos_d(double x) { return std::cos(x); }
double atan_d(double x) { return std::atan(x); }
double sqrt_d(double x) { return std::sqrt(x); }
double pow_d(double x, double y) { return std::pow(x, y); }
double sinh_d(double x) { return std::sinh(x); }
double tanh_d(double x) { return std::tanh(x); }
double tan_d(double x) { return std::tan(x); }
double asin_d(double x) { return std::asin(x); }
double log10_d(double x) { return std::log10(x); }
double cosh_d(double x) { return std::cosh(x); }
double acos_d(double x) { return std::acos(x); }
double atanh_d(double x) { return std::atanh(x); }
// tan(0) is 0, so an argument of 0 gives an infinity.
double cot_d(double x) { return 1.0 / std::tan(x); }
// Subtracting from pi/2 keeps the result continuous through 0, where atan(1/x) would jump: 0 gives
// pi/2, 1 gives about 0.785 and -1 about 2.356.
double arccot_d(double x) { return 1.5707963267948966 - std::atan(x); }

}  // namespace qv::bench::anchor
