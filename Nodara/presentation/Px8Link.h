#pragma once

#include "presentation/Px8Text.h"

#include <Pagedefs/LinkDef.h>

class CLayoutObject;

/// A template link as a text button that shows its node's page and changes colour under the
/// pointer.
class CPx8Link : public virtual CLinkDef, public CPx8Text
{
public:
    CPx8Link() = default;
    ~CPx8Link() override = default;

    bool ExportToPage(CPage* pPage, CPx8Export* pExport, CString& lastObjectName) override;

protected:
    /// The button's state pictures: none for a link.
    virtual void SetStatePictures(CLayoutObject* pObject, CPx8Export* pExport);
    /// After the font and colour: nothing for a link.
    virtual void SetPictureEnds(CLayoutObject* pObject);
};
