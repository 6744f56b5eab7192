#include "AlphaWrapper.h"

CAlphaWrapper& CAlphaWrapper::operator=(const CAlphaPicture& other)
{
    CAlphaPicture::operator=(other);
    m_pObject = nullptr;
    m_bPrepared = 0;
    m_bPreparedForScreen = 0;
    return *this;
}

void CAlphaWrapper::Destroy()
{
    CAlphaPicture::Destroy();
    m_bPreparedForScreen = 0;
}

void CAlphaWrapper::SetAlphaPath(const char* pszPath)
{
    m_path = pszPath ? pszPath : "";
    Destroy();
}

BOOL CAlphaWrapper::Prepare(CLayoutObject* pObject, CPx8View*)
{
    m_pObject = pObject;
    m_bPrepared = 1;
    return FALSE;
}

BOOL CAlphaWrapper::UnPrepare(CPx8View*)
{
    Destroy();
    m_pObject = nullptr;
    m_bPrepared = 0;
    m_bPreparedForScreen = 0;
    return TRUE;
}
