#pragma once

#include <px8impexp_export.h>

/// Maps the elapsed part of a transition (0 to 1) to its progress by one of four curves:
/// 0 linear, 1 slow then fast, 2 fast then slow, 3 slow at both ends.
class PX8IMPEXP_EXPORT CVelocityGenerator
{
public:
    using Curve = double (*)(double);

    CVelocityGenerator() = default;
    CVelocityGenerator(const CVelocityGenerator&) = default;
    CVelocityGenerator& operator=(const CVelocityGenerator&) = default;
    virtual ~CVelocityGenerator() = default;

    /// Takes the requested kind; an unknown kind keeps the curve but is the kind saved.
    virtual void ApplyVelocityType();
    /// Requested only, until applied.
    virtual void SetVelocityType(unsigned short kind) { m_requested = kind; }

    unsigned short GetVelocityType() const { return m_current; }
    double operator()(double x) const { return m_curve(x); }

private:
    unsigned short m_current = 0;
    Curve m_curve = [](double x) { return x; };
    unsigned short m_requested = 0;
};
