#pragma once

#include <afx.h>

/// The hint UpdateAllViews carries after the paper was fitted round the map: a map view takes
/// the paper's new size and brings the map point `m_x`, `m_y` to its top left.
class CPaperFittedHint : public CObject
{
public:
    /// UpdateAllViews' lHint that comes with it.
    static constexpr LPARAM kHint = 0x5046;

    CPaperFittedHint(int x, int y)
        : m_x(x)
        , m_y(y)
    {}

    int m_x;
    int m_y;
};
