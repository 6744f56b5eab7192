#include "IntegerTrack.h"

#include <Vault/Storage.h>

void CIntegerTrack::Bind(CLayoutObject* pObject)
{
    long value = 0;
    if (!BindDispatch(pObject, value)) {
        m_initialValue = 0;
        return;
    }
    m_initialValue = static_cast<int>(value);
    BuildTiming();
}

void CIntegerTrack::Apply(DWORD time)
{
    if (!m_pDispatch)
        return;
    PutValue(static_cast<long>(static_cast<int>(GetValue(static_cast<double>(time)))));
}

bool CIntegerTrack::Save(CStorage* pStorage, bool bDeep)
{
    if (!CPropertyTrack::Save(pStorage, bDeep))
        return false;
    pStorage->Save("MaxVal", m_maxVal);
    pStorage->Save("MinVal", m_minVal);
    return true;
}

bool CIntegerTrack::Load(CStorage* pStorage)
{
    if (!CPropertyTrack::Load(pStorage))
        return false;
    pStorage->Load("MaxVal", m_maxVal);
    pStorage->Load("MinVal", m_minVal);
    return true;
}
