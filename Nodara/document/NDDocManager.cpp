/*
 * Opens maps by path and starts new ones, loading the document before any window exists because
 * the view kind stored in it decides which template owns it. A path is stripped of quotes, made
 * absolute and, for a shortcut, swapped for its target; the templates then rate it, and a map that
 * is already open is brought forward instead of being loaded again. Otherwise the document is
 * created, loaded, moved to the template of its kind and given a frame. Until that frame exists,
 * failure paths delete the document here.
 */
#include "document/NDDocManager.h"

#include "app/FileHelpers.h"
#include "document/IDocumentApp.h"
#include "document/MindMapDoc.h"
#include "document/NdDocTemplate.h"

#include <climits>

IMPLEMENT_DYNAMIC(CNDDocManager, CDocManager)

namespace {

// The longest path the system can open; a longer one cannot name a file.
constexpr int kMaxOpenPath = PATH_MAX - 1;

} // namespace

CString CNDDocManager::StripQuotes(const CString& name)
{
    // The opening quote goes first, so the last quote left is the closing one and whatever follows
    // it is cut: "a.x" /p gives a.x. A lone quote gives an empty name.
    CString result(name);
    if (!result.IsEmpty() && result[0] == '"')
        result.Delete(0);
    const int lastQuote = result.ReverseFind('"');
    if (lastQuote >= 0)
        result = result.Left(lastQuote);
    return result;
}

void CNDDocManager::OnFileNew()
{
    if (m_templateList.IsEmpty())
        return;
    // The head is taken without asking, where the base class would show a choice of several
    // templates. A null path makes the template start a new map.
    auto* pTemplate = static_cast<CDocTemplate*>(m_templateList.GetHead());
    pTemplate->OpenDocumentFile(nullptr, TRUE);
}

CDocument* CNDDocManager::OpenDocumentFile(LPCTSTR lpszFileName)
{
    CString path = StripQuotes(lpszFileName ? lpszFileName : "");
    if (!path.IsEmpty()) {
        // The full path is asked for in a buffer of the name's own size, never a fixed one.
        const DWORD needed = GetFullPathNameA(path, 0, nullptr, nullptr);
        if (needed > 0) {
            CString full;
            // On success the count leaves out the terminator, so it is below the size asked for:
            // 12 needed, 11 returned. Zero or a count of 12 or more means failure, and the path
            // stays as given.
            const DWORD length =
                GetFullPathNameA(path, needed, full.GetBuffer(static_cast<int>(needed)), nullptr);
            full.ReleaseBuffer(length < needed ? static_cast<int>(length) : -1);
            if (length > 0 && length < needed)
                path = full;
        }
        if (path.GetLength() > kMaxOpenPath) {
            GetDocumentApp().ShowMessage(AFX_IDP_FAILED_TO_OPEN_DOC, MB_OK | MB_ICONEXCLAMATION);
            return nullptr;
        }
        char target[MAX_PATH] = {};
        if (path.Right(4).CompareNoCase(".lnk") == 0
            && SUCCEEDED(ResolveShortcut(AfxGetMainWnd() ? AfxGetMainWnd()->GetSafeHwnd() : nullptr,
                                         path, target))
            && target[0])
            path = target;
    }

    CDocTemplate* pBest = nullptr;
    CDocument* pOpen = nullptr;
    CDocTemplate::Confidence best = CDocTemplate::noAttempt;
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        CDocument* pMatch = nullptr;
        const CDocTemplate::Confidence match = pTemplate->MatchDocType(path, pMatch);
        // Strictly greater, so the earliest template wins a tie and one that answers noAttempt is
        // not chosen.
        if (match > best) {
            best = match;
            pBest = pTemplate;
        }
        if (match == CDocTemplate::yesAlreadyOpen) {
            pOpen = pMatch;
            break;
        }
    }
    if (pOpen) {
        POSITION viewPos = pOpen->GetFirstViewPosition();
        CView* pView = viewPos ? pOpen->GetNextView(viewPos) : nullptr;
        CFrameWnd* pFrame = pView ? pView->GetParentFrame() : nullptr;
        if (pFrame) {
            pFrame->ActivateFrame();
            CFrameWnd* pAppFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
            if (pAppFrame && pAppFrame != pFrame)
                pAppFrame->ActivateFrame();
        }
        return pOpen;
    }
    if (!pBest) {
        GetDocumentApp().ShowMessage(AFX_IDP_FAILED_TO_OPEN_DOC, MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }

    CDocument* pDocument = pBest->CreateNewDocument();
    // CreateNewDocument has put the document on this template's list. It must come off, since
    // AddDocument below expects a document that belongs to no template.
    if (pDocument)
        pBest->RemoveDocument(pDocument);
    if (!pDocument || !pDocument->IsKindOf(RUNTIME_CLASS(CMindMapDoc))) {
        GetDocumentApp().ShowMessage(AFX_IDP_FAILED_TO_CREATE_DOC, MB_OK | MB_ICONEXCLAMATION);
        delete pDocument;
        return nullptr;
    }
    if (!path.IsEmpty()) {
        const BOOL opened = pDocument->OnOpenDocument(path);
        if (!opened) {
            delete pDocument;
            return nullptr;
        }
        pDocument->SetPathName(path, TRUE);
    } else {
        pBest->SetDefaultTitle(pDocument);
        if (!pDocument->OnNewDocument()) {
            delete pDocument;
            return nullptr;
        }
    }
    // Only now is the stored kind known. The best match stands in when no template sits at that
    // position.
    CDocTemplate* pTemplate = GetTemplateOfKind(GetDocumentViewKind(pDocument));
    if (!pTemplate)
        pTemplate = pBest;
    pTemplate->AddDocument(pDocument);
    // If frame creation fails, its views are destroyed, and losing the last view would delete an
    // auto-delete document. Switching that off keeps pDocument valid for the clean-up below.
    const BOOL bAutoDelete = pDocument->m_bAutoDelete;
    pDocument->m_bAutoDelete = FALSE;
    CFrameWnd* pFrame = pTemplate->CreateNewFrame(pDocument, nullptr);
    pDocument->m_bAutoDelete = bAutoDelete;
    if (!pFrame) {
        GetDocumentApp().ShowMessage(AFX_IDP_FAILED_TO_CREATE_DOC, MB_OK | MB_ICONEXCLAMATION);
        pTemplate->RemoveDocument(pDocument);
        delete pDocument;
        return nullptr;
    }
    // The view takes its final size first: a new map is fitted and centred in it.
    pFrame->ShowWindow(SW_SHOWMAXIMIZED);
    pTemplate->InitialUpdateFrame(pFrame, pDocument, TRUE);
    return pDocument;
}
