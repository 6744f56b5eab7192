/*
 * Keeps a file name and a page name as plain text, in the M7 stream and in the storage. The M7
 * load also passes the file name through AdjustPath, while the storage load takes it as it was
 * stored.
 */
#include "OpenDocAction.h"

#include "Expression.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Vault/Storage.h>

#include <afxstr.h>

namespace {

// {6423FA00-9B80-11D0-A07F-080009AB3411}
const GUID CLSID_OpenDocActionPlug = {
    0x6423FA00, 0x9B80, 0x11D0, {0xA0, 0x7F, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};

} // namespace

GUID COpenDocAction::GetClassIDM7Plug()
{
    return CLSID_OpenDocActionPlug;
}

int COpenDocAction::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper(pStream) << m_file << m_page;
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int COpenDocAction::LoadM7Plug(CJInStream* pStream, WORD version)
{
    try {
        CJInStreamWrapper in(pStream);
        in >> m_file;
        // Data below version 2 holds the file name alone, and m_page then keeps the value it had.
        if (version >= 2)
            in >> m_page;
        // The path is adjusted once all reads are done, so a page read that throws leaves the file
        // name as it came from the stream.
        m_file = AdjustPath(m_file.c_str());
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

bool COpenDocAction::Save(CStorage* pStorage, bool bDeep)
{
    if (!CAction::Save(pStorage, bDeep))
        return false;
    pStorage->Save("File", m_file.c_str());
    pStorage->Save("Page", m_page.c_str());
    return true;
}

bool COpenDocAction::Load(CStorage* pStorage)
{
    if (!CAction::Load(pStorage))
        return false;
    CString text;
    if (pStorage->Load("File", text))
        m_file = text.GetString();
    if (pStorage->Load("Page", text))
        m_page = text.GetString();
    return true;
}
