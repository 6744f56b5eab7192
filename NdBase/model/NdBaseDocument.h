#pragma once

#include "ContainerProvider.h"
#include "DrawingEngine.h"
#include "IPlanEngine.h"
#include "PropertyObject.h"
#include "ResourceBase.h"

#include <Vault/UndoManager.h>
#include <Vault/VaultList.h>

#include <afx.h>
#include <gdiplus.h>
#include <ndbase_export.h>

#include <memory>

class CProjectBase;
class CTaskRelation;
class CTimeType;

/// The model side of an open map: at once the drawing engine of its views, the object table
/// of all its persistent objects with undo and a property object with the map-wide rows. It
/// holds the planning engine of its tasks, and answers for it to the objects that cast their
/// table, and the map's resources, time type and Gantt settings.
class NDBASE_EXPORT CNdBaseDocument : public CDrawingEngine,
                                      public virtual CContainerProvider,
                                      public CPropertyObject,
                                      public CUndoManager,
                                      public IPlanEngine
{
public:
    /// `pCreator` makes the map's objects by type name; not owned.
    explicit CNdBaseDocument(CCreator* pCreator = nullptr);
    ~CNdBaseDocument() override;

    /// The time type when it is a project, else null.
    virtual CProjectBase* GetProject();
    /// The document owns the new type; the old one hands its time information over and is
    /// deleted.
    virtual void SetTimeType(CTimeType* pTimeType);
    /// The project resource of that name (trimmed, without regard to case), made when there
    /// is none; null for a blank name or an unknown type. Owned by the document.
    virtual CResourceBase* CreateResource(CString name, ResourceType type);
    /// The first resource whose name equals `name` without regard to case, or null.
    virtual CResourceBase* GetResource(CString name);
    virtual void ShowInfoView(bool bShow);
    virtual bool ShowInfoView();
    /// A text of the program's string table.
    virtual CString GetAppString(unsigned int nID) = 0;
    /// Shows a message box of the program; the button pressed.
    virtual int AppMessageBox(LPCTSTR pszText, UINT nType, UINT nHelpContext) = 0;

    IDocumentPlanEngine& GetPlanEngine() { return *m_pPlanEngine; }
    /// The message of a TaskRelationError code; empty here: the messages belong to the
    /// program's document.
    virtual CString GetErrorDescription(unsigned long code);
    /// Called by planning for a finish-to-finish or start-to-finish link into a summary task;
    /// the link must afterwards be deleted or carry a type the summary accepts. Planning
    /// deletes it here.
    virtual void ResolveInvalidPredecessorLinkToSummary(CTaskRelation* pLink);

    void SetNeedUpdate() override;
    CProjectBase* GetPlannedProject() override;
    void UpdateTaskDependencies() override;
    bool IsValidLink(CTaskTimeInfo* pPredecessor, CTaskTimeInfo* pSuccessor) override;
    unsigned long ValidateTaskRelation(CTaskTimeInfo* pPredecessor,
                                       CTaskTimeInfo* pSuccessor) override;
    void UpdateOIdToIndexMap(CBaseNode* pNode) override;
    unsigned GetNodeIndex(const GUID& id) override;
    GUID GetObjectIdFromIndex(unsigned index) const override;

    /// Every displayable object the table makes, new or loaded, gets this engine.
    CPersistentObject* CreateObject(const char* pszType, const GUID& id) override;

    /// The same text as GetAppString, under the name the planning classes use.
    CString LoadResourceString(int nID) { return GetAppString(static_cast<unsigned int>(nID)); }

    bool GetProperties(CString& properties) override;
    /// Takes PROP_SHOW_TASK_INFO_MAP and returns false for every identifier, as the document node
    /// expects.
    bool UpdateProperty(const CString& id, const CString& value) override;

    void DeleteAllChildren() override;
    bool RemoveChild(CChild* pChild) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    CTimeType* GetTimeType() const { return m_pTimeType; }
    CVaultList<CResourceBase*>& GetResources() { return m_resources; }

    bool GetGanttShowTaskNames() const { return m_bGanttShowTaskNames; }
    bool GetGanttShowResources() const { return m_bGanttShowResources; }
    bool GetGanttShowHrzLines() const { return m_bGanttShowHrzLines; }
    bool GetGanttShowVrtLines() const { return m_bGanttShowVrtLines; }
    bool GetGanttShowToday() const { return m_bGanttShowToday; }
    void SetGanttShowTaskNames(bool bShow);
    void SetGanttShowResources(bool bShow);
    void SetGanttShowHrzLines(bool bShow);
    void SetGanttShowVrtLines(bool bShow);
    void SetGanttShowToday(bool bShow);

    Gdiplus::Color GetGanttTaskbarColor() const { return m_ganttTaskbarColor; }
    Gdiplus::Color GetGanttTaskbarFillColor() const { return m_ganttTaskbarFillColor; }
    Gdiplus::Color GetGanttTodayColor() const { return m_ganttTodayColor; }
    Gdiplus::Color GetGanttCritPathColor() const { return m_ganttCritPathColor; }
    void SetGanttTaskbarColor(Gdiplus::Color color);
    void SetGanttTaskbarFillColor(Gdiplus::Color color);
    void SetGanttTodayColor(Gdiplus::Color color);
    void SetGanttCritPathColor(Gdiplus::Color color);

protected:
    /// Both tell the planning engine that the table's objects changed.
    bool AddObject(CPersistentObject* pObject) override;
    bool RemoveObject(CPersistentObject* pObject) override;

private:
    /// Sets the time type and the project it is, if any: planning asks for the project at
    /// every step, and the cross cast is slow.
    void HoldTimeType(CTimeType* pTimeType);
    void SetFlag(bool& bFlag, bool bValue);
    void SetColor(Gdiplus::Color& color, Gdiplus::Color value);

    std::unique_ptr<IDocumentPlanEngine> m_pPlanEngine;
    CTimeType* m_pTimeType = nullptr;   // owned child
    CProjectBase* m_pProject = nullptr; // m_pTimeType as a project, or null
    bool m_bShowInfoView = false;
    CVaultList<CResourceBase*> m_resources; // owned children
    bool m_bGanttShowTaskNames = false;
    bool m_bGanttShowResources = false;
    bool m_bGanttShowHrzLines = true;
    bool m_bGanttShowVrtLines = true;
    bool m_bGanttShowToday = false;
    Gdiplus::Color m_ganttTaskbarFillColor{0xFF0033FF};
    Gdiplus::Color m_ganttTaskbarColor{0xFF0033FF};
    Gdiplus::Color m_ganttTodayColor{0xFFFF0000};
    Gdiplus::Color m_ganttCritPathColor{0xFFFF0000};
};
