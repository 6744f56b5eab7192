#include "Layout.h"

#include "BaseNode.h"
#include "GraphicEngine.h"
#include "PmEngine.h"

#include <Vault/Storage.h>

#include <cstdlib>

namespace {

constexpr DirtyType NODE_GEOMETRY = 0x1110;

} // namespace

CBaseNode* CLayout::GetNode() const
{
    return dynamic_cast<CBaseNode*>(GetOwner());
}

void CLayout::EnableLayout(bool bEnable)
{
    if (bEnable == m_bLayoutEnabled)
        return;
    SetDirty();
    m_bLayoutEnabled = bEnable;
    if (!bEnable)
        return;
    CBaseNode* pNode = GetNode();
    if (pNode && pNode->GetGraphicEngine())
        pNode->GetGraphicEngine()->MakeDirty(pNode, NODE_GEOMETRY);
}

void CLayout::NodeAdded(CBaseNode* pNode, Location)
{
    if (auto* pEngine = dynamic_cast<CPmEngine*>(GetPOM()))
        pEngine->SetNeedUpdate();
    Changed(pNode);
}

void CLayout::NodeRemoved(CBaseNode* pNode)
{
    if (auto* pEngine = dynamic_cast<CPmEngine*>(GetPOM()))
        pEngine->SetNeedUpdate();
    Changed(pNode);
}

void CLayout::InsertNode(CBaseNode* pNode, Location)
{
    Changed(pNode);
}

void CLayout::Changed(CBaseNode* pNode)
{
    CBaseNode* pOwner = GetNode();
    if (m_bLayoutPending || !pOwner || !pOwner->GetGraphicEngine())
        return;
    m_bLayoutPending = true;
    pOwner->GetGraphicEngine()->MakeDirty(pOwner, NODE_GEOMETRY);
    // A layout already changed since the last saved state has told its parent before.
    CBaseNode* pParent = pOwner->GetParentNode();
    if (pParent && !IsDirty() && pParent->GetLayout())
        pParent->GetLayout()->Changed(pNode);
}

void CLayout::Initialize() {}

void CLayout::UpdateLayout()
{
    m_bLayoutPending = false;
}

Gdiplus::Point CLayout::GetNextInsertionPoint(CBaseNode*)
{
    return Gdiplus::Point(0, 0);
}

Gdiplus::Point CLayout::GetInsertionPoint(CBaseNode*, CBaseNode*, Location)
{
    return Gdiplus::Point(0, 0);
}

CBaseNode* CLayout::GetBottomNode(CBaseNode*, bool)
{
    return nullptr;
}

CBaseNode* CLayout::GetTopNode(CBaseNode*, bool)
{
    return nullptr;
}

CBaseNode* CLayout::GetLeftNode(CBaseNode*, bool)
{
    return nullptr;
}

CBaseNode* CLayout::GetRightNode(CBaseNode*, bool)
{
    return nullptr;
}

Location CLayout::GetStartConnectionPointLocation()
{
    return 0;
}

Location CLayout::GetEndConnectionPointLocation()
{
    return 0;
}

Location CLayout::GetOwnerDirection()
{
    return 0;
}

bool CLayout::GetProperties(CString&)
{
    return true;
}

bool CLayout::UpdateProperty(const CString& id, const CString& value)
{
    if (id == "AutoLayout Enabled")
        EnableLayout(std::atoi(value.GetString()) != 0);
    return true;
}

bool CLayout::Save(CStorage* pStorage, bool bDeep)
{
    pStorage->Save("LayoutEnabled", m_bLayoutEnabled);
    return CChild::Save(pStorage, bDeep);
}

bool CLayout::Load(CStorage* pStorage)
{
    pStorage->Load("LayoutEnabled", m_bLayoutEnabled);
    return CChild::Load(pStorage);
}
