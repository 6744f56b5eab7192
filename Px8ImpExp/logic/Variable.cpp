/*
 * Reads and writes the name, the part common to all variables, in the stream record and in the
 * storage.
 */
#include "Variable.h"

#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Vault/Storage.h>

int CVariable::LoadM7(CJInStreamWrapper& in, unsigned short)
{
    in >> m_name;
    return 1;
}

int CVariable::SaveM7(CJOutStreamWrapper& out)
{
    out << m_name;
    return 1;
}

bool CVariable::Save(CStorage* pStorage, bool bDeep)
{
    if (!CPersistentListElement::Save(pStorage, bDeep))
        return false;
    return pStorage->Save("Name", m_name.GetString());
}

bool CVariable::Load(CStorage* pStorage)
{
    if (!CPersistentListElement::Load(pStorage))
        return false;
    CString name;
    // A storage without "Name" keeps the present name and still counts as loaded.
    if (pStorage->Load("Name", name))
        m_name = name.GetString();
    return true;
}
