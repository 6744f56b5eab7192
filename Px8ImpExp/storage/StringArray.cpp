/*
 * Gives a pointer array ownership of its strings: what goes in is copied with new[], and what is
 * replaced or removed is freed with delete[]. Streams carry a count followed by the strings, and
 * loading replaces the whole content.
 */
#include "StringArray.h"

#include "HResultExcept.h"
#include "JInStreamWrapper.h"
#include "JOutStreamWrapper.h"

#include <stringapiset.h>

#include <cstring>
#include <memory>
#include <new>

namespace pravex {

CStringArray::~CStringArray()
{
    FreeStrings();
}

char* CStringArray::Copy(const char* text)
{
    if (!text)
        return nullptr;
    const std::size_t length = std::strlen(text);
    char* pCopy = new (std::nothrow) char[length + 1];
    if (!pCopy)
        throw XOutOfMenory();
    std::memcpy(pCopy, text, length + 1);
    return pCopy;
}

void CStringArray::FreeStrings()
{
    for (int i = 0; i < GetSize(); ++i) {
        delete[] Items()[i];
        // A cleared slot makes a second pass over the array harmless, since deleting null does
        // nothing.
        Items()[i] = nullptr;
    }
}

void CStringArray::Destroy()
{
    FreeStrings();
    CArray<char*>::Destroy();
}

void CStringArray::InsertAt(int index, char* text)
{
    // The copy stays with the unique_ptr until the base class has stored it, so an exception from
    // the insertion frees it.
    std::unique_ptr<char[]> pCopy(Copy(text));
    CArray<char*>::InsertAt(index, pCopy.get());
    pCopy.release();
}

void CStringArray::DeleteAt(int index)
{
    const char* pText = GetAt(index); // throws for a bad index before anything is freed
    CArray<char*>::DeleteAt(index);
    delete[] pText;
}

void CStringArray::SetAt(int index, char* text)
{
    char* pOld = GetAt(index);
    // Copying before the old string is freed allows text to point into the very string being
    // replaced.
    char* pCopy = Copy(text);
    CArray<char*>::SetAt(index, pCopy);
    delete[] pOld;
}

int CStringArray::GetIndexOfString(const char* text)
{
    for (int i = 0; i < GetSize(); ++i) {
        const char* pItem = Items()[i];
        if (lstrcmpiA(pItem ? pItem : "", text ? text : "") == 0)
            return i;
    }
    return -1;
}

void CStringArray::LoadFromStream(CJInStreamWrapper& in, int version)
{
    Destroy();
    int count = 0;
    if (version <= 1) {
        WORD n = 0;
        in >> n;
        count = n;
    } else if (version == 2) {
        unsigned char n = 0;
        in >> n;
        count = n;
    } else {
        in >> count;
    }
    // A negative 32-bit count ends here as well, leaving the array empty.
    if (count <= 0)
        return;
    // Every string takes at least its two count bytes: a larger count is damage.
    if (static_cast<DWORD>(count) > in.GetRemainder() / 2)
        throw CHResultExcept(E_FAIL);
    // Slots not yet read are null, so the Destroy in the handler below can free a half-filled
    // array.
    AllocateZeroed(count);
    try {
        for (int i = 0; i < count; ++i) {
            char* pText = nullptr;
            in >> pText;
            Items()[i] = pText;
        }
    } catch (...) {
        Destroy();
        throw;
    }
}

void CStringArray::SaveToStream(CJOutStreamWrapper& out)
{
    out << static_cast<unsigned int>(GetSize());
    for (int i = 0; i < GetSize(); ++i)
        out << static_cast<const char*>(Items()[i]);
}

} // namespace pravex
