/*
 * Writes and reads the time type as one extra property before the base node's data; a storage
 * without it leaves the member as it was.
 */
#include "document/TransferNode.h"

#include <Vault/Storage.h>

bool CTransferNode::Save(CStorage* pStorage, bool bDeep)
{
    pStorage->Save("TransferTimeType", static_cast<const char*>(m_strTransferTimeType));
    return CBaseNode::Save(pStorage, bDeep);
}

bool CTransferNode::Load(CStorage* pStorage)
{
    CString type;
    if (pStorage->HasProperty("TransferTimeType") && pStorage->Load("TransferTimeType", type))
        m_strTransferTimeType = type;
    return CBaseNode::Load(pStorage);
}
