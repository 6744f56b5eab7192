#pragma once

#include "AlphaPicture.h"

#include <px8impexp_export.h>
#include <windows.h>

class CLayoutObject;
class CPx8View;

/// The alpha mask as a layout object owns it: bound to the object while its page is prepared.
class PX8IMPEXP_EXPORT CAlphaWrapper : public CAlphaPicture
{
public:
    CAlphaWrapper() = default;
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
    virtual void Invalidate() {}
    /// Binds the mask to the object; FALSE, as the object list expects of a masked object.
    virtual BOOL Prepare(CLayoutObject* pObject, CPx8View* pView);
    /// Unloads and forgets the object; TRUE.
    virtual BOOL UnPrepare(CPx8View* pView);

    CLayoutObject* GetObject() const { return m_pObject; }
    BOOL IsPrepared() const { return m_bPrepared; }
    BOOL IsPreparedForScreen() const { return m_bPreparedForScreen; }

private:
    CLayoutObject* m_pObject = nullptr;
    BYTE m_bPrepared = 0;
    BYTE m_bPreparedForScreen = 0;
};
