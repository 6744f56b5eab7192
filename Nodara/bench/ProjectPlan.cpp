/*
 * Builds the maps and files that benchmarks work on. Document makes an almost empty map, which
 * NotedTopics takes from its caller and fills with topics, while Plan makes its own and adds a
 * chain of tasks. The two writers need no map: one drives Word through COM, the other prints
 * calendar text, and both report success as a bool. Topic texts, headings and task dates come from
 * loop counters, so equal arguments ask for equal content.
 */
#include "ProjectPlan.h"

#include "document/MindMapCreator.h"
#include "document/MindMapDoc.h"
#include "tasks/TimeTypeProjectManagement.h"

#include <NdBase/ContainerNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/InternalTextObjectRes.h>
#include <NdBase/Node.h>
#include <NdBase/NodeView.h>
#include <NdBase/TaskTimeInfo.h>
#include <NdBase/TextView.h>

#include <comutil.h>
#include <msword.h>
#include <objbase.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace projectplan {

namespace {

// A document node that answers the layout questions with fixed or empty values: no branch or
// boundary templates, no boundary outline, and a simple grid for new topics.
class CProjectBenchDocumentNode : public CDocumentNode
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
        // The caller's pointer is set to null rather than left alone, so it never reads an old
        // value as a path.
        if (ppPath)
            *ppPath = nullptr;
    }
    CString GetInsertNodeViewTemplate() override { return "CInsertNodeView"; }
    CString GetDefaultBranchTemplate(CBaseNode*) override { return CString(); }
    void OnNodeMoved(Gdiplus::Point, CBaseNode*) override {}
    void GetNewNodePosition(Gdiplus::Point& position, CBaseNode* pParent, CBaseNode*) override
    {
        // New topics go 200 to the right of the parent and 60 further down for each topic it
        // already has. With the parent's centre at (0, 0) and three topics below it, the next
        // lands at (200, 180).
        const Gdiplus::Point centre = pParent->GetFixedPosition(Gdiplus::Point(0, 0));
        position = Gdiplus::Point(centre.X + 200,
                                  centre.Y + 60 * static_cast<int>(pParent->GetSubNodes().size()));
    }
    bool ChangeTextToDefault(CNode* pNode, int nOldLevel, int nNewLevel, bool bForce) override
    {
        return CDocumentNode::ChangeTextToDefault(pNode, nOldLevel, nNewLevel, bForce);
    }
};

} // namespace

std::unique_ptr<CMindMapDoc> Document()
{
    auto pDocument = std::make_unique<CMindMapDoc>();
    pDocument->m_bAutoDelete = FALSE;
    CFactory& creator = *pDocument->GetCreator();
    // The classes are registered by name before the first object is created, since
    // CreateTypedObject below asks for the document node by that name. Both shape names lead to
    // the plain CNodeView.
    RegisterFactoryClass<CProjectBenchDocumentNode>(creator, "CProjectBenchDocumentNode");
    for (const char* pszShape : {"SubNodeMM", "CSubNode"})
        RegisterFactoryClass<CNodeView>(creator, pszShape);
    auto* pRoot =
        pDocument->CreateTypedObject<CProjectBenchDocumentNode>("CProjectBenchDocumentNode");
    pDocument->SetDocumentNode(pRoot);
    return pDocument;
}

CNode* NotedTopics(CMindMapDoc& map, int nTopics, int nPerBranch)
{
    auto* pRoot = dynamic_cast<CDocumentNode*>(map.GetDocumentNode());
    CNode* pMain = pRoot ? dynamic_cast<CNode*>(pRoot->CreateNode(pRoot)) : nullptr;
    if (!pMain)
        return nullptr;
    pRoot->InsertBack(pMain);
    int nCount = 0;
    // Adds one numbered topic below `pParent`. The number is raised as the text is set, so the
    // test after it sees this topic's own number, and topics 10, 20, 30 and so on get the note.
    const auto add = [&](CBaseNode* pParent) {
        CBaseNode* pNode = pRoot->CreateNode(pParent);
        pParent->InsertBack(pNode);
        auto* pContainer = dynamic_cast<CContainerNode*>(pNode);
        if (auto* pText = pContainer ? dynamic_cast<CTextView*>(pContainer->GetObjectA("CTextView"))
                                     : nullptr)
            pText->SetText(("Topic " + std::to_string(++nCount)).c_str());
        if (nCount % 10 == 0) {
            auto* pNote = map.CreateTypedObject<CInternalTextObjectRes>("CInternalTextObjectRes");
            pNote->SetInternalText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard Notes on this "
                                   "topic, \\b with\\b0  a few words.\\par}");
            pNode->AddResourceObject(pNote);
        }
        return pNode;
    };
    // A main topic counts as one of its own `nPerBranch`, so the inner loop starts at 1. For 120
    // topics at 50 a branch, this gives branches of 50, 50 and 20, the last cut short by the
    // second condition.
    while (nCount < nTopics) {
        CBaseNode* pBranch = add(pMain);
        for (int i = 1; i < nPerBranch && nCount < nTopics; ++i)
            add(pBranch);
    }
    return pMain;
}

std::unique_ptr<CMindMapDoc> Plan(int nTasks)
{
    std::unique_ptr<CMindMapDoc> pDocument = Document();
    auto* pProject =
        pDocument->CreateTypedObject<CTimeTypeProjectManagement>("CTimeTypeProjectManagement");
    pDocument->SetTimeType(pProject);
    auto* pRoot = dynamic_cast<CDocumentNode*>(pDocument->GetDocumentNode());
    CTaskTimeInfo* pPrevious = nullptr;
    // Each pass adds a phase and 99 tasks, a hundred topics together. Plan(1000) therefore makes
    // ten phases holding 990 tasks, and a started hundred is filled: 250 gives three phases.
    for (int nMain = 0; nMain * 100 < nTasks; ++nMain) {
        CBaseNode* pMain = pRoot->CreateNode(pRoot);
        pRoot->InsertBack(pMain);
        for (int nSub = 0; nSub < 99; ++nSub) {
            CBaseNode* pSub = pRoot->CreateNode(pMain);
            pMain->InsertBack(pSub);
            auto* pTask = dynamic_cast<CTaskTimeInfo*>(pProject->CreateTimeInfo(pSub));
            if (pTask && pPrevious)
                pTask->AddPredecessorTask(pPrevious, LT_FINISH_TO_START);
            // Kept across phases, so the first task of a phase follows the last of the phase
            // before and the plan is one chain. The very first task has no predecessor.
            pPrevious = pTask;
        }
    }
    pDocument->UpdateDirtyObjects();
    return pDocument;
}

bool WriteWordDocument(const std::string& path, int nHeadings)
{
    CLSID clsid{};
    Word::_Application* pApplication = nullptr;
    // The class is created only if its id was found. COM must already be initialised by the
    // caller.
    if (FAILED(CLSIDFromProgID(u"Word.Application", &clsid))
        || FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, IID__WordApplication,
                                   reinterpret_cast<void**>(&pApplication))))
        return false;
    Word::Documents* pDocuments = nullptr;
    pApplication->get_Documents(&pDocuments);
    _variant_t templ(NODARA_WORD_TEMPLATES "/Classic_word.dot"), no(false),
        zero(static_cast<LONG>(0)), yes(true);
    Word::_Document* pDocument = nullptr;
    Word::Selection* pSelection = nullptr;
    // Once a step fails, `ok` skips the writing and saving below, which use the selection and
    // document without testing them.
    bool ok = pDocuments && SUCCEEDED(pDocuments->Add(&templ, &no, &zero, &yes, &pDocument))
              && SUCCEEDED(pApplication->get_Selection(&pSelection));
    std::string body;
    for (int i = 0; i < 6; ++i)
        body += "The plan names the work, the people and the dates that the branch covers. ";
    const _bstr_t bodyText(body.c_str());
    for (int i = 0; ok && i < nHeadings; ++i) {
        // Built-in styles are chosen by number, which does not depend on the language of their
        // names. Headings 1, 6, 11 and so on become Heading 1.
        _variant_t heading(
            static_cast<LONG>(i % 5 == 0 ? Word::wdStyleHeading1 : Word::wdStyleHeading2));
        pSelection->put_Style(&heading);
        pSelection->TypeText(_bstr_t(("Heading " + std::to_string(i + 1)).c_str()));
        pSelection->TypeParagraph();
        // Set after the heading's paragraph has ended; a paragraph style applies where the
        // selection stands, so setting it earlier would restyle the heading.
        _variant_t normal(static_cast<LONG>(Word::wdStyleNormal));
        pSelection->put_Style(&normal);
        for (int p = 0; p < 4; ++p) {
            pSelection->TypeText(bodyText);
            pSelection->TypeParagraph();
        }
    }
    if (ok) {
        _variant_t name(path.c_str());
        ok = SUCCEEDED(pDocument->SaveAs(&name));
        // Zero closes without saving, as SaveAs has already run; its result is kept in `ok`.
        _variant_t dont(static_cast<LONG>(0));
        pDocument->Close(&dont);
    }
    // Released in the reverse order of acquiring. A step that failed or was not reached leaves its
    // pointer null.
    if (pSelection)
        pSelection->Release();
    if (pDocument)
        pDocument->Release();
    if (pDocuments)
        pDocuments->Release();
    pApplication->Release();
    return ok;
}

bool WriteTaskList(const std::string& path, int nTasks)
{
    // Binary mode keeps the CRLF line ends, which the calendar format asks for, as written.
    std::ofstream out(path, std::ios::binary);
    out << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//Tasks//EN\r\n";
    for (int i = 0; i < nTasks; ++i) {
        // Start days run from 2 to 27 and then repeat, so the due day after them is at most 28.
        // Task 27 (i = 26) starts on day 2 again.
        const int nDay = 2 + i % 26;
        char dates[96];
        std::snprintf(dates, sizeof dates,
                      "DTSTART;VALUE=DATE:202603%02d\r\nDUE;VALUE=DATE:202603%02d\r\n", nDay,
                      nDay + 1);
        // The doubled backslash writes a backslash and an n, the format's own sign for a line
        // break inside a text; a real one would end the property.
        out << "BEGIN:VTODO\r\nUID:task-" << i << "@bench\r\nDTSTAMP:20261201T000000Z\r\n"
            << "SUMMARY:Task " << i + 1 << "\r\n"
            << dates << (i % 3 == 0 ? "DESCRIPTION:What to do first\\nand then\r\n" : "")
            << (i % 5 == 0 ? "PRIORITY:1\r\n" : "") << "END:VTODO\r\n";
    }
    out << "END:VCALENDAR\r\n";
    // A stream stays failed once an open or a write has failed, so one test after the loop is
    // enough.
    return static_cast<bool>(out);
}

} // namespace projectplan
