#include "tasks/TimePicker.h"

CTimePicker::CTimePicker(int nLeft, int nTop)
    : m_nLeft(nLeft)
    , m_nTop(nTop)
{}

int CTimePicker::PickTime(double, int, double, double, CTimeType*, bool)
{
    // The date, historic, day, week and geological pickers are still to come; until then no
    // type has a picker and nothing is picked.
    return NotPicked;
}
