#pragma once

// A map document of the program in a folder of its own, with the application played by a
// fake and message boxes answered by the test.

#include "document/IDocumentApp.h"
#include "document/MindMapCreator.h"
#include "document/MindMapDoc.h"

#include <NdBase/DocumentNode.h>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace doctest {

/// A mind-map-like document node; the style classes of the program are still to come.
class CTestDocumentNode : public CDocumentNode
{
public:
    CString GetStyleFileSuffix() override { return "MM"; }
    void GetBranchTemplates(CBaseNode*, CStringArray& templates) override { templates.RemoveAll(); }
    void GetBranchTemplatesFromLevel(int, CStringArray& templates) override
    {
        templates.RemoveAll();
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
    void OnNodeMoved(Gdiplus::Point, CBaseNode*) override {}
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
};

/// The application as the document sees it.
class CFakeApp : public IDocumentApp
{
public:
    CString GetNewDocumentTemplate() override { return m_template; }
    void SetNewDocumentTemplate(const CString& path) override { m_template = path; }
    CString GetCurrentUserName() override { return m_user; }
    CString GetProfileString(const char* pszSection, const char* pszEntry,
                             const char* pszDefault) override;
    /// From m_ints under "section/entry", else the default.
    int GetProfileInt(const char* pszSection, const char* pszEntry, int nDefault) override;
    /// From m_binaries under "section/entry" when it has exactly `nSize` bytes.
    bool GetProfileBinary(const char* pszSection, const char* pszEntry, void* pData,
                          unsigned int nSize) override;
    void GetHeaderFooterDefaults(CString&, CString&, int&) override {}
    CWnd* GetMainWnd() override { return m_pMainWnd; }
    CTEditWnd* GetHiddenTextEditor() override { return m_pHiddenEditor; }
    /// Answers from m_passwords in turn; cancels when they are used up.
    bool AskPassword(const CString& documentName, CString& password) override;
    void RunFileNew() override;
    /// Both ask with the program's own dialogs, which the tests answer.
    bool ConfirmGanttConversion() override;
    SummaryLinkChoice ResolveLinkToSummary(CTaskRelation& link) override;

    CString m_template;
    CString m_user = "anna";
    CString m_templatePath;
    std::map<std::string, int> m_ints;
    /// Strings under "section/entry"; "Options/TemplatePath" is m_templatePath.
    std::map<std::string, std::string> m_strings;
    std::map<std::string, std::string> m_binaries;
    CWnd* m_pMainWnd = nullptr;
    /// The editor that turns notes into rich text and back; none unless a test gives one.
    CTEditWnd* m_pHiddenEditor = nullptr;
    std::deque<std::string> m_passwords;
    std::vector<std::string> m_passwordDocuments;
    /// Documents made by RunFileNew, owned by the test.
    std::vector<std::unique_ptr<CMindMapDoc>> m_newDocuments;
};

/// Every message box shown, answered from a queue (IDOK, or IDNO for a question, when empty).
class CMessageBoxes
{
public:
    CMessageBoxes();
    ~CMessageBoxes();

    std::deque<int> m_answers;
    std::vector<std::string> m_texts;
};

/// A map document that the test deletes itself; it knows the test document node.
std::unique_ptr<CMindMapDoc> NewDocument();
/// A document node with `nMain` main topics of `nSub` sub topics each, named "Main n".
void BuildMap(CMindMapDoc& document, int nMain = 3, int nSub = 2);
/// The number of main topics, -1 without a document node.
int MainTopics(CMindMapDoc& document);
/// The text of main topic `nIndex`.
std::string MainText(CMindMapDoc& document, int nIndex);
/// Each topic of the map as laid out, in the order of the child lists: name, side, bounding
/// rectangle and that of the branch to it.
std::vector<std::string> LaidOutTopics(CMindMapDoc& document);

/// The fake app installed and a temporary folder, removed afterwards.
class DocumentTest : public ::testing::Test
{
protected:
    DocumentTest();
    ~DocumentTest() override;

    std::string Path(const std::string& name) const { return (m_folder / name).string(); }
    std::string ReadFile(const std::string& path) const;
    void WriteFile(const std::string& path, const std::string& content) const;
    bool Exists(const std::string& path) const { return std::filesystem::exists(path); }

    CFakeApp m_app;
    CMessageBoxes m_boxes;
    std::filesystem::path m_folder;
};

} // namespace doctest
