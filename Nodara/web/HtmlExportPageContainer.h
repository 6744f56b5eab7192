#pragma once

#include "web/HtmlObjectExport.h"

#include <NdBase/Container.h>
#include <Vault/VaultList.h>

#include <afxstr.h>
#include <guiddef.h>

class CDisplayableObject;
class CExportObjectStruct;
class CHtmlExport;
class CHtmlExportRow;

/// The layout of the objects a node shows on its exported page: a grid of rows of five
/// cells, and one entry per attached object saying whether and where it appears. Kept among
/// the node's containers and stored with the map.
class CHtmlExportPageContainer : public CContainer, public CHtmlObjectExport
{
public:
    static constexpr int COLUMNS = 5;
    /// Rows 0 to 99, as the placement grid shows them.
    static constexpr int MAX_ROWS = 100;

    CHtmlExportPageContainer();
    ~CHtmlExportPageContainer() override = default; // rows and entries go in DeleteAllChildren

    void AddRow();
    /// Null outside 0 to MAX_ROWS - 1; rows missing up to the index are appended.
    CHtmlExportRow* GetRow(int nIndex);
    void RemoveLastRow();
    /// The row below the lowest placed, included entry; 0 without one.
    int GetUsedRowCount();
    void SetCellGap(int nGap);
    int GetCellGap() const { return m_nCellGap; }
    /// `nColumn` 0 to 4: the fraction of the content width where that column ends.
    void SetColumnBound(int nColumn, float bound);
    float GetColumnBound(int nColumn) const;
    int GetColumnWidth(int nContentWidth, int nColumn) const;
    /// 0 for a cell without extent.
    int GetCellWidth(int nColumn, int nRow, int nContentWidth);
    /// The column every included, placed entry sits in; -1 when they differ, one spans
    /// columns, or there is none.
    int GetCommonColumn();
    void SetLinkClassName(const CString& name) { m_linkClassName = name; }

    void AddExportObject(CDisplayableObject* pObject);
    CExportObjectStruct* FindExportObject(CDisplayableObject* pObject);
    /// The entry shown in that cell; a relation counts only while its target branch is
    /// exported.
    CExportObjectStruct* FindObjectAt(int nColumn, int nRow);
    /// Brings the entries in line with the objects the owning node has now.
    void UpdateExportObjects();
    /// Places every new object that the export includes in a new row below the used ones;
    /// `nPlacement` 1 left, 2 centre, 4 right.
    void AutoPlaceObjects(CHtmlExport* pExport, int nPlacement);
    bool ExcludeObjectsOfType(const CString& typeName);
    bool IncludeObjectsOfType(const CString& typeName);
    /// Names every entry and gives it its tip text, as the placement dialogs list them.
    void UpdateObjectNames(CHtmlExport* pExport);
    /// The HTML of the object in a cell, at most `nWidth` wide; "&nbsp;" for an empty cell.
    CString GetCellHtml(CHtmlExport* pExport, int nColumn, int nRow, int nWidth);
    /// The object's own include-in-export setting; false for kinds that are never exported.
    static bool IsObjectIncluded(CDisplayableObject* pObject);
    /// A relation without a target, or to a branch of another main topic.
    static bool IsExternalBranchRelation(CDisplayableObject* pObject);

    /// The node whose page is being written; not stored.
    void SetNodeId(const GUID& id) { m_nodeId = id; }
    const GUID& GetNodeId() const { return m_nodeId; }

    CVaultList<CHtmlExportRow*>& GetRows() { return m_rows; }
    CVaultList<CExportObjectStruct*>& GetExportObjects() { return m_entries; }

    void DeleteAllChildren() override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

private:
    /// Changed since the last export, and to be saved.
    void MarkChanged();
    CString GetObjectHtml(CHtmlExport& htmlExport, CExportObjectStruct& entry, int nColumn,
                          int nRow, int nWidth);
    bool SetKindIncluded(const CString& typeName, bool bInclude);

    int m_nCellGap = 10;
    float m_columnBounds[COLUMNS] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
    CVaultList<CHtmlExportRow*> m_rows;
    CVaultList<CExportObjectStruct*> m_entries;
    GUID m_exportModuleId{};
    GUID m_nodeId{};
};
