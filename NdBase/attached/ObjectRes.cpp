/*
 * Holds a label, an export flag and two optional owned children, a file handle and a link, and
 * passes hover, selection, region and draw list calls on to the link. Property edits arrive as id
 * and value strings and go through the setters or, for the link type, replace the link in place. A
 * child goes either by being detached and deleted here or through RemoveChild, which clears the
 * pointer without deleting. Save and Load treat both children as object references.
 */
#include "ObjectRes.h"

#include "BaseNode.h"
#include "FileHandle.h"
#include "FileLink.h"
#include "MailLink.h"
#include "ObjectLink.h"
#include "PropertyIds.h"
#include "UrlLink.h"
#include "internal/OwnedChild.h"

#include <Tools/FileString.h>
#include <Tools/TextSearch.h>
#include <Vault/POM.h>
#include <Vault/Storage.h>

#include <cstdlib>

CObjectRes::CObjectRes() = default;

CObjectRes::~CObjectRes() = default;

void CObjectRes::Execute()
{
    if (m_pObjectLink)
        m_pObjectLink->Execute();
}

bool CObjectRes::IncludeInExport()
{
    return m_bIncludeInExport;
}

void CObjectRes::SetIncludeInExport(bool bInclude)
{
    if (bInclude == m_bIncludeInExport)
        return;
    SetDirty();
    m_bIncludeInExport = bInclude;
    Update(DIRTY_APPEARANCE);
}

void CObjectRes::DeleteLink()
{
    // Detached first, so that deleting it does not come back here through RemoveChild.
    CObjectLink* pLink = m_pObjectLink;
    m_pObjectLink = nullptr;
    if (pLink) {
        pLink->ClearOwner();
        pLink->Delete();
    }
}

void CObjectRes::SetObjectLink(CObjectLink* pLink)
{
    // Setting the present link again must stop here: DeleteLink would otherwise delete the very
    // object that is about to be stored.
    if (pLink == m_pObjectLink)
        return;
    SetDirty();
    DeleteLink();
    m_pObjectLink = pLink;
    if (pLink)
        pLink->SetOwner(this);
    Update(DIRTY_LATE_UPDATE);
}

CString CObjectRes::GetPath()
{
    return m_pFileHandle ? m_pFileHandle->GetFilePath() : CString();
}

void CObjectRes::SetPath(CString path)
{
    // Once made, the handle stays, even when the path is emptied later. Without a POM none can be
    // made, and the path is dropped.
    if (!m_pFileHandle) {
        if (path.IsEmpty() || !GetPOM())
            return;
        SetDirty();
        m_pFileHandle = GetPOM()->CreateTypedObject<CFileHandle>("CFileHandle");
        if (!m_pFileHandle)
            return;
        m_pFileHandle->SetOwner(this);
    }
    if (m_pFileHandle->SetFilePath(path))
        Update(DIRTY_APPEARANCE);
}

CString CObjectRes::GetText()
{
    return m_strText;
}

void CObjectRes::SetText(CString text)
{
    if (text == m_strText)
        return;
    SetDirty();
    m_strText = text;
    Update(DIRTY_APPEARANCE);
}

int CObjectRes::ReplaceTextA(CString find, CString replace, int matchCase, int wholeWord)
{
    // The replacement works on a copy, so the real text changes only through SetText, with its
    // dirty mark and redraw, and stays as it was when nothing matched.
    CString text = m_strText;
    const int count = ::ReplaceAll(text, find, replace, matchCase, wholeWord);
    if (count > 0)
        SetText(text);
    return count;
}

int CObjectRes::FindTextA(CString find, int matchCase, int wholeWord)
{
    // Without the :: the name would find this method, whose parameters do not fit, instead of the
    // free function.
    return ::FindTextA(m_strText, find, matchCase, wholeWord);
}

bool CObjectRes::GetProperties(CString& properties)
{
    if (m_pObjectLink)
        m_pObjectLink->GetProperties(properties);
    properties +=
        ConvertToCheckBoxTag(PROP_TAB_GENERAL, PROP_INCLUDE_IN_EXPORT, m_bIncludeInExport);
    return true;
}

// The tests are not exclusive: an id handled here normally goes on to the link as well, so both
// can react to it. An id that nobody knows still gives true.
bool CObjectRes::UpdateProperty(const CString& id, const CString& value)
{
    if (id == PROP_NAME)
        SetText(value);

    if (id == PROP_PATH) {
        // Needed to tell a label that still equals the old file's name from one typed in by hand,
        // which is kept.
        const CString oldPath = GetPath();
        if (oldPath != value) {
            // A label that shows the file's name follows the file.
            const CString oldName = CFileString::GetHoleFileName(oldPath);
            if (m_strText == oldName) {
                const CString newName = CFileString::GetHoleFileName(value);
                if (m_strText.IsEmpty() || m_strText != newName)
                    SetText(newName);
            }
        }
        SetPath(value);
    }

    if (id == PROP_LINK_TYPE) {
        // Choosing the present type again keeps the link and its settings; going on would replace
        // it with a new one.
        if (m_pObjectLink && m_pObjectLink->GetTypeT() == value)
            return true;
        SetDirty();
        DeleteLink();
        // Just these three class names make a link. With another value, such as an empty one, or
        // without a POM, the old link is gone and none takes its place.
        if ((value == "CFileLink" || value == "CUrlLink" || value == "CMailLink") && GetPOM()) {
            m_pObjectLink = GetPOM()->CreateTypedObject<CObjectLink>(value);
            if (m_pObjectLink)
                m_pObjectLink->SetOwner(this);
        }
        Update(DIRTY_LATE_UPDATE);
    }

    if (m_pObjectLink)
        m_pObjectLink->UpdateProperty(id, value);

    if (id == PROP_INCLUDE_IN_EXPORT)
        SetIncludeInExport(std::atoi(value.GetString()) != 0);
    return true;
}

void CObjectRes::Update(DirtyType type)
{
    // The link is updated first, so that the region copied from it is taken after its update and
    // not before. Without a link the object's own region is left alone.
    if (m_pObjectLink) {
        m_pObjectLink->Update(DIRTY_LATE_UPDATE);
        SetLocalRegion(m_pObjectLink->GetLocalRegion());
    }
    CDisplayableObject::Update(type);
}

void CObjectRes::SetHoovered(bool bHoovered)
{
    CDisplayableObject::SetHoovered(bHoovered);
    if (m_pObjectLink)
        m_pObjectLink->SetHoovered(bHoovered);
}

void CObjectRes::SetSelected(bool bSelected)
{
    // This test has to come before the base call, which takes over the new state. The link is told
    // only when the state really changes.
    if (bSelected != IsSelected() && m_pObjectLink)
        m_pObjectLink->SetSelected(bSelected);
    CDisplayableObject::SetSelected(bSelected);
}

void CObjectRes::Draw(const DrawInfo& info) {}

void CObjectRes::AddToDrawList(CDrawObjectHolder* pHolder, bool bRecursive)
{
    // The base version is not called, so an object without a link puts nothing in the draw list
    // here.
    if (m_pObjectLink)
        m_pObjectLink->AddToDrawList(pHolder, bRecursive);
}

void CObjectRes::UpdateRegion()
{
    if (m_pObjectLink)
        m_pObjectLink->UpdateRegion();
}

void CObjectRes::DeleteAllChildren()
{
    SetDirty();
    DeleteLink();
    // The same order as in DeleteLink: with the pointer cleared first, a RemoveChild call during
    // the deletion no longer matches this handle.
    if (CFileHandle* pHandle = m_pFileHandle) {
        m_pFileHandle = nullptr;
        pHandle->ClearOwner();
        pHandle->Delete();
    }
    CDisplayableObject::DeleteAllChildren();
}

// The child is forgotten, not deleted. One that is neither the file handle nor the link is left to
// the base class, and null gives false.
bool CObjectRes::RemoveChild(CChild* pChild)
{
    if (!pChild)
        return false;
    if (pChild == m_pFileHandle) {
        SetDirty();
        m_pFileHandle = nullptr;
        return true;
    }
    if (pChild == m_pObjectLink) {
        SetDirty();
        m_pObjectLink = nullptr;
        return true;
    }
    return CDisplayableObject::RemoveChild(pChild);
}

void CObjectRes::Delete()
{
    // The node is told while this object still exists, before the base class deletes it. With
    // another kind of owner, or none, the cast gives null and the step is skipped.
    if (auto* pNode = dynamic_cast<CBaseNode*>(GetOwner()))
        pNode->RemoveResourceObject(this);
    CDisplayableObject::Delete();
}

bool CObjectRes::Save(CStorage* pStorage, bool bDeep)
{
    // In the lines below each write stands before "&& bOk", so a failed one does not stop the
    // others, and one failure is enough to make the result false.
    bool bOk = pStorage->Save("Text", m_strText);
    bOk = pStorage->SaveObjectRef("FileHandle", m_pFileHandle, bDeep) && bOk;
    bOk = pStorage->SaveObjectRef("LinkObject", m_pObjectLink, bDeep) && bOk;
    bOk = pStorage->Save("IncludeInExport", m_bIncludeInExport) && bOk;
    return CDisplayableObject::Save(pStorage, bDeep) && bOk;
}

bool CObjectRes::Load(CStorage* pStorage)
{
    pStorage->Load("Text", m_strText);
    m_pFileHandle = ndbase::internal::LoadOwnedChild<CFileHandle>(pStorage, "FileHandle", this);
    m_pObjectLink = ndbase::internal::LoadOwnedChild<CObjectLink>(pStorage, "LinkObject", this);
    pStorage->Load("IncludeInExport", m_bIncludeInExport);
    return CDisplayableObject::Load(pStorage);
}
