/*
 * Adds and drops references; Release returns a local count because the object may be gone.
 */
#include "RefCountObject.h"

namespace pravex {
LONG CRefCountObject::AddRef()
{
    return InterlockedIncrement(&m_nRefs);
}

LONG CRefCountObject::Release()
{
    const LONG nLeft = InterlockedDecrement(&m_nRefs);
    if (nLeft == 0)
        delete this;
    return nLeft;
}

} // namespace pravex
