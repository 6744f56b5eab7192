#pragma once

#include <Px8ImpExp/FileWrapper.h>

#include <px8impexp_export.h>

/// An alpha mask taken from an 8-bit picture file.
class PX8IMPEXP_EXPORT CAlphaPicture
{
public:
    CAlphaPicture() = default;
    /// The path only: the copy loads its own picture.
    CAlphaPicture(const CAlphaPicture& other);
    CAlphaPicture& operator=(const CAlphaPicture& other);
    virtual ~CAlphaPicture() = default;

    /// Drops what was loaded from the picture.
    virtual void Destroy() {}
    /// Drops what was loaded, then takes the new path.
    virtual void SetAlphaPath(const char* pszPath);

    const CFileWrapper& GetAlphaPath() const { return m_path; }
    bool HasAlphaPicture() const { return !m_path.IsEmpty(); }

protected:
    CFileWrapper m_path;
};
