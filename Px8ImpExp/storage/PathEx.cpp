/*
 * Stores a path as plain text and reads it back adjusted by the document of its page element, so
 * the element must be bound before reading; without a document the text is taken as stored.
 */
#include "PathEx.h"

#include "JInStreamWrapper.h"
#include "JOutStreamWrapper.h"
#include "Px8Document.h"

#include <Px8ImpExp/PageElement.h>

void CPathEx::SetPath(const char* pszPath)
{
    m_path = pszPath ? pszPath : "";
    m_resolved.Empty();
}

CJInStreamWrapper& operator>>(CJInStreamWrapper& in, CPathEx& path)
{
    CStringEx text;
    in >> text;
    CPageElement* pElement = path.GetPageElement();
    CPx8Document* pDocument = pElement ? pElement->GetDocument() : nullptr;
    path.SetPath(pDocument ? pDocument->AdjustPath(text.c_str()).c_str() : text.c_str());
    return in;
}

CJOutStreamWrapper& operator<<(CJOutStreamWrapper& out, const CPathEx& path)
{
    return out << static_cast<const CStringEx&>(path.GetPath());
}
