#pragma once

#include "app/BCGToolbarNoSave.h"

/// A view's own toolbar: whenever its buttons are laid out anew, its parent is sized again to
/// its own client size, so the view lays out its toolbar and its content below it.
class CBCGToolbarNoSaveEx : public CBCGToolbarNoSave
{
public:
    void AdjustLayout() override;

private:
    bool m_bAdjusting = false;
};
