#include "BezierSampler.h"

#include <cmath>

namespace {

struct BezierPowerForm
{
    explicit BezierPowerForm(const double c[4])
        : a(3 * c[1] - c[0] - 3 * c[2] + c[3])
        , b(3 * c[2] + 3 * c[0] - 6 * c[1])
        , c(3 * c[1] - 3 * c[0])
        , d(c[0])
    {}
    double operator()(double t) const { return ((a * t + b) * t + c) * t + d; }
    double a, b, c, d;
};

double RoundBezierCoordinate(double v)
{
    return std::floor(v + 0.5);
}

struct AdaptiveSample
{
    double t;
    double x;
    double y;
};

} // namespace

void SampleBezier(const double x[4], const double y[4], int steps, BezierPoints& points)
{
    BezierPowerForm fx(x);
    BezierPowerForm fy(y);
    points.emplace_back(RoundBezierCoordinate(x[0]), RoundBezierCoordinate(y[0]));
    double step = steps > 0 ? 1.0 / steps : 1.0;
    if (step < 1)
        for (double t = step; t < 1; t += step)
            points.emplace_back(RoundBezierCoordinate(fx(t)), RoundBezierCoordinate(fy(t)));
    points.emplace_back(RoundBezierCoordinate(x[3]), RoundBezierCoordinate(y[3]));
}

double PointSegmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    double dx = bx - ax;
    double dy = by - ay;
    double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / length2 : 0;
    if (t < 0)
        t = 0;
    else if (t > 1)
        t = 1;
    double qx = ax + t * dx - px;
    double qy = ay + t * dy - py;
    return std::sqrt(qx * qx + qy * qy);
}

void SampleBezierAdaptive(const double x[4], const double y[4], BezierPoints& points)
{
    BezierPowerForm fx(x);
    BezierPowerForm fy(y);
    auto at = [&](double t, bool round) {
        double px = fx(t);
        double py = fy(t);
        if (round) {
            px = RoundBezierCoordinate(px);
            py = RoundBezierCoordinate(py);
        }
        return AdaptiveSample{t, px, py};
    };
    std::vector<AdaptiveSample> samples{at(0, true), at(0.5, true), at(1, true)};
    bool inserted = true;
    while (inserted && samples.size() < 1000) {
        inserted = false;
        for (size_t i = 1; i + 1 < samples.size() && samples.size() < 1000; ++i) {
            const AdaptiveSample& a = samples[i - 1];
            const AdaptiveSample& m = samples[i];
            const AdaptiveSample& b = samples[i + 1];
            double d = PointSegmentDistance(m.x, m.y, a.x, a.y, b.x, b.y);
            if (d * d <= 1)
                continue;
            AdaptiveSample left = at((a.t + m.t) / 2, false);
            AdaptiveSample right = at((m.t + b.t) / 2, false);
            samples.insert(samples.begin() + static_cast<long>(i) + 1, right);
            samples.insert(samples.begin() + static_cast<long>(i), left);
            i += 2;
            inserted = true;
        }
    }
    for (const AdaptiveSample& s : samples)
        points.emplace_back(s.x, s.y);
}
