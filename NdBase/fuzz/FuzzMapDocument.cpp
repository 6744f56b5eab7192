#include "FuzzMapDocument.h"

#include <afxwin.h>

CFuzzMapDocument::CFuzzMapDocument(CCreator* pCreator)
    : CNdBaseDocument(pCreator)
{
    Initialize(this, "CFuzzMapDocument", ID_NULL_OBJECT);
}

GUID CFuzzMapDocument::CreateObjectId()
{
    return {0x5EEDD0C0, 0x1234, 0x4321, {0x80, 1, 2, 3, 4, 5, 6, 7}};
}

CString CFuzzMapDocument::GetAppString(unsigned int)
{
    return CString();
}

int CFuzzMapDocument::AppMessageBox(LPCTSTR, UINT, UINT)
{
    return IDOK;
}

HWND CFuzzMapDocument::GetMainWindowHandle()
{
    return nullptr;
}
