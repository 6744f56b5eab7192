#pragma once

#include <InPlaceList.h>

/// The grid's in-place list that stays open when its drop-down closes: picking with the mouse
/// then ends the edit through the selection, not through the close.
class CInPlaceListEx : public CInPlaceList
{
public:
    using CInPlaceList::CInPlaceList;

protected:
    afx_msg BOOL OnCloseUp();
    DECLARE_MESSAGE_MAP()
};
