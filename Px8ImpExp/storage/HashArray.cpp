/*
 * Copies 32-bit values between arrays and to and from a record. Saving writes a four-byte count,
 * which the loader expects above version 2; version 2 has one byte and lower versions two.
 */
#include "HashArray.h"

#include "HResultExcept.h"
#include "JInStreamWrapper.h"
#include "JOutStreamWrapper.h"

CHashArray::CHashArray(const CHashArray& other)
    : pravex::CArray<DWORD>()
{
    *this = other;
}

CHashArray& CHashArray::operator=(const CHashArray& other)
{
    if (this == &other)
        return *this;
    Destroy();
    for (int i = 0; i < other.GetSize(); ++i)
        InsertAt(i, other.GetAt(i));
    return *this;
}

void CHashArray::LoadFromStream(CJInStreamWrapper& in, int version)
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
    if (count <= 0)
        return;
    // Dividing avoids an overflow of count * 4: with 11 bytes left, 11 / 4 allows 2 values, so a
    // count of 3 fails before allocation.
    if (static_cast<DWORD>(count) > in.GetRemainder() / 4)
        throw CHResultExcept(E_FAIL);
    AllocateZeroed(count);
    try {
        for (int i = 0; i < count; ++i) {
            unsigned int value = 0;
            in >> value;
            Items()[i] = value;
        }
    } catch (...) {
        // A half-read list is dropped, so a failed load leaves the array empty.
        Destroy();
        throw;
    }
}

void CHashArray::SaveToStream(CJOutStreamWrapper& out)
{
    out << static_cast<unsigned int>(GetSize());
    for (int i = 0; i < GetSize(); ++i)
        out << static_cast<unsigned int>(Items()[i]);
}
