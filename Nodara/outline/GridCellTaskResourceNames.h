#pragma once

#include "outline/GridCellNdBase.h"

#include <map>
#include <string>

class CResourceBase;

/// The names of a task's resources separated by ";", edited as text: a new name adds the
/// resource of that name (made in the document when missing), a name taken out removes it.
class CGridCellTaskResourceNames : public CGridCellNdBase
{
    DECLARE_DYNCREATE(CGridCellTaskResourceNames)
public:
    CGridCellTaskResourceNames();

    void SetObject(CDisplayableObject* pObject) override;
    void OnEndEdit() override;
    bool ClearValue() override;

private:
    // The resources shown, by lower-case name: what the next edit keeps, adds and removes.
    std::map<std::string, CResourceBase*> m_shown;
};
