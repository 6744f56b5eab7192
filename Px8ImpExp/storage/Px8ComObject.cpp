/*
 * Ties deletion of a stored object to its COM reference count.
 */
#include "Px8ComObject.h"

CPx8ComObject::CPx8ComObject() = default;

CPx8ComObject::~CPx8ComObject() = default;

void CPx8ComObject::DoDelete()
{
    if (InternalRelease() == 0)
        delete this;
}
