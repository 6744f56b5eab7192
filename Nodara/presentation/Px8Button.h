#pragma once

#include "presentation/Px8Link.h"

#include <Pagedefs/ButtonDef.h>

/// A template button: a link with the button's pictures, whose ends keep their size when the
/// button stretches.
class CPx8Button : public virtual CButtonDef, public CPx8Link
{
public:
    CPx8Button() = default;
    ~CPx8Button() override = default;

protected:
    void SetStatePictures(CLayoutObject* pObject, CPx8Export* pExport) override;
    void SetPictureEnds(CLayoutObject* pObject) override;
};
