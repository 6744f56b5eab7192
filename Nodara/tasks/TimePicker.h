#pragma once

// The one way a node's time is picked: the picker that suits the map's time type, started with
// the current value, its precision and the type's limits.

class CTimeType;

class CTimePicker
{
public:
    enum Result { Picked = 1, NotPicked = 2 };

    /// Where the picker dialog's top left corner goes on the screen; -1, -1 for its default.
    CTimePicker(int nLeft = -1, int nTop = -1);

    /// `nFormat`: -1 no time, else the precision from the type's coarsest unit. Picked, with
    /// the value and precision kept here, or NotPicked when cancelled or when the type has no
    /// picker.
    int PickTime(double dValue, int nFormat, double dLower, double dUpper, CTimeType* pType,
                 bool bEnd);

    /// What the date picker shows for a time not given yet: a start on 1 January of the
    /// remembered year, at year precision; an end at the lower limit, as precise as the limit
    /// needs, so that pressing OK on it is never refused as lying before the start.
    static void DateToStartFrom(double dLower, bool bEnd, double& dValue, int& nFormat);

    double m_dTime = 0;
    int m_nFormat = -1;
    int m_nLeft;
    int m_nTop;
};
