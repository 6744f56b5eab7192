#include "AlphaPicture.h"

CAlphaPicture::CAlphaPicture(const CAlphaPicture& other)
    : m_path(other.m_path)
{}

CAlphaPicture& CAlphaPicture::operator=(const CAlphaPicture& other)
{
    if (this != &other) {
        Destroy();
        m_path = other.m_path;
    }
    return *this;
}

void CAlphaPicture::SetAlphaPath(const char* pszPath)
{
    Destroy();
    m_path = pszPath ? pszPath : "";
}
