#pragma once

#include <NdBase/TaskTypes.h>

class CTaskPredecessorsDlg;
class CTaskTimeInfo;

/// One link as a row of the predecessors page edits it.
struct LinkParseData
{
    int m_nTaskNumber = -1; // the predecessor's task number, 1-based
    int m_nLinkType = LT_FINISH_TO_START;
    double m_dLag = 0; // seconds; for a percent lag the percent itself
    int m_nLagFormat = DF_NONE;
    CTaskPredecessorsDlg* m_pPage = nullptr;
    CTaskTimeInfo* m_pPredecessor = nullptr;
    CTaskTimeInfo* m_pSuccessor = nullptr;
};
