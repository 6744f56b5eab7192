#pragma once

// The document helper's test map: a style-specific document node and a map document with the
// program's parts played by small stand-ins, over a factory of the model's classes.

#include <NdBase/DocumentNode.h>
#include <NdBase/NdBaseDocument.h>
#include <Vault/Factory.h>

#include <afxwin.h>
#include <guiddef.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace documenttest {

/// A mind-map-like document node: suffix "MM", new nodes to the right of their parent.
class CTestDocumentNode : public CDocumentNode
{
public:
    CString GetStyleFileSuffix() override { return "MM"; }
    void GetBranchTemplates(CBaseNode* pParent, CStringArray& templates) override
    {
        templates.RemoveAll();
        if (pParent)
            GetBranchTemplatesFromLevel(pParent->GetLevel(), templates);
    }
    void GetBranchTemplatesFromLevel(int nLevel, CStringArray& templates) override
    {
        if (nLevel >= 1)
            templates.Add("CBranchView");
    }
    void GetBoundaryTemplates(CBaseNode*, CStringArray& templates) override
    {
        templates.RemoveAll();
    }
    void GetBoundaryPath(CBaseNode*, Gdiplus::GraphicsPath** ppPath) override
    {
        if (ppPath)
            *ppPath = nullptr;
    }
    CString GetInsertNodeViewTemplate() override { return "CInsertNodeView"; }
    CString GetDefaultBranchTemplate(CBaseNode*) override { return CString(); }
    void OnNodeMoved(Gdiplus::Point, CBaseNode*) override { ++m_nMoves; }
    void GetNewNodePosition(Gdiplus::Point& position, CBaseNode* pParent, CBaseNode*) override
    {
        const Gdiplus::Point centre = pParent->GetFixedPosition(Gdiplus::Point(0, 0));
        position = Gdiplus::Point(centre.X + 200,
                                  centre.Y + 60 * static_cast<int>(pParent->GetSubNodes().size()));
    }
    bool ChangeTextToDefault(CNode* pNode, int nOldLevel, int nNewLevel, bool bForce) override
    {
        return CDocumentNode::ChangeTextToDefault(pNode, nOldLevel, nNewLevel, bForce);
    }

    int m_nMoves = 0;
};

/// The map document object as the program has it: a fixed id, so that a loaded map lands on
/// the live document, and texts from a string table of its own.
class CTestMapDocument : public CNdBaseDocument
{
public:
    explicit CTestMapDocument(CCreator* pCreator)
        : CNdBaseDocument(pCreator)
    {
        Initialize(this, "CTestMapDocument", ID_NULL_OBJECT);
    }

    GUID CreateObjectId() override
    {
        return {0x5EEDD0C0, 0x1234, 0x4321, {0x80, 1, 2, 3, 4, 5, 6, 7}};
    }
    CString GetAppString(unsigned int nID) override
    {
        switch (nID) {
        case 113:
            return "Subject";
        case 116:
            return "Idea";
        default:
            return CString();
        }
    }
    int AppMessageBox(LPCTSTR, UINT, UINT) override { return IDOK; }
    HWND GetMainWindowHandle() override { return nullptr; }
};

/// The model's classes and the stand-ins of the program's own (document node, icon view,
/// node shapes) that a test map may hold.
void RegisterMapClasses(CFactory& factory);

/// A folder of this process's own under the test temporary folder, removed by the destructor.
class CTempFolder
{
public:
    CTempFolder();
    ~CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace documenttest
