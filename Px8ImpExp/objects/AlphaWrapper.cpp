/*
 * Keeps an object's mask in two forms: the picture loaded at the object's size, and a turned copy
 * made from it when the object is rotated. Prepare binds the object, PrepareForScreen loads the
 * picture for it, and GetAlphaChannel chooses the form, making the turned one on demand and
 * keeping it. Invalidate drops the turned copy alone, while Destroy drops both.
 */
#include "AlphaWrapper.h"

#include "EffectOwner.h"

#include <Px8ImpExp/AlphaChannel.h>
#include <Px8ImpExp/DisplayManager.h>

CAlphaWrapper::~CAlphaWrapper()
{
    if (m_pRotated)
        m_pRotated->Release();
}

CAlphaWrapper& CAlphaWrapper::operator=(const CAlphaPicture& other)
{
    // For a different source the base calls the virtual Destroy, so the turned copy goes along
    // with the loaded picture.
    CAlphaPicture::operator=(other);
    m_pObject = nullptr;
    m_bPrepared = 0;
    m_bPreparedForScreen = 0;
    return *this;
}

void CAlphaWrapper::Destroy()
{
    CAlphaPicture::Destroy();
    Invalidate();
    m_bPreparedForScreen = 0;
}

void CAlphaWrapper::Invalidate()
{
    if (m_pRotated)
        m_pRotated->Release();
    m_pRotated = nullptr;
}

void CAlphaWrapper::SetAlphaPath(const char* pszPath)
{
    m_path = pszPath ? pszPath : "";
    Destroy();
}

BOOL CAlphaWrapper::Prepare(CEffectOwner* pObject, CPx8View*)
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

BOOL CAlphaWrapper::PrepareForScreen(CPx8View* pView, CPictureFiles* pDocument, CAdvSurface*)
{
    SIZE size = {100, 100};
    if (m_pObject) {
        const RECT position = m_pObject->GetObjectSurfaceRectPlug();
        size = {position.right - position.left, position.bottom - position.top};
    }
    Load(pView, pDocument, &size);
    m_bPreparedForScreen = 1;
    return TRUE;
}

CAlphaChannel* CAlphaWrapper::GetAlphaChannel()
{
    // A kept copy is returned before the rotation is read, so a change of angle or content takes
    // effect only after Invalidate.
    if (m_pRotated)
        return m_pRotated;
    if (!m_pObject)
        return nullptr;
    const double rotation = m_pObject->GetRotation();
    if (rotation == 0.0)
        return m_pAlpha;
    if (!m_pAlpha) {
        PrepareForScreen(m_pObject->GetWindow(), m_pObject->GetPictureFiles(), nullptr);
        if (!m_pAlpha)
            return nullptr;
    }
    // Only rectangles and the turn are read here: asking for the object surface would start
    // another compositing of the object that is being composited. The mask weighs the content
    // surface's pixels, so it has that surface's size and the position turns inside it.
    const RECT surfaceRect = m_pObject->GetObjectSurfaceRectPlug();
    CDisplayManager* pManager = CDisplayManager::GetDisplayManager();
    CAlphaChannel* pRotated =
        pManager ? pManager->CreateAlphaChannel(surfaceRect.right - surfaceRect.left,
                                                surfaceRect.bottom - surfaceRect.top)
                 : nullptr;
    if (!pRotated)
        return nullptr;
    // Starting at zero leaves the corners that the turned picture does not reach fully masked out.
    pRotated->Fill(nullptr, 0);
    RECT position = m_pObject->GetPositionRect();
    // Page coordinates become surface coordinates: with the surface starting at 90, a position
    // starting at 100 lands at 10.
    OffsetRect(&position, -surfaceRect.left, -surfaceRect.top);
    POINT centre = m_pObject->GetRotationCenter();
    centre.x -= surfaceRect.left;
    centre.y -= surfaceRect.top;
    pRotated->DrawRotated(&position, rotation * 0.01745329252, centre, m_pAlpha, nullptr, nullptr);
    m_pRotated = pRotated;
    return m_pRotated;
}
