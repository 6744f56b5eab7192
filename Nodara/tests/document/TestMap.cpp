/*
 * Gives the document tests a map document to work on and stands in for everything it would ask of
 * a running application. The DocumentTest constructor makes a temporary folder, points TMPDIR at
 * it and installs the fake app with SetDocumentApp; the destructor undoes these steps. Tests steer
 * the fake and the message boxes by filling maps and queues beforehand, and afterwards read what
 * was recorded. The free functions build a small map and read it back as counts and strings, so
 * that tests can compare plain values.
 */
#include "TestMap.h"

#include "res/TasksRes.h"
#include "tasks/ConvertTimeScaleWarningDlg.h"
#include "tasks/ResolveLinkToSummaryDlg.h"

#include <NdBase/BaseView.h>
#include <NdBase/BranchView.h>
#include <NdBase/ContainerNode.h>
#include <NdBase/GDIRect.h>
#include <NdBase/Node.h>
#include <NdBase/NodeView.h>
#include <NdBase/TextView.h>

#include <platform/DialogTest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

namespace doctest {

namespace {

// One value for the whole process, written by the DocumentTest constructor and read by its
// destructor, so two fixtures must not be alive at the same time.
std::string g_savedTmpDir;

} // namespace

CString CFakeApp::GetProfileString(const char* pszSection, const char* pszEntry,
                                   const char* pszDefault)
{
    // This entry is answered before m_strings is searched, so a value stored there under
    // "Options/TemplatePath" has no effect, and the caller's default is not used for it either.
    if (CString(pszSection) == "Options" && CString(pszEntry) == "TemplatePath")
        return m_templatePath;
    const auto found = m_strings.find(std::string(pszSection) + "/" + pszEntry);
    return found == m_strings.end() ? CString(pszDefault) : CString(found->second.c_str());
}

bool CFakeApp::GetProfileBinary(const char* pszSection, const char* pszEntry, void* pData,
                                unsigned int nSize)
{
    const auto found = m_binaries.find(std::string(pszSection) + "/" + pszEntry);
    // An entry of another size counts as missing. The caller's buffer is then left untouched, so
    // it never receives part of a value.
    if (found == m_binaries.end() || found->second.size() != nSize)
        return false;
    std::memcpy(pData, found->second.data(), nSize);
    return true;
}

int CFakeApp::GetProfileInt(const char* pszSection, const char* pszEntry, int nDefault)
{
    // Section and entry are joined with a slash, so the option a test sets as
    // "Project/EnableProjectManagement" is found for section "Project" and entry
    // "EnableProjectManagement".
    const auto found = m_ints.find(std::string(pszSection) + "/" + pszEntry);
    return found == m_ints.end() ? nDefault : found->second;
}

bool CFakeApp::AskPassword(const CString& documentName, CString& password)
{
    // Recorded before the queue is looked at, so a prompt that ends in a cancel shows up in the
    // list too.
    m_passwordDocuments.push_back(documentName.GetString());
    if (m_passwords.empty())
        return false;
    password = m_passwords.front().c_str();
    m_passwords.pop_front();
    return true;
}

bool CFakeApp::ConfirmGanttConversion()
{
    CConvertTimeScaleWarningDlg dialog(IDD_WARN_GANTT, m_pMainWnd);
    return dialog.DoModal() == IDOK;
}

IDocumentApp::SummaryLinkChoice CFakeApp::ResolveLinkToSummary(CTaskRelation& link)
{
    // The dialog's result is cast without a check, so the codes it closes with have to match the
    // values of SummaryLinkChoice.
    CResolveLinkToSummaryDlg dialog(&link);
    return static_cast<SummaryLinkChoice>(dialog.DoModal());
}

void CFakeApp::RunFileNew()
{
    std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
    // A document that refuses to start is destroyed on return and does not appear in
    // m_newDocuments.
    if (pDocument->OnNewDocument())
        m_newDocuments.push_back(std::move(pDocument));
}

CMessageBoxes::CMessageBoxes()
{
    // The hook keeps a pointer to this object, so the object must stay where it is until the
    // destructor clears the hook.
    platform::SetMessageBoxHook([this](HWND, const char* text, const char*, UINT type) {
        m_texts.emplace_back(text ? text : "");
        if (!m_answers.empty()) {
            const int nAnswer = m_answers.front();
            m_answers.pop_front();
            return nAnswer;
        }
        // The low four bits hold the button set, the higher ones icons and flags: MB_YESNO with
        // MB_ICONQUESTION is 0x24, and masking leaves 4, which is MB_YESNO.
        const UINT buttons = type & 0xF;
        return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDNO : IDOK;
    });
}

CMessageBoxes::~CMessageBoxes()
{
    platform::SetMessageBoxHook(nullptr);
}

std::unique_ptr<CMindMapDoc> NewDocument()
{
    auto pDocument = std::make_unique<CMindMapDoc>();
    // The unique_ptr owns the document. With auto-delete left on, the framework could delete it on
    // closing and the pointer would delete it again.
    pDocument->m_bAutoDelete = FALSE;
    CFactory& creator = *pDocument->GetCreator();
    RegisterFactoryClass<CTestDocumentNode>(creator, "CTestDocumentNode");
    for (const char* pszShape : {"SubNodeMM", "CSubNode"})
        RegisterFactoryClass<CNodeView>(creator, pszShape);
    return pDocument;
}

void BuildMap(CMindMapDoc& document, int nMain, int nSub)
{
    auto* pRoot = document.CreateTypedObject<CTestDocumentNode>("CTestDocumentNode");
    // A failed ASSERT leaves only this function; the calling test goes on with an incomplete map.
    ASSERT_NE(pRoot, nullptr);
    document.SetDocumentNode(pRoot);
    for (int nIndex = 0; nIndex < nMain; ++nIndex) {
        CBaseNode* pMain = pRoot->CreateNode(pRoot);
        ASSERT_NE(pMain, nullptr);
        pRoot->InsertBack(pMain);
        auto* pContainer = dynamic_cast<CContainerNode*>(pMain);
        if (auto* pText = pContainer ? dynamic_cast<CTextView*>(pContainer->GetObjectA("CTextView"))
                                     : nullptr)
            pText->SetText(CString("Main ") + std::to_string(nIndex + 1).c_str());
        for (int nChild = 0; nChild < nSub; ++nChild) {
            // The root makes the nodes of both levels; the argument names the parent, and
            // InsertBack then hangs the node under it.
            CBaseNode* pSub = pRoot->CreateNode(pMain);
            ASSERT_NE(pSub, nullptr);
            pMain->InsertBack(pSub);
        }
    }
}

int MainTopics(CMindMapDoc& document)
{
    auto* pRoot = dynamic_cast<CBaseNode*>(document.GetDocumentNode());
    return pRoot ? static_cast<int>(pRoot->GetSubNodes().size()) : -1;
}

std::string MainText(CMindMapDoc& document, int nIndex)
{
    auto* pRoot = dynamic_cast<CBaseNode*>(document.GetDocumentNode());
    // The index counts from 0 and must not be negative: after BuildMap, index 0 is the topic
    // labelled "Main 1". An index past the end gives an empty string.
    if (!pRoot || nIndex >= static_cast<int>(pRoot->GetSubNodes().size()))
        return std::string();
    auto it = pRoot->GetSubNodes().begin();
    std::advance(it, nIndex);
    auto* pContainer = dynamic_cast<CContainerNode*>(*it);
    auto* pText =
        pContainer ? dynamic_cast<CTextView*>(pContainer->GetObjectA("CTextView")) : nullptr;
    return pText ? std::string(pText->GetText().GetString()) : std::string();
}

namespace {

std::string TestMapRect(const CGDIRect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right)
           + "," + std::to_string(r.bottom);
}

} // namespace

std::vector<std::string> LaidOutTopics(CMindMapDoc& document)
{
    std::vector<std::string> topics;
    // A std::function, because the lambda has to call itself. Each topic is added before its
    // children, and the root comes first: three main topics with two sub topics each give 1 + 3 +
    // 6 = 10 entries.
    std::function<void(CBaseNode*)> add = [&](CBaseNode* pNode) {
        auto* pNamed = dynamic_cast<CNode*>(pNode);
        std::string topic = std::string(pNamed ? pNamed->GetName().GetString() : "") + " side "
                            + std::to_string(pNode->GetLocation()) + " at "
                            + TestMapRect(pNode->GetBoundingRect());
        if (CBranchView* pBranch = pNamed ? pNamed->GetBranchView() : nullptr)
            topic += " branch " + TestMapRect(pBranch->GetBoundingRect());
        topics.push_back(topic);
        for (CBaseNode* pChild : pNode->GetSubNodes())
            add(pChild);
    };
    add(dynamic_cast<CBaseNode*>(document.GetDocumentNode()));
    return topics;
}

DocumentTest::DocumentTest()
{
    std::string pattern = ::testing::TempDir() + "NodaraDocument-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable buffer with a terminating null.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    m_folder = ::mkdtemp(buffer.data());
    // Copied into a string before setenv runs, since the pointer from getenv may not survive a
    // change of the variable.
    const char* pszTmp = std::getenv("TMPDIR");
    g_savedTmpDir = pszTmp ? pszTmp : "";
    // Recovery copies of untitled maps go to the temporary folder: this test's own.
    ::setenv("TMPDIR", m_folder.c_str(), 1);
    SetDocumentApp(&m_app);
}

DocumentTest::~DocumentTest()
{
    // These documents go while the fake app is still installed and their folder still exists.
    m_app.m_newDocuments.clear();
    SetDocumentApp(nullptr);
    if (g_savedTmpDir.empty())
        ::unsetenv("TMPDIR");
    else
        ::setenv("TMPDIR", g_savedTmpDir.c_str(), 1);
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // end the test run from inside a destructor.
    std::error_code error;
    std::filesystem::remove_all(m_folder, error);
}

std::string DocumentTest::ReadFile(const std::string& path) const
{
    // Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void DocumentTest::WriteFile(const std::string& path, const std::string& content) const
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

} // namespace doctest
