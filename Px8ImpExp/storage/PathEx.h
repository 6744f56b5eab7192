#pragma once

#include "FileWrapper.h"

#include <px8impexp_export.h>

class CJInStreamWrapper;
class CJOutStreamWrapper;
class CPageElement;

/// A file path bound to a page element: the stored path text and the path resolved for use.
class PX8IMPEXP_EXPORT CPathEx
{
public:
    /// Sets the path text; the resolved path is cleared.
    void SetPath(const char* pszPath);
    const CFileWrapper& GetPath() const { return m_path; }
    CFileWrapper& GetPath() { return m_path; }
    void SetPageElement(CPageElement* pElement) { m_pElement = pElement; }
    CPageElement* GetPageElement() const { return m_pElement; }
    const CStringEx& GetResolvedPath() const { return m_resolved; }
    /// Forgets the resolved path.
    void Release() { m_resolved.Empty(); }

private:
    CFileWrapper m_path;
    CStringEx m_resolved;
    CPageElement* m_pElement = nullptr;
};

/// The path text as a string; read back through the bound element's document's AdjustPath.
PX8IMPEXP_EXPORT CJInStreamWrapper& operator>>(CJInStreamWrapper& in, CPathEx& path);
PX8IMPEXP_EXPORT CJOutStreamWrapper& operator<<(CJOutStreamWrapper& out, const CPathEx& path);
