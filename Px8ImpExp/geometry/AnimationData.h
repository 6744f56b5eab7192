#pragma once

#include "PolygonData.h"

#include <Px8ImpExp/StringEx.h>

#include <px8impexp_export.h>

#include <vector>

class CJInStreamWrapper;
class CJOutStreamWrapper;

/// The route of a path animation: polygon data with an arc-length table, so that a progress
/// from 0 to 1 maps to the point at that fraction of the length.
class PX8IMPEXP_EXPORT CAnimationData : public CPolygonData
{
public:
    CAnimationData() = default;
    /// The copy's table is empty until its next SetModified.
    CAnimationData(const CAnimationData& other);
    CAnimationData& operator=(const CAnimationData& other);

    /// Rebuilds the outline and the arc-length table.
    void SetModified() override;
    /// The text and the number kept for files; throw CHResultExcept on a short read.
    virtual void LoadM7Extra(CJInStreamWrapper& in);
    virtual void SaveM7Extra(CJOutStreamWrapper& out);
    /// The progress is taken within 0 to 1.
    virtual POINT GetPointAtTime(double progress);
    /// Radians, the y axis pointing down; from the point 50 pixels further along.
    virtual double GetAngleAtTime(double progress);

    double GetTotalLength() const { return m_totalLength; }
    const std::vector<double>& GetArcLengths() const { return m_arcLengths; }
    const CStringEx& GetText() const { return m_text; }
    int GetNumber() const { return m_number; }

    /// The vector-angle rule: 0 along x, turning towards positive y, within 0 to 2 pi.
    static double VectorAngle(double x, double y);

private:
    std::vector<double> m_arcLengths;
    double m_totalLength = 0;
    CStringEx m_text;
    int m_number = 4000;
};
