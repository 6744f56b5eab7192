/*
 * Keeps the model side of a map: it makes the map's objects, holds the time type and the
 * resources, stores the Gantt settings and passes planning questions on to its planning engine.
 * Objects enter and leave the table through AddObject and RemoveObject, which report to that
 * engine. The time type changes only through HoldTimeType, so that the project kept beside it
 * cannot differ from it. The setters compare first, then call SetDirty and write last; keep that
 * order when adding one.
 */
#include "NdBaseDocument.h"

#include "BaseNode.h"
#include "DocumentNode.h"
#include "HumanResource.h"
#include "MaterialResource.h"
#include "ProjectBase.h"
#include "PropertyIds.h"
#include "TimeType.h"
#include "internal/StoredOwner.h"
#include "internal/TypeCast.h"

#include <Vault/Storage.h>

#include <afxwin.h>

#include <algorithm>
#include <cstdlib>

namespace {

/// The wait cursor for the life of the object.
class CWaitCursorScope
{
public:
    // SetCursor returns the cursor it replaces, and the destructor puts that one back. Copying is
    // deleted because a copy would restore the cursor a second time.
    CWaitCursorScope()
        : m_hPrevious(::SetCursor(::LoadCursor(nullptr, IDC_WAIT)))
    {}
    ~CWaitCursorScope() { ::SetCursor(m_hPrevious); }
    CWaitCursorScope(const CWaitCursorScope&) = delete;
    CWaitCursorScope& operator=(const CWaitCursorScope&) = delete;

private:
    HCURSOR m_hPrevious;
};

// Gantt colours are stored as COLORREF (0x00BBGGRR) without alpha.
DWORD ToColorRef(const Gdiplus::Color& color)
{
    // Alpha is lost here and FromColorRef sets it to 255, so a translucent colour comes back
    // opaque: ARGB 0x800033FF is stored as 0x00FF3300 and loaded as 0xFF0033FF.
    return RGB(color.GetR(), color.GetG(), color.GetB());
}

Gdiplus::Color FromColorRef(DWORD value)
{
    return Gdiplus::Color(255, GetRValue(value), GetGValue(value), GetBValue(value));
}

// Leaves `color` as it was when the storage reports no value of that name, so a map without the
// entry keeps the default set in the header.
void LoadColor(CStorage* pStorage, const char* pszName, Gdiplus::Color& color)
{
    DWORD value = 0;
    if (pStorage->Load(pszName, value))
        color = FromColorRef(value);
}

} // namespace

// The engine is the first member to be initialised: when MakePlanEngine receives the document, its
// bases are built but the time type, the resources and the settings are not.
CNdBaseDocument::CNdBaseDocument(CCreator* pCreator)
    : CUndoManager(pCreator)
    , m_pPlanEngine(MakePlanEngine(this))
{}

CNdBaseDocument::~CNdBaseDocument()
{
    // The map's objects go while the engine they report to is still whole; the document
    // itself, when it lives in its own table, leaves it first.
    EnableUndo(false);
    if (GetPOM() == this)
        SetPOM(nullptr, ID_NULL_OBJECT);
    // The time type goes with the other objects, in no set order; what goes after it must not
    // reach it through the document.
    HoldTimeType(nullptr);
    // Nothing is drawn again: the dirty map need not follow every deletion of a large map,
    // nor the planning engine's list.
    m_dirtyObjects.clear();
    DirtyListChanged();
    m_pPlanEngine->ObjectsChanged();
    // Done in the destructor's body because the members, the planning engine among them, are
    // destroyed after it and the bases after those.
    CPOM::Clear();
    // Emptied a second time, since the deletions may have marked objects again.
    m_dirtyObjects.clear();
    DirtyListChanged();
    m_pDrawNode = nullptr;
    m_pDocumentNode = nullptr;
}

CPersistentObject* CNdBaseDocument::CreateObject(const char* pszType, const GUID& id)
{
    CPersistentObject* pObject = CUndoManager::CreateObject(pszType, id);
    // Whatever the map makes, new or loaded, reports its changes to this engine.
    if (auto* pDisplayable = ndbase::internal::FastCast<CDisplayableObject>(pObject))
        pDisplayable->SetGraphicEngine(this);
    return pObject;
}

CProjectBase* CNdBaseDocument::GetProject()
{
    return m_pProject;
}

CString CNdBaseDocument::GetErrorDescription(unsigned long)
{
    return CString();
}

void CNdBaseDocument::ResolveInvalidPredecessorLinkToSummary(CTaskRelation* pLink)
{
    m_pPlanEngine->ResolveInvalidPredecessorLinkToSummary(pLink);
}

void CNdBaseDocument::SetNeedUpdate()
{
    m_pPlanEngine->SetNeedUpdate();
}

CProjectBase* CNdBaseDocument::GetPlannedProject()
{
    return m_pPlanEngine->GetPlannedProject();
}

void CNdBaseDocument::UpdateTaskDependencies()
{
    m_pPlanEngine->UpdateTaskDependencies();
}

bool CNdBaseDocument::IsValidLink(CTaskTimeInfo* pPredecessor, CTaskTimeInfo* pSuccessor)
{
    return m_pPlanEngine->IsValidLink(pPredecessor, pSuccessor);
}

unsigned long CNdBaseDocument::ValidateTaskRelation(CTaskTimeInfo* pPredecessor,
                                                    CTaskTimeInfo* pSuccessor)
{
    return m_pPlanEngine->ValidateTaskRelation(pPredecessor, pSuccessor);
}

void CNdBaseDocument::UpdateOIdToIndexMap(CBaseNode* pNode)
{
    m_pPlanEngine->UpdateOIdToIndexMap(pNode);
}

unsigned CNdBaseDocument::GetNodeIndex(const GUID& id)
{
    return m_pPlanEngine->GetNodeIndex(id);
}

GUID CNdBaseDocument::GetObjectIdFromIndex(unsigned index) const
{
    return m_pPlanEngine->GetObjectIdFromIndex(index);
}

// Null and a time type that is no project both leave `m_pProject` null. Neither the owner nor the
// dirty mark is touched here; the callers see to them.
void CNdBaseDocument::HoldTimeType(CTimeType* pTimeType)
{
    m_pTimeType = pTimeType;
    m_pProject = dynamic_cast<CProjectBase*>(pTimeType);
}

bool CNdBaseDocument::AddObject(CPersistentObject* pObject)
{
    try {
        if (!CUndoManager::AddObject(pObject))
            return false;
    } catch (...) {
        // It is not known here how far the failed call got, so the engine gets the general message
        // instead of the one naming the object.
        m_pPlanEngine->ObjectsChanged();
        throw;
    }
    m_pPlanEngine->ObjectAdded(pObject);
    return true;
}

bool CNdBaseDocument::RemoveObject(CPersistentObject* pObject)
{
    // The id is read first: the table may leave the object's entry to a clearing walk.
    const GUID id = pObject ? pObject->GetObjectId() : ID_NULL_OBJECT;
    // A refused removal tells the engine nothing.
    if (!CUndoManager::RemoveObject(pObject))
        return false;
    m_pPlanEngine->ObjectRemoved(pObject, id);
    return true;
}

// The new type is held, owned and initialised before the old one is touched, because
// ConvertTimeInfos needs both alive: the old as the source, the new as the target. Null removes
// the time type, and the old one then deletes its time infos. The first type of a map has no
// predecessor, so the method ends early.
void CNdBaseDocument::SetTimeType(CTimeType* pTimeType)
{
    if (pTimeType == m_pTimeType)
        return;
    CWaitCursorScope wait;
    SetDirty();
    CTimeType* pOld = m_pTimeType;
    HoldTimeType(pTimeType);
    if (m_pTimeType) {
        m_pTimeType->SetOwner(this);
        m_pTimeType->InitializeTimeType();
    }
    if (!pOld)
        return;
    if (m_pTimeType)
        m_pTimeType->ConvertTimeInfos(pOld);
    else
        pOld->DeleteAllTimeInfoObjects();
    // Detached first, so that the deletion finds no owner to call back into.
    pOld->ClearOwner();
    pOld->Delete();
}

// Looks for the name before it checks the type: with "PAINT" in the list, a request for " Paint "
// of either type returns that resource, whatever its own type is.
CResourceBase* CNdBaseDocument::CreateResource(CString name, ResourceType type)
{
    name.Trim(' ');
    if (name.IsEmpty())
        return nullptr;
    if (CResourceBase* pExisting = GetResource(name))
        return pExisting;
    if (type != RT_MATERIAL && type != RT_HUMAN)
        return nullptr;
    // Placed after the lookups, so that finding an existing resource or refusing a request does
    // not mark the document as changed.
    SetDirty();
    CResourceBase* pResource = nullptr;
    if (type == RT_MATERIAL)
        pResource = CreateTypedObject<CMaterialResource>();
    else
        pResource = CreateTypedObject<CHumanResource>();
    if (!pResource)
        return nullptr;
    pResource->SetOwner(this);
    m_resources.push_back(pResource);
    pResource->SetName(name);
    return pResource;
}

// Compares lowercase copies, so the stored names keep their spelling. Nothing is trimmed here,
// unlike in CreateResource: " Paint" does not find "Paint".
CResourceBase* CNdBaseDocument::GetResource(CString name)
{
    name.MakeLower();
    for (CResourceBase* pResource : m_resources) {
        CString resourceName = pResource->GetName();
        if (resourceName.MakeLower() == name)
            return pResource;
    }
    return nullptr;
}

void CNdBaseDocument::ShowInfoView(bool bShow)
{
    if (bShow == m_bShowInfoView)
        return;
    SetDirty();
    // The flag is set before the layout runs, because nodes ask the document for it through
    // CNode::ShowInfoView while they are measured.
    m_bShowInfoView = bShow;
    if (auto* pDocumentNode = dynamic_cast<CDocumentNode*>(GetDocumentNode())) {
        pDocumentNode->ParentNotifyRecursive();
        pDocumentNode->AutoLayout();
    }
}

bool CNdBaseDocument::ShowInfoView()
{
    return m_bShowInfoView;
}

bool CNdBaseDocument::GetProperties(CString& properties)
{
    properties += ConvertToCheckBoxTag(PROP_TAB_GENERAL, PROP_SHOW_TASK_INFO_MAP, m_bShowInfoView);
    return true;
}

bool CNdBaseDocument::UpdateProperty(const CString& id, const CString& value)
{
    if (id == PROP_SHOW_TASK_INFO_MAP)
        ShowInfoView(std::atoi(value) != 0);
    return false;
}

void CNdBaseDocument::SetGanttShowTaskNames(bool bShow)
{
    SetFlag(m_bGanttShowTaskNames, bShow);
}

void CNdBaseDocument::SetGanttShowResources(bool bShow)
{
    SetFlag(m_bGanttShowResources, bShow);
}

void CNdBaseDocument::SetGanttShowHrzLines(bool bShow)
{
    SetFlag(m_bGanttShowHrzLines, bShow);
}

void CNdBaseDocument::SetGanttShowVrtLines(bool bShow)
{
    SetFlag(m_bGanttShowVrtLines, bShow);
}

void CNdBaseDocument::SetGanttShowToday(bool bShow)
{
    SetFlag(m_bGanttShowToday, bShow);
}

void CNdBaseDocument::SetGanttTaskbarColor(Gdiplus::Color color)
{
    SetColor(m_ganttTaskbarColor, color);
}

void CNdBaseDocument::SetGanttTaskbarFillColor(Gdiplus::Color color)
{
    SetColor(m_ganttTaskbarFillColor, color);
}

void CNdBaseDocument::SetGanttTodayColor(Gdiplus::Color color)
{
    SetColor(m_ganttTodayColor, color);
}

void CNdBaseDocument::SetGanttCritPathColor(Gdiplus::Color color)
{
    SetColor(m_ganttCritPathColor, color);
}

// `bFlag` is one of this document's own members; setting the value it already has leaves the
// document unmarked.
void CNdBaseDocument::SetFlag(bool& bFlag, bool bValue)
{
    if (bFlag == bValue)
        return;
    SetDirty();
    bFlag = bValue;
}

void CNdBaseDocument::SetColor(Gdiplus::Color& color, Gdiplus::Color value)
{
    // Compares the whole ARGB value, so a different alpha alone counts as a change.
    if (color.GetValue() == value.GetValue())
        return;
    SetDirty();
    color = value;
}

void CNdBaseDocument::DeleteAllChildren()
{
    if (CTimeType* pTimeType = m_pTimeType) {
        // Forgotten before it is deleted, so that nothing running during the deletion reaches the
        // dying time type through the document.
        HoldTimeType(nullptr);
        pTimeType->ClearOwner();
        pTimeType->Delete();
    }
    m_resources.DeleteAll();
    CContainerProvider::DeleteAllChildren();
}

// Forgets the child without deleting it. Resources and the time type are looked up here, and what
// is neither goes to the container.
bool CNdBaseDocument::RemoveChild(CChild* pChild)
{
    auto found = std::find_if(m_resources.begin(), m_resources.end(), [pChild](CResourceBase* p) {
        return static_cast<CChild*>(p) == pChild;
    });
    if (found != m_resources.end()) {
        SetDirty();
        m_resources.erase(found);
        return true;
    }
    if (m_pTimeType && static_cast<CChild*>(m_pTimeType) == pChild) {
        SetDirty();
        HoldTimeType(nullptr);
        return true;
    }
    return CContainerProvider::RemoveChild(pChild);
}

bool CNdBaseDocument::Save(CStorage* pStorage, bool bDeep)
{
    // Passes false where the other references pass `bDeep`: the draw node is referred to, not
    // saved along from here.
    pStorage->SaveObjectRef("DrawNode", m_pDrawNode, false);
    pStorage->SaveObjectRef("DocumentNode", m_pDocumentNode, bDeep);
    m_resources.Save(pStorage, "Resources", bDeep);
    pStorage->SaveObjectRef("TimeType", m_pTimeType, bDeep);
    // Load looks these values up under the same names, so a name changed here loses the value in
    // maps already saved.
    pStorage->Save("ShowInfoView", m_bShowInfoView);
    pStorage->Save("ShowTaskNames", m_bGanttShowTaskNames);
    pStorage->Save("ShowResources", m_bGanttShowResources);
    pStorage->Save("ShowHrzLines", m_bGanttShowHrzLines);
    pStorage->Save("ShowVrtLines", m_bGanttShowVrtLines);
    pStorage->Save("ShowToday", m_bGanttShowToday);
    pStorage->Save("TaskbarColor", ToColorRef(m_ganttTaskbarColor));
    pStorage->Save("TaskbarFillColor", ToColorRef(m_ganttTaskbarFillColor));
    pStorage->Save("TaskbarTodayColor", ToColorRef(m_ganttTodayColor));
    pStorage->Save("TaskbarCritPathColor", ToColorRef(m_ganttCritPathColor));
    return CContainerProvider::Save(pStorage, bDeep);
}

bool CNdBaseDocument::Load(CStorage* pStorage)
{
    // A stored object of another class becomes null through the cast.
    m_pDrawNode = dynamic_cast<CBaseNode*>(pStorage->LoadObjectRef("DrawNode"));
    m_pDocumentNode = dynamic_cast<CDocumentNode*>(pStorage->LoadObjectRef("DocumentNode"));
    auto* pSelf = static_cast<CPersistentObject*>(this);
    m_resources.Load(pStorage, "Resources");
    ndbase::internal::KeepOwnChildren(pStorage, m_resources, pSelf);
    // A time type that cannot be this document's own becomes null, because DeleteAllChildren
    // deletes whatever is held here. Going through HoldTimeType also sets the project again.
    HoldTimeType(ndbase::internal::OwnChildOrNull(
        pStorage, dynamic_cast<CTimeType*>(pStorage->LoadObjectRef("TimeType")), pSelf));
    pStorage->Load("ShowInfoView", m_bShowInfoView);
    pStorage->Load("ShowTaskNames", m_bGanttShowTaskNames);
    pStorage->Load("ShowResources", m_bGanttShowResources);
    pStorage->Load("ShowHrzLines", m_bGanttShowHrzLines);
    pStorage->Load("ShowVrtLines", m_bGanttShowVrtLines);
    pStorage->Load("ShowToday", m_bGanttShowToday);
    LoadColor(pStorage, "TaskbarColor", m_ganttTaskbarColor);
    LoadColor(pStorage, "TaskbarFillColor", m_ganttTaskbarFillColor);
    LoadColor(pStorage, "TaskbarTodayColor", m_ganttTodayColor);
    LoadColor(pStorage, "TaskbarCritPathColor", m_ganttCritPathColor);
    return CContainerProvider::Load(pStorage);
}
