#include "Owner.h"

void COwner::Destroy()
{
    DeleteAllChildren();
}
