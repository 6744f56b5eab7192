#pragma once

#include "StateArbor.h"

#include <Vault/Child.h>
#include <Vault/Owner.h>
#include <Vault/VaultList.h>

#include <afxcmn.h>
#include <afxcoll.h>
#include <arbor_export.h>

#include <map>
#include <vector>

class CArborNode;
using ArborSortFunk = bool (*)(CArborNode*, CArborNode*);
using ArborNodeList = CVaultList<CArborNode*, std::vector<CArborNode*>>;

/// One node of a tree shown in a list box, one row per visible node: it draws its row
/// (collapser, icon, name), keeps the rows of its expanded subtree in step, and stores itself
/// as a child of its parent and owner of its children. Its looks may come from a settings file.
class ARBOR_EXPORT CArborNode : public CStateArbor, public CChild, public COwner
{
public:
    CArborNode();
    ~CArborNode() override; // frees the list's storage, not the children

    void LButtonDown(UINT nFlags, CPoint& point) override;

    /// Image index in the shared list, or -1.
    virtual int AddIcon(UINT id);
    virtual int AddIcon(CString path);
    /// Adds the existing folders of a ";"-separated list to the search paths; empties list.
    virtual void InitSearchPaths(CString& list);
    virtual ArborNodeList& GetChildList();
    virtual void SetIndex(int index);
    /// Unites the rectangles of the visible rows of this subtree into r.
    virtual void GetGlobalRect(CRect& r);
    virtual COLORREF GetBgColor() { return m_bgColor; }
    virtual void SetBgColor(COLORREF color) { m_bgColor = color; }
    virtual COLORREF GetTxtColor() { return m_txtColor; }
    virtual void SetTxtColor(COLORREF color) { m_txtColor = color; }
    virtual void SetGapColor(COLORREF color) { m_gapColor = color; }
    virtual COLORREF GetGapColor() { return m_gapColor; }
    virtual void SetSelTxtColor(COLORREF color) { m_selTxtColor = color; }
    virtual COLORREF GetSelTxtColor() { return m_selTxtColor; }
    virtual void SetSelBgColor(COLORREF color) { m_selBgColor = color; }
    virtual COLORREF GetSelBgColor() { return m_selBgColor; }
    virtual void SetVertGap(int gap) { m_nVertGap = gap; }
    virtual int GetVertGap() { return m_nVertGap; }
    virtual void SetSelected(bool selected) { m_bSelected = selected; }
    virtual bool IsSelected() { return m_bSelected; }
    virtual void CreateFontA(CFont& font);
    virtual void Draw(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void DrawCollapser(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void DrawIcon(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void DrawTextA(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void Expand(bool recursive);
    virtual void Collapse(bool recursive);
    virtual void SetNodeName(CString name) { m_sNodeName = name; }
    virtual CRect GetItemsRect(const CRect* pBase);
    virtual void Update();
    virtual CRect GetCollapserRect(const CRect* pBase);
    virtual CRect GetIconRect(const CRect* pBase);
    virtual CRect GetTextRect(const CRect* pBase);
    /// Appends child; with this node expanded its row appears after this subtree's last one.
    virtual bool AddChild(CArborNode* pChild);
    virtual bool HasChildren();
    /// Makes the list box's rows from row on the pre-order list of the visible nodes below
    /// this one, keeping rows that already hold the right node.
    virtual void UpdateList(int& row);
    virtual void EnsureVisible(CRect r, bool alignLeft);
    virtual CRect& ConvertToClient(CRect& r);
    virtual CPoint ConvertToClient(CPoint& p);
    /// Rows this subtree occupies: 1, plus the children's when expanded.
    virtual int GetItemCount();
    virtual void ActivateEditPopup();
    virtual int GetCurrentIcon();
    /// False, with nothing changed, when no file is at path.
    virtual bool LoadSettingsFromFile(CString path);
    virtual CString GetLanguagePrefix();
    virtual CString LoadStringA(CString key, CString defaultValue);
    virtual int LoadInteger(CString key, int defaultValue);
    virtual int LoadIconA(CString key, int defaultValue);
    virtual void SortChildren(ArborSortFunk fn);

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;
    void SetDirty() override {} // tree nodes never mark a map changed
    void DeleteAllChildren() override;
    bool RemoveChild(CChild* pChild) override;

    int GetIndex() const { return m_nIndex; }
    int GetIndentIndex() const { return m_nIndent; }
    void SetIndentIndex(int indent) { m_nIndent = indent; }
    bool IsExpanded() const { return m_bExpanded; }
    void SetShowExpanded(bool expanded) { m_bExpanded = expanded; }
    CRect GetBoundingRect() const { return m_rcBounding; }
    CString GetNodeName() const { return m_sNodeName; }
    void SetSortFunkAddress(ArborSortFunk fn) { m_pSortFunk = fn; }
    CString GetSettingsFile() const { return m_sSettingsFile; }
    CString GetFontFace() const { return m_sFontFace; }
    int GetFontHeight() const { return m_nFontHeight; }
    int GetFontWeight() const { return m_nFontWeight; }
    int GetIcon() const { return m_nIcon; }
    int GetSelectIcon() const { return m_nSelIcon; }
    int GetOpenCollapserIcon() const { return m_nCollapserOpen; }
    int GetClosedCollapserIcon() const { return m_nCollapserClose; }
    static CImageList& GetIconsList() { return m_IconList; }
    /// The cached index of an icon key, or -1.
    static int GetIconIndex(CString key);
    /// The first search path holding file, joined with it; empty when file exists as given or
    /// no search path holds it.
    static CString ExtractFilePath(const CString& file);

    static CImageList m_IconList;
    static std::map<CString, int> m_mapIcons;
    static CStringArray m_saSearchPaths;
    static CString m_sLanguagePrefix;

protected:
    void Destroy() override;
    /// The list box this node's rows live in, or null.
    CListBox* GetListBox() const;

    ArborSortFunk m_pSortFunk = nullptr;
    ArborNodeList m_children;
    COLORREF m_gapColor = 0x808080;
    COLORREF m_txtColor = 0x000000;
    COLORREF m_selTxtColor;
    COLORREF m_bgColor = 0xFFFFFF;
    COLORREF m_selBgColor;
    int m_nVertGap = 1;
    CString m_sNodeName;
    int m_nFontWeight = 400;
    int m_nFontHeight = 12;
    CString m_sFontFace = "Arial";
    int m_nIndex = -1;
    bool m_bSelected = false;
    CRect m_rcBounding{0, 0, 0, 0};
    int m_nIndent = 0;
    int m_nCurrentIcon = -1;
    int m_nIcon = -1;
    int m_nSelIcon = -1;
    int m_nCollapserOpen = -1;
    int m_nCollapserClose = -1;
    bool m_bExpanded = false;
    CString m_sSettingsFile;
};
