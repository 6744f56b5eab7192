#pragma once

#include "outline/GridCellCompletion.h"

/// A task's priority as Low, Normal or High, chosen from a drop-down list.
class CGridCellPriority : public CGridCellCompletion
{
    DECLARE_DYNCREATE(CGridCellPriority)
public:
    CGridCellPriority();

    void SetObject(CDisplayableObject* pObject) override;
    void OnEndEdit() override;

    /// "Low", "Normal", "High" from the program's strings.
    static CStringArray& GetTexts();
    /// 0 Low up to 350, 2 High from 750, 1 Normal between.
    static int ToIndex(int nPriority);

protected:
    CStringArray& GetListTexts() override { return GetTexts(); }

private:
    int m_nIndex = 1;
};
