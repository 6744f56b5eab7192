#pragma once

#include "AlphaPicture.h"

#include <px8impexp_export.h>
#include <windows.h>

class CAdvSurface;
class CEffectOwner;
class CPictureFiles;
class CPx8View;

/// The alpha mask as a layout object owns it: bound to the object while its page is prepared.
class PX8IMPEXP_EXPORT CAlphaWrapper : public CAlphaPicture
{
public:
    CAlphaWrapper() = default;
    ~CAlphaWrapper() override;
    CAlphaWrapper(const CAlphaWrapper& other) = delete;
    /// The path only; the copy is bound to no object.
    CAlphaWrapper& operator=(const CAlphaPicture& other);
    CAlphaWrapper& operator=(const CAlphaWrapper& other)
    {
        return *this = static_cast<const CAlphaPicture&>(other);
    }

    /// Drops what was loaded, so the next compositing loads the picture again.
    void Destroy() override;
    /// Takes the path and drops what was loaded for the old one.
    void SetAlphaPath(const char* pszPath) override;
    /// Drops only what was turned with the object: its content or turn changed.
    virtual void Invalidate();
    /// The mask for the object as it stands now: turned with it when it is rotated; null when
    /// nothing could be loaded.
    virtual CAlphaChannel* GetAlphaChannel();
    /// Binds the mask to the object; FALSE, as the object list expects of a masked object.
    virtual BOOL Prepare(CEffectOwner* pObject, CPx8View* pView);
    /// Unloads and forgets the object; TRUE.
    virtual BOOL UnPrepare(CPx8View* pView);
    /// Loads the picture at the size of the object; marked done whatever the load answered, so
    /// a picture that fails leaves the object unmasked. TRUE.
    virtual BOOL PrepareForScreen(CPx8View* pView, CPictureFiles* pDocument, CAdvSurface* pPrimary);

    CEffectOwner* GetObject() const { return m_pObject; }
    BOOL IsPrepared() const { return m_bPrepared; }
    BOOL IsPreparedForScreen() const { return m_bPreparedForScreen; }

private:
    CEffectOwner* m_pObject = nullptr;
    BYTE m_bPrepared = 0;
    BYTE m_bPreparedForScreen = 0;
    CAlphaChannel* m_pRotated = nullptr; // one reference
};
