#pragma once

#include <px8impexp_export.h>
#include <windows.h>

#include <string>

class CAdvSurface;
class CAlphaChannel;
class CJInStream;
class CJOutStream;
class CEffectOwner;
class CPx8View;
class CStorage;

/// A shadow or glow of a layout object: displacement, opacity, blur, spread and colour.
class PX8IMPEXP_EXPORT CShadow
{
public:
    CShadow() = default;
    /// The settings only: each copy builds its own shape.
    CShadow(const CShadow& other);
    CShadow& operator=(const CShadow& other);
    virtual ~CShadow();

    /// Blends the colour through the shape of the object's content whose plug starts at (x, y)
    /// of the target, moved by the displacement; S_OK when nothing meets the clip, E_FAIL
    /// without a shape.
    virtual HRESULT Draw(CAdvSurface* pTarget, int x, int y, CPx8View* pView, CEffectOwner* pObject,
                         const RECT* pClip);
    /// Grows the rectangle by what the shadow covers beside it: the displacement on its side,
    /// then blur and spread all round. Nothing at opacity 0 or below. S_OK.
    virtual HRESULT AddShadowRect(RECT* pRect);
    /// Drops the cached shape.
    virtual void Destroy();

    /// Each stored under the key prefix ("Shadow", "Glow"), read back without the limits.
    virtual bool Save(CStorage* pStorage, const char* pszPrefix);
    virtual bool Load(CStorage* pStorage, const char* pszPrefix);
    /// The form of the owning layout object's record version: 2 has three bytes, 3 three
    /// 16-bit values, 4 and later all values. Throws CHResultExcept on a short record.
    virtual void LoadFromStream(CJInStream* pStream, WORD version);
    /// Always the newest form; throws CHResultExcept when the stream cannot grow.
    virtual void SaveToStream(CJOutStream* pStream);

    // The setters keep the low 16 bits, then limit them.
    void SetXdisplacement(int value);
    void SetYdisplacement(int value);
    // These three change the shape: a new value drops the cached one.
    void SetOpacity(int value);
    void SetBlur(int value);
    void SetWidth(int value);
    void SetExclObj(BOOL bExclude) { m_bExclObj = bExclude; }
    void SetColor(COLORREF color) { m_color = color; }

    SHORT GetXdisplacement() const { return m_x; }
    SHORT GetYdisplacement() const { return m_y; }
    SHORT GetOpacity() const { return m_opacity; }
    SHORT GetBlur() const { return m_blur; }
    SHORT GetWidth() const { return m_width; }
    BOOL GetExclObj() const { return m_bExclObj; }
    COLORREF GetColor() const { return m_color; }
    /// Something shows: some opacity, and a blur, a spread or a displacement.
    bool IsVisible() const;
    /// The shape built by the last drawing; null before it or after Destroy.
    CAlphaChannel* GetShape() const { return m_pShape; }

private:
    CAlphaChannel* BuildShape(CPx8View* pView, CEffectOwner* pObject);

    SHORT m_x = 0;
    SHORT m_y = 0;
    SHORT m_opacity = 0;
    SHORT m_blur = 0;
    SHORT m_width = 0;
    BOOL m_bExclObj = 0;
    COLORREF m_color = 0;
    CAlphaChannel* m_pShape = nullptr; // one reference
};
