#pragma once

#include <Px8ImpExp/FileWrapper.h>

#include <px8impexp_export.h>
#include <windows.h>

class CAlphaChannel;
class CPictureFiles;
class CPx8View;

/// An alpha mask taken from an 8-bit picture file.
class PX8IMPEXP_EXPORT CAlphaPicture
{
public:
    CAlphaPicture() = default;
    /// The path only: the copy loads its own picture.
    CAlphaPicture(const CAlphaPicture& other);
    CAlphaPicture& operator=(const CAlphaPicture& other);
    virtual ~CAlphaPicture();

    /// Drops what was loaded from the picture.
    virtual void Destroy();
    /// Loads the picture at the size (null: its own) into a channel. 0 also for an empty path;
    /// -1 without document or view or channel, -2 when unreadable, -3 when not 8 bits a pixel.
    virtual int Load(CPx8View* pView, CPictureFiles* pDocument, const SIZE* pSize);
    /// Drops what was loaded, then takes the new path.
    virtual void SetAlphaPath(const char* pszPath);

    const CFileWrapper& GetAlphaPath() const { return m_path; }
    bool HasAlphaPicture() const { return !m_path.IsEmpty(); }
    CAlphaChannel* GetAlphaSurface() const { return m_pAlpha; }

protected:
    CFileWrapper m_path;
    CAlphaChannel* m_pAlpha = nullptr; // one reference
    int m_nWidth = 0;
    int m_nHeight = 0;
};
