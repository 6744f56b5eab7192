/*
 * Ties the collection classes to MFC's run-time type information and archive support. Classes with
 * storable elements use IMPLEMENT_SERIAL, so an archive can create them by class name, and their
 * Serialize passes to the template base, which handles the elements. Classes holding raw pointers
 * or UINTs use IMPLEMENT_DYNAMIC, and their Serialize stops at CObject. A class's macro and its
 * Serialize body must therefore change together.
 */
#include "afxcoll.h"

// Object pointers go through the archive's operators, which store the class with the object and
// keep two pointers to one object shared after loading. Loading overwrites each slot and deletes
// nothing that it pointed to before.
template <>
void AFXAPI SerializeElements<CObject*>(CArchive& ar, CObject** pElements, INT_PTR nCount)
{
    for (INT_PTR i = 0; i < nCount; ++i) {
        if (ar.IsStoring())
            ar << pElements[i];
        else
            ar >> pElements[i];
    }
}

// The last argument is the schema number stored with the class; raising it makes archives written
// with the old number fail to load.
IMPLEMENT_SERIAL(CByteArray, CObject, 0)
IMPLEMENT_SERIAL(CWordArray, CObject, 0)
IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
IMPLEMENT_DYNAMIC(CUIntArray, CObject)
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_SERIAL(CObArray, CObject, 0)
IMPLEMENT_SERIAL(CStringArray, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_SERIAL(CObList, CObject, 0)
IMPLEMENT_SERIAL(CStringList, CObject, 0)
IMPLEMENT_DYNAMIC(CMapWordToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToWord, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)
IMPLEMENT_SERIAL(CMapWordToOb, CObject, 0)
IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
IMPLEMENT_SERIAL(CMapStringToOb, CObject, 0)
IMPLEMENT_SERIAL(CMapStringToString, CObject, 0)

void CByteArray::Serialize(CArchive& ar)
{
    CArray::Serialize(ar);
}

void CWordArray::Serialize(CArchive& ar)
{
    CArray::Serialize(ar);
}

void CDWordArray::Serialize(CArchive& ar)
{
    CArray::Serialize(ar);
}

void CObArray::Serialize(CArchive& ar)
{
    CArray::Serialize(ar);
}

void CStringArray::Serialize(CArchive& ar)
{
    CArray::Serialize(ar);
}

void CObList::Serialize(CArchive& ar)
{
    CList::Serialize(ar);
}

void CStringList::Serialize(CArchive& ar)
{
    CList::Serialize(ar);
}

void CMapWordToOb::Serialize(CArchive& ar)
{
    CMap::Serialize(ar);
}

void CMapStringToOb::Serialize(CArchive& ar)
{
    CMap::Serialize(ar);
}

void CMapStringToString::Serialize(CArchive& ar)
{
    CMap::Serialize(ar);
}

// Untyped pointers, and UINTs whose width differs between platforms, mean nothing in a file.
void CUIntArray::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
}

void CPtrArray::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
}

void CPtrList::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
}

void CMapWordToPtr::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
}

void CMapPtrToWord::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
}

void CMapPtrToPtr::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
}

void CMapStringToPtr::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
}
