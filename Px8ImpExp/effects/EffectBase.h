#pragma once

#include <Px8ImpExp/JPersist.h>
#include <Px8ImpExp/StringEx.h>
#include <Vault/Child.h>

#include <afxstr.h>
#include <px8impexp_export.h>
#include <windows.h>

class CAdvSurface;
class CPx8Document;

/// A transition that draws one frame of a page change, or of an object appearing or
/// disappearing, for a progress from 0 to 1. A run is Init, frames at a progress that does
/// not fall, then DestroyEffect; effects that draw only what changed since the previous frame
/// need a new Init for every run. The action that holds the effect is its owner.
class PX8IMPEXP_EXPORT CEffectBase : public virtual CChild, public CJPersist
{
public:
    CEffectBase() = default;

    /// Takes the sizes and the source (the page or object picture revealed). Mode 1 runs a
    /// page change, 0 an object effect. 0 when the run cannot be prepared: no frames then.
    virtual int Init(CAdvSurface& target, CAdvSurface& source, DWORD mode);
    /// Releases what Init prepared.
    virtual void DestroyEffect() {}
    /// Draws onto the target, which holds the previous frame; from is the page being left.
    /// Writes the rectangle it changed; 0 when the effect has no page frames.
    virtual int EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                               RECT* pChanged);
    /// The source as it stands at the progress, its top-left corner at the position.
    virtual int EffectShowObject(CAdvSurface& target, POINT* pPosition, double progress,
                                 RECT* pChanged);
    /// Showing played backwards, unless the kind hides in its own way.
    virtual int EffectHideObject(CAdvSurface& target, POINT* pPosition, double progress,
                                 RECT* pChanged);
    virtual int CanClip() { return 0; }
    /// The owner's document, when the owner stands on a page.
    virtual CPx8Document* GetDocument();
    virtual CStringEx AdjustPath(const char* pszPath);
    virtual CStringEx GetCachedFile(const char* pszPath);
    /// The category of the catalogue and the parameters encoded as a sub-type.
    virtual void GetEffectType(DWORD& category, DWORD& subType);
    /// Decodes the sub-type into the parameters; the category is the class's own.
    virtual int SetEffectType(DWORD category, DWORD subType);

    /// "Effect Reveal" for 2 ... "Effect WEB" for 8, "Effect Normal" otherwise.
    static CString GetCatName(DWORD category);
    /// The parts of outer that inner leaves uncovered, packed from slot 0; the rest empty.
    static void SubRects(const RECT& outer, const RECT& inner, RECT parts[4]);
    /// A deep copy in the same object table, with a fresh id; per-run state is not copied.
    CEffectBase* Clone();
    DWORD GetColorKey() const { return m_colorKey; }
    bool HasColorKey() const { return m_bHasColorKey; }

    /// Writes a 92-byte record announcing an effect under the category's key of the user's
    /// registry; failures are silent.
    static void RegisterEffect(DWORD category, const char* pszValueName, const char* pszEffectName,
                               DWORD param1, DWORD param2, DWORD param3, DWORD param4, DWORD param5,
                               WORD param6);
    /// The 348-byte record with the effect file's path, named after the file.
    static void RegisterEffectEx(DWORD category, const char* pszEffectName, const char* pszPath,
                                 DWORD param);

    /// The owner, then "Cat" and "SubType".
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    WORD GetVersion() override { return 1; }
    int LoadM7(CJInStream*, WORD) override { return 1; }
    int SaveM7(CJOutStream*) override { return 1; }

protected:
    void Destroy() override { CChild::Destroy(); }

    CAdvSurface* m_pSource = nullptr;
    DWORD m_mode = 0;
    int m_sourceHeight = 0;
    int m_sourceWidth = 0;
    int m_targetHeight = 0;
    int m_targetWidth = 0;
    DWORD m_colorKey = 0;
    bool m_bHasColorKey = false;
};
