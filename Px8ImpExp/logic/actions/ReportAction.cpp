/*
 * Persists a report action's input path and output expression in two forms: an M7 stream, read and
 * written by position, and named entries of a CStorage. The stream methods return 1, or the
 * HRESULT of a CHResultExcept thrown inside them; the storage methods run the base class first and
 * stop if it fails. Prepare and LoadM7Plug pass the path through AdjustPath, while Load keeps it
 * as stored.
 */
#include "ReportAction.h"

#include "Expression.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Vault/Storage.h>

#include <afxstr.h>

namespace {

// {71B218A2-74B7-11D2-A9DE-080009AB3411}
const GUID CLSID_ReportActionPlug = {
    0x71B218A2, 0x74B7, 0x11D2, {0xA9, 0xDE, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};

} // namespace

GUID CReportAction::GetClassIDM7Plug()
{
    return CLSID_ReportActionPlug;
}

int CReportAction::Prepare(CPage* pPage, CPx8View* pView)
{
    CAction::Prepare(pPage, pView);
    m_input = AdjustPath(m_input.c_str());
    return 1;
}

int CReportAction::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        out << m_input;
        SaveSlotM7(out, m_output);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CReportAction::LoadM7Plug(CJInStream* pStream, WORD)
{
    try {
        CJInStreamWrapper in(pStream);
        in >> m_input;
        LoadSlotM7(in, m_output);
        // Comes after both reads, so a read that throws leaves the path unadjusted.
        m_input = AdjustPath(m_input.c_str());
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

bool CReportAction::Save(CStorage* pStorage, bool bDeep)
{
    if (!CAction::Save(pStorage, bDeep))
        return false;
    pStorage->Save("Input", m_input.c_str());
    SaveSlot(pStorage, "Output", m_output, bDeep);
    return true;
}

bool CReportAction::Load(CStorage* pStorage)
{
    if (!CAction::Load(pStorage))
        return false;
    CString text;
    // Without an "Input" entry, m_input keeps the value it had.
    if (pStorage->Load("Input", text))
        m_input = text.GetString();
    LoadSlot(pStorage, "Output", m_output);
    return true;
}
