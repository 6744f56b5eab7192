#include "tasks/InPlaceListEx.h"

BEGIN_MESSAGE_MAP(CInPlaceListEx, CInPlaceList)
ON_CONTROL_REFLECT_EX(CBN_CLOSEUP, OnCloseUp)
END_MESSAGE_MAP()

BOOL CInPlaceListEx::OnCloseUp()
{
    return TRUE; // taken: the list's own close-up handling does not end the edit
}
