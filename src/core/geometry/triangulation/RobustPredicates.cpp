/*
 * Computes the signs of the orientation and in-circle determinants without rounding error, by
 * carrying each number as a list of doubles whose exact sum is the value. TwoSum, TwoDiff and
 * TwoProduct split one operation into a rounded result and its error; Diff, Sum, Scale and Mul
 * build lists from them, and SignOf reads the answer. The scheme relies on IEEE arithmetic without
 * overflow or underflow, and value-changing compiler options such as fast-math would break it.
 */
#include "core/geometry/triangulation/RobustPredicates.hpp"

#include <cmath>
#include <vector>

namespace QMX::Core {

namespace {

// A floating-point expansion: a sum of non-overlapping doubles, smallest magnitude first.
using Expansion = std::vector<double>;

// Afterwards x + y equals a + b exactly, whichever is larger. For 1 and 2^-60, x is 1 and y keeps
// the 2^-60 that rounding dropped.
void TwoSum(double a, double b, double& x, double& y)
{
    x = a + b;
    const double bv = x - a;
    const double av = x - bv;
    y = (a - av) + (b - bv);
}

void TwoDiff(double a, double b, double& x, double& y)
{
    x = a - b;
    const double bv = a - x;
    const double av = x + bv;
    y = (a - av) + (bv - b);
}

void TwoProduct(double a, double b, double& x, double& y)
{
    x = a * b;
    // fma rounds only once, so it returns exactly the part of the product that x lost.
    y = std::fma(a, b, -x);
}

Expansion Diff(double a, double b)
{
    double x, y;
    TwoDiff(a, b, x, y);
    if (y == 0) return {x};
    return {y, x};
}

// Sum of two expansions with zero elimination (linear merge, then a chain of two-sums).
Expansion Sum(const Expansion& e, const Expansion& f)
{
    Expansion merged;
    merged.reserve(e.size() + f.size());
    std::size_t i = 0, j = 0;
    while (i < e.size() && j < f.size())
        merged.push_back(std::fabs(e[i]) < std::fabs(f[j]) ? e[i++] : f[j++]);
    while (i < e.size())
        merged.push_back(e[i++]);
    while (j < f.size())
        merged.push_back(f[j++]);
    Expansion h;
    if (merged.empty()) return h;
    h.reserve(merged.size());
    double q = merged[0];
    for (std::size_t k = 1; k < merged.size(); ++k) {
        double qn, hh;
        TwoSum(q, merged[k], qn, hh);
        q = qn;
        if (hh != 0) h.push_back(hh);
    }
    // Keeps a zero result as {0.0}, so non-empty input never yields an empty list.
    if (q != 0 || h.empty()) h.push_back(q);
    return h;
}

// Each component adds a product and its error to the running sum q, so the result has at most
// twice as many components as e.
Expansion Scale(const Expansion& e, double b)
{
    Expansion h;
    if (e.empty() || b == 0) return {0.0};
    h.reserve(e.size() * 2);
    double q, hh;
    TwoProduct(e[0], b, q, hh);
    if (hh != 0) h.push_back(hh);
    for (std::size_t i = 1; i < e.size(); ++i) {
        double p1, p0;
        TwoProduct(e[i], b, p1, p0);
        double sum;
        TwoSum(q, p0, sum, hh);
        if (hh != 0) h.push_back(hh);
        TwoSum(p1, sum, q, hh);
        if (hh != 0) h.push_back(hh);
    }
    if (q != 0 || h.empty()) h.push_back(q);
    return h;
}

Expansion Mul(const Expansion& e, const Expansion& f)
{
    Expansion r{0.0};
    for (double fi : f)
        r = Sum(r, Scale(e, fi));
    return r;
}

Expansion Neg(Expansion e)
{
    for (double& v : e)
        v = -v;
    return e;
}

// The parts do not overlap, so the last non-zero one outweighs the rest together and carries the
// sign. Its size is only an approximation of the total.
double SignOf(const Expansion& e)
{
    for (auto it = e.rbegin(); it != e.rend(); ++it)
        if (*it != 0) return *it;
    return 0;
}

} // namespace

// Positive for a counter-clockwise turn: (0,0), (1,0), (0,1) gives 1.
double RobustPredicates::Orient2DExact(double ax, double ay, double bx, double by, double cx, double cy)
{
    const Expansion acx = Diff(ax, cx), acy = Diff(ay, cy), bcx = Diff(bx, cx), bcy = Diff(by, cy);
    return SignOf(Sum(Mul(acx, bcy), Neg(Mul(acy, bcx))));
}

// Positive when d is inside the circle through counter-clockwise a, b, c; clockwise order reverses
// the sign. For (1,0), (0,1), (-1,0) and d = (0,0) the lifts are 1, bc and ab are 1, ca is 0, and
// the result is 2.
double RobustPredicates::InCircleExact(double ax, double ay, double bx, double by, double cx, double cy, double dx,
                                       double dy)
{
    const Expansion adx = Diff(ax, dx), ady = Diff(ay, dy);
    const Expansion bdx = Diff(bx, dx), bdy = Diff(by, dy);
    const Expansion cdx = Diff(cx, dx), cdy = Diff(cy, dy);
    const Expansion alift = Sum(Mul(adx, adx), Mul(ady, ady));
    const Expansion blift = Sum(Mul(bdx, bdx), Mul(bdy, bdy));
    const Expansion clift = Sum(Mul(cdx, cdx), Mul(cdy, cdy));
    const Expansion bc = Sum(Mul(bdx, cdy), Neg(Mul(bdy, cdx)));
    const Expansion ca = Sum(Mul(cdx, ady), Neg(Mul(cdy, adx)));
    const Expansion ab = Sum(Mul(adx, bdy), Neg(Mul(ady, bdx)));
    return SignOf(Sum(Sum(Mul(alift, bc), Mul(blift, ca)), Mul(clift, ab)));
}

} // namespace QMX::Core
