/*
 * Reads a presentation file into a mind map in two passes: the page tree becomes a tree of nodes,
 * then the layout objects of each page become pictures, links, notes and media on its node. The
 * order matters, because a button that jumps to a page is resolved through the page records which
 * the first pass leaves on the nodes. A tag between two # signs at the start of an object's notes
 * decides what a picture, button or text turns into. Imported objects are recorded on the map
 * objects made from them. The helpers work on the presentation that Execute opened, which stays in
 * m_pPx8Document until CleanUp.
 */
#include "presentation/Px8Import.h"

#include "app/ProgressDialog.h"
#include "document/MindMapDoc.h"
#include "presentation/Px8DocExportContainer.h"
#include "presentation/Px8ObjectExportContainer.h"
#include "presentation/Px8PageExportContainer.h"
#include "res/PresentationRes.h"
#include "states/MindMapView.h"

#include <NdBase/BaseNode.h>
#include <NdBase/BranchRelationObjectRes.h>
#include <NdBase/ButtonObjectRes.h>
#include <NdBase/ContainerProvider.h>
#include <NdBase/FlashObjectRes.h>
#include <NdBase/ImageObjectRes.h>
#include <NdBase/ImageView.h>
#include <NdBase/InternalTextObjectRes.h>
#include <NdBase/Node.h>
#include <NdBase/NoteTextView.h>
#include <NdBase/PropertyIds.h>
#include <NdBase/RelationLink.h>
#include <NdBase/SoundObjectRes.h>
#include <NdBase/TextDocObjectRes.h>
#include <NdBase/TextObjectRes.h>
#include <NdBase/UrlLink.h>
#include <NdBase/VideoObjectRes.h>
#include <Pictor/Pictor.h>
#include <Px8ImpExp/Action.h>
#include <Px8ImpExp/ActionList.h>
#include <Px8ImpExp/ButtonObject.h>
#include <Px8ImpExp/EmailAction.h>
#include <Px8ImpExp/EventList.h>
#include <Px8ImpExp/Expression.h>
#include <Px8ImpExp/FlashObject.h>
#include <Px8ImpExp/HttpAction.h>
#include <Px8ImpExp/LayoutObject.h>
#include <Px8ImpExp/LayoutObjectList.h>
#include <Px8ImpExp/MediaPlayerObject.h>
#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/PageAction.h>
#include <Px8ImpExp/PageManager.h>
#include <Px8ImpExp/PictureObject.h>
#include <Px8ImpExp/Px8Document.h>
#include <Px8ImpExp/Px8Event.h>
#include <Px8ImpExp/Px8Factory.h>
#include <Px8ImpExp/Px8Variant.h>
#include <Px8ImpExp/ShellExecuteAction.h>
#include <Px8ImpExp/TextObject.h>
#include <Px8ImpExp/WaveAction.h>
#include <Speller/SCManager.h>
#include <Tools/AutoRichEditCtrl.h>
#include <Tools/FontInfo.h>
#include <Vault/POM.h>

#include <afxwin.h>
#include <atlbase.h>
#include <oleauto.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The id the export and the import give the presentation document object.
constexpr GUID kPx8ImportDocumentObjectId = {
    0x2A880404, 0x9E60, 0x462E, {0xA9, 0xD1, 0x22, 0x82, 0xC3, 0x58, 0x2E, 0x35}};
// The click event of a layout object.
constexpr GUID kPx8ImportClickEvent = {
    0x3A91CFC2, 0xD971, 0x11CF, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

CString Px8ImportText(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

// The null id is how the page manager's walks end: GetFirstPage and GetNextPage are followed until
// they return it.
bool Px8ImportIsNull(const GUID& id)
{
    return std::memcmp(&id, &GUID_NULL, sizeof(GUID)) == 0;
}

// A null BSTR is a valid empty string in COM, so it becomes an empty CString here.
CString Px8ImportBstr(const CComBSTR& text)
{
    return text.m_str ? CString(CW2A(text.m_str)) : CString();
}

// Gives null when the object is null, offers no containers, or holds a container of another class
// under that name, so callers test the result before using it.
template <class T> T* Px8ImportRecord(CPersistentObject* pObject, const char* pszName)
{
    auto* pProvider = dynamic_cast<CContainerProvider*>(pObject);
    return pProvider ? dynamic_cast<T*>(pProvider->GetContainer(pszName)) : nullptr;
}

// Notes on a map object which presentation object it came from, and the click action taken over
// with it. The action is null when there was none or when it could not be turned into a link.
void Px8ImportRecordObject(CPersistentObject* pOwner, CPersistentObject* pObject,
                           CPersistentObject* pAction)
{
    if (auto* pRecord =
            Px8ImportRecord<CPx8ObjectExportContainer>(pOwner, "CPx8ObjectExportContainer"))
        pRecord->Set(pObject, pAction);
}

/// Up to `count` integers after the tag's prefix, separated by commas; missing ones stay 0.
void Px8ImportNumbers(const CString& tag, const char* pszPrefix, int* pValues, int count)
{
    // Zeroing comes first because the returns below may leave the rest unread. With the prefix
    // "floating-" and a count of 4, the tag floating-10,20,300 gives 10, 20, 300 and 0.
    for (int i = 0; i < count; ++i)
        pValues[i] = 0;
    const int nPrefix = static_cast<int>(std::strlen(pszPrefix));
    // Just the length of the prefix is used, not its letters, so the caller has to check the kind
    // of tag beforehand. The bare tag "branch" is shorter than "branch-" and leaves zeros, which
    // ImportPicture replaces by its default size.
    if (tag.GetLength() < nPrefix)
        return;
    const char* p = tag.GetString() + nPrefix;
    for (int i = 0; i < count && *p; ++i) {
        char* pEnd = nullptr;
        const long value = std::strtol(p, &pEnd, 10);
        // No digits were read, as in "5,,7": the 5 is kept and the rest stays 0. A minus sign is
        // part of a number, so negative offsets are read as such.
        if (pEnd == p)
            return;
        pValues[i] = static_cast<int>(value);
        p = pEnd;
        if (*p != ',')
            return;
        ++p;
    }
}

} // namespace

CPx8Import::CPx8Import(CMindMapDoc* pDocument, const CString& path)
    : CImportBase(pDocument)
    , m_pFactory(std::make_unique<CPx8Factory>())
    , m_path(path)
{
    // The registry is the program's: it is started here only when nobody has, and then ended
    // with the import.
    if (!CPictor::GetPictor()) {
        CPictor::Initialize();
        m_bOwnPictor = true;
    }
    // The factory has to be filled before Execute, which builds the presentation's object table on
    // it.
    InitializeFactory(*m_pFactory);
}

// The presentation is deleted while the registry still runs and the factory still exists, since
// members are destroyed after this body. The registry is ended just when this import started it.
CPx8Import::~CPx8Import()
{
    CleanUp();
    if (m_bOwnPictor)
        CPictor::Shutdown();
}

// The pointer is set to null so that a second call does nothing; both Execute and the destructor
// call this.
void CPx8Import::CleanUp()
{
    if (m_pPx8Document) {
        m_pPx8Document->Delete();
        m_pPx8Document = nullptr;
    }
}

// Runs the import behind a modal progress dialog and returns 1 when the dialog reports 1,
// otherwise 0. The views are released and redrawn in either case, as a failed run must not leave
// them frozen.
int CPx8Import::ImportIntoMap(CMindMapDoc* pDocument, const CString& path)
{
    if (!pDocument)
        return 0;
    CPx8Import import(pDocument, path);
    // Every progress step lets the views paint, and each paint draws the whole growing map:
    // they wait for the end of the run, when the map is drawn once.
    std::vector<HWND> heldViews;
    for (POSITION pos = pDocument->GetFirstViewPosition(); pos;) {
        CView* pView = pDocument->GetNextView(pos);
        if (!pView || !pView->GetSafeHwnd())
            continue;
        pView->SetRedraw(FALSE);
        // Window handles are kept instead of view pointers, because a view may be closed while the
        // dialog runs its message loop. IsWindow can test a handle afterwards, but not a pointer.
        heldViews.push_back(pView->GetSafeHwnd());
    }
    // Nor is the map laid out anew for each topic: the additions' refresh waits for the end.
    import.SetProgress(&import);
    CProgressDialog progress(&import);
    progress.DoModal();
    import.SetProgress(nullptr);
    // Turning redraw on again does not paint what was missed, so the whole window is invalidated
    // as well.
    for (HWND hView : heldViews)
        if (::IsWindow(hView)) {
            ::SendMessage(hView, WM_SETREDRAW, TRUE, 0);
            ::InvalidateRect(hView, nullptr, TRUE);
        }
    if (auto* pView = dynamic_cast<CMindMapView*>(pDocument->GetMapView())) {
        pView->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        pView->ZoomToFit(100);
    }
    return progress.GetResult() == 1 ? 1 : 0;
}

// Does the import itself and returns 1 on success. A path that is empty or cannot be opened gives
// 0 before the map has been touched, so its content and undo state stay as they were.
int CPx8Import::Execute()
{
    CleanUp();
    auto* pDocument = new CPx8Document;
    pDocument->Initialize(new CPOM(m_pFactory.get()), "Px8Document", kPx8ImportDocumentObjectId);
    // The member is set before the file is opened, so that CleanUp also deletes a presentation
    // whose opening failed.
    m_pPx8Document = pDocument;
    if (m_path.IsEmpty() || pDocument->Open(m_path, 0) != 1)
        return 0;
    // Undo is off while the nodes and objects are added, so the import leaves no undo steps of its
    // own. It comes back at the end according to the UndoEnabled option, which counts as on when
    // it is not stored.
    m_pDocument->EnableUndo(false);
    if (CSCManager* pSpelling = CSCManager::GetInstance())
        m_pDocument->SetLanguage(pSpelling->GetDefaultLanguageIndex());
    CContainerProvider* pMapProvider = m_pDocument;
    if (auto* pRecord = dynamic_cast<CPx8DocExportContainer*>(
            pMapProvider->GetContainer("CPx8DocExportContainer")))
        pRecord->Set(m_path, pDocument->GetDocumentId());

    CPageManager& pages = pDocument->GetPageManager();
    // The limit is the number of pages and both passes count in pages, so the counter goes back to
    // 0 before the second.
    SetMaxProgressTic(pages.GetPageCount());
    SetCurrentProgressTic(0);
    SetProgressDescription(Px8ImportText(IDS_PX8_CREATING_BRANCHES));
    const GUID first = pages.GetFirstPage(GUID_NULL);
    if (!Px8ImportIsNull(first))
        CreateNodeForPage(first, nullptr);

    SetCurrentProgressTic(0);
    SetProgressDescription(Px8ImportText(IDS_PX8_IMPORTING_CONTENTS));
    // Contents are read once the whole tree stands, since a button on the first page may jump to
    // the last. Nodes without a page record or with a null page id are passed over, which leaves
    // out topics that did not come from a page.
    CPersistentObjectList nodes;
    m_pDocument->GetObjectsByType("CNode", nodes);
    for (CPersistentObject* pObject : nodes) {
        auto* pNode = dynamic_cast<CNode*>(pObject);
        auto* pRecord =
            Px8ImportRecord<CPx8PageExportContainer>(pObject, "CPx8PageExportContainer");
        if (pNode && pRecord && !Px8ImportIsNull(pRecord->m_page))
            ImportPageContents(pRecord->m_page, pNode);
    }
    m_pDocument->UpdateDirtyObjects();
    CWinApp* pApp = AfxGetApp();
    m_pDocument->EnableUndo(!pApp || pApp->GetProfileInt("Options", "UndoEnabled", 1) != 0);
    return 1;
}

// The page description is preferred as the topic's text; the page name serves when the description
// is empty.
CString CPx8Import::GetPageTitle(const GUID& pageId)
{
    CPageManager& pages = m_pPx8Document->GetPageManager();
    CString title = pages.GetPageDescription(pageId).c_str();
    if (title.IsEmpty())
        title = pages.GetPageName(pageId).c_str();
    return title;
}

// Makes a node for the page and, by recursion, for the pages below it, recording the page id that
// the second pass and FindNodeByPageName look for. If no node can be made, the pages below are
// left out too.
CNode* CPx8Import::CreateNodeForPage(GUID pageId, CBaseNode* pParent)
{
    CNode* pNode = AddNode(GetPageTitle(pageId), pParent);
    Tic(1);
    if (!pNode)
        return nullptr;
    CPageManager& pages = m_pPx8Document->GetPageManager();
    if (auto* pRecord = Px8ImportRecord<CPx8PageExportContainer>(pNode, "CPx8PageExportContainer"))
        pRecord->Set(pageId, pages.GetPageName(pageId).c_str());
    // The first top-level page is the main node; the other top-level pages and the first
    // page's own children are its branches, which is the tree the export writes back.
    if (!pParent)
        for (GUID child = pages.GetFirstPage(pageId); !Px8ImportIsNull(child);
             child = pages.GetNextPage(child))
            CreateNodeForPage(child, pNode);
    // A null parent marks the first page, whose loop runs over its following siblings; with a
    // parent it runs over the page's children. For top-level pages A, B and C, where A has the
    // children a1 and a2, the main node A gets the branches a1, a2, B and C in that order.
    const GUID next = pParent ? pages.GetFirstPage(pageId) : pages.GetNextPage(pageId);
    for (GUID child = next; !Px8ImportIsNull(child); child = pages.GetNextPage(child))
        CreateNodeForPage(child, pNode);
    return pNode;
}

// Returns the text between a leading # and the next one in lower case, so tags compare without
// regard to case: "#Branch-40,20# Logo" gives branch-40,20. Notes that do not start with #, or
// lack the second one, have no tag, and "##" gives an empty one as well.
CString CPx8Import::ReadTag(const CString& notes)
{
    if (notes.IsEmpty() || notes[0] != '#')
        return CString();
    const int nEnd = notes.Find('#', 1);
    if (nEnd < 1)
        return CString();
    CString tag = notes.Mid(1, nEnd - 1);
    tag.MakeLower();
    return tag;
}

CString CPx8Import::GetObjectTag(CLayoutObject* pObject)
{
    return pObject ? ReadTag(pObject->GetNotes().c_str()) : CString();
}

// Reads one page into its node: the template choice from the page's tag, a text note from what
// follows the tag, then the layout objects in list order. A page that cannot be loaded leaves the
// node as it is.
void CPx8Import::ImportPageContents(GUID pageId, CNode* pNode)
{
    CPageManager& pages = m_pPx8Document->GetPageManager();
    CPage* pPage = pages.LoadPage(pageId);
    if (!pPage)
        return;
    const CString notes = pPage->GetNotes().c_str();
    const CString tag = ReadTag(notes);
    if (auto* pRecord = Px8ImportRecord<CPx8PageExportContainer>(pNode, "CPx8PageExportContainer"))
        pRecord->SetUseTemplate(tag == "template"     ? CPx8PageExportContainer::kTemplate
                                : tag == "notemplate" ? CPx8PageExportContainer::kNoTemplate
                                                      : CPx8PageExportContainer::kNotStated);
    if (!tag.IsEmpty()) {
        // The 2 stands for both # signs. In "#template# Hello" the tag has 8 characters, so the
        // text starts at 10 and trims to Hello.
        CString text = notes.Mid(tag.GetLength() + 2);
        text.TrimLeft();
        if (!text.IsEmpty())
            AddTextNote(pNode, text, 50, -100, 200, 200);
    }
    CLayoutObjectList* pList = pPage->GetObjectList();
    for (CPersistentListElement* p = pList ? pList->GetHead() : nullptr; p;
         p = p->GetNextElement()) {
        auto* pObject = dynamic_cast<CLayoutObject*>(p);
        // Objects tagged as template are passed over, so that they do not turn up as content of
        // the topic.
        if (!pObject || GetObjectTag(pObject) == "template")
            continue;
        // The type name picks the handler. The handlers return at once on a null pointer, so a
        // failed cast here does no harm, and objects of other types are ignored.
        const CString type = pObject->GetType();
        if (type == CPictureObject::_GetType())
            ImportPicture(pNode, dynamic_cast<CPictureObject*>(pObject));
        else if (type == CButtonObject::_GetType())
            ImportButton(pNode, dynamic_cast<CButtonObject*>(pObject));
        else if (type == CTextObject::_GetType())
            ImportText(pNode, dynamic_cast<CTextObject*>(pObject));
        else if (type == CFlashObject::_GetType())
            ImportFlash(pNode, dynamic_cast<CFlashObject*>(pObject));
        else if (type == CMediaPlayerObject::_GetType())
            ImportMediaPlayer(pNode, dynamic_cast<CMediaPlayerObject*>(pObject));
    }
    // The objects and actions used in the loop are reached through the loaded page, so it is
    // released after the last of them.
    pages.ReleasePage(pPage);
    Tic(1);
}

// Goes from name to page id and from there to the node whose record holds this id. It searches the
// nodes in turn at each call, and gives null when no node carries the page.
CNode* CPx8Import::FindNodeByPageName(const CString& name)
{
    const GUID id = m_pPx8Document->GetPageManager().GetPageIdByName(name);
    CPersistentObjectList nodes;
    m_pDocument->GetObjectsByType("CNode", nodes);
    for (CPersistentObject* pObject : nodes) {
        auto* pRecord =
            Px8ImportRecord<CPx8PageExportContainer>(pObject, "CPx8PageExportContainer");
        if (pRecord && std::memcmp(&pRecord->m_page, &id, sizeof(GUID)) == 0)
            return dynamic_cast<CNode*>(pObject);
    }
    return nullptr;
}

// Follows the chain from object to events, click event and actions, and gives null where a link is
// missing. Just the first action of the click is looked at.
CAction* CPx8Import::GetClickAction(CLayoutObject* pObject)
{
    CEventList* pEvents = pObject ? pObject->GetEventList(0) : nullptr;
    CPx8Event* pEvent = pEvents ? pEvents->GetEvent(kPx8ImportClickEvent) : nullptr;
    CActionList* pActions = pEvent ? pEvent->GetActions(false) : nullptr;
    return pActions ? dynamic_cast<CAction*>(pActions->GetHead()) : nullptr;
}

// The action is passed along as the context in which its expression is evaluated; a missing action
// or expression gives an empty text.
CString CPx8Import::EvaluateText(CAction* pAction, CExpression* pExpression)
{
    if (!pAction || !pExpression)
        return CString();
    return pExpression->Evaluate(pAction).GetString().c_str();
}

// The tag decides between three results: "branch" makes it the node's own picture, "floating" an
// image beside the node, and otherwise it becomes an image resource with its click link.
void CPx8Import::ImportPicture(CNode* pNode, CPictureObject* pPicture)
{
    if (!pNode || !pPicture)
        return;
    const CString path = pPicture->GetPath().c_str();
    const CString name = pPicture->GetNotesWithoutTags().c_str();
    const CString tag = GetObjectTag(pPicture);
    if (tag.Left(6) == "branch") {
        int size[2] = {0, 0};
        Px8ImportNumbers(tag, "branch-", size, 2);
        // A size that is missing or not positive falls back to 32, separately for width and
        // height: branch-40 gives 40 by 32.
        const int nWidth = size[0] > 0 ? size[0] : 32;
        const int nHeight = size[1] > 0 ? size[1] : 32;
        PlaceObject(pNode, path, nWidth, nHeight);
        Px8ImportRecordObject(pNode, pPicture, nullptr);
        pNode->UpdateProperty(PROP_PICTURE_NAME, name);
        return;
    }
    if (tag.Left(8) == "floating") {
        int place[4] = {0, 0, 0, 0};
        Px8ImportNumbers(tag, "floating-", place, 4);
        // The tag holds an offset from the node, then the size. With the node at 300,200 the tag
        // floating-20,-30,100,80 puts an image of 100 by 80 at 320,170.
        const Gdiplus::Point at = pNode->GetFixedPosition(Gdiplus::Point(0, 0));
        CImageView* pImage =
            AddFloatingImage(pNode, path, at.X + place[0], at.Y + place[1], place[2], place[3]);
        if (pImage) {
            Px8ImportRecordObject(pImage, pPicture, nullptr);
            pImage->SetName(name);
        }
        return;
    }
    auto* pResource = m_pDocument->CreateTypedObject<CImageObjectRes>("CImageObjectRes");
    // ImportClickLink accepts a null resource and then returns null, so the resource can be tested
    // after this call.
    CAction* pAction = ImportClickLink(pNode, pResource, pPicture);
    if (!pResource)
        return;
    pNode->AddResourceObject(pResource);
    pResource->UpdateProperty(PROP_PATH, path);
    pResource->UpdateProperty(PROP_NAME, name);
    Px8ImportRecordObject(pResource, pPicture, pAction);
}

// The tag selects the resource to create and which click action is understood. The resource is
// added even if the action is missing or of another kind; it then has no link or file, and no
// action is recorded.
void CPx8Import::ImportButton(CNode* pNode, CButtonObject* pButton)
{
    if (!pNode || !pButton)
        return;
    const CString name = pButton->GetText().c_str();
    const CString tag = GetObjectTag(pButton);
    CAction* pClick = GetClickAction(pButton);
    CObjectRes* pResource = nullptr;
    CAction* pRecorded = nullptr;
    if (tag == "branchconnection") {
        pResource =
            m_pDocument->CreateTypedObject<CBranchRelationObjectRes>("CBranchRelationObjectRes");
        auto* pJump = dynamic_cast<CPageAction*>(pClick);
        if (!pResource)
            return;
        pRecorded = pJump;
        if (pJump) {
            CComBSTR page;
            pJump->get_PageName(&page);
            // The target is found by the page's name, which works because the nodes for the pages
            // were made in the first pass. If no node is found, the relation resource stays
            // without a link.
            if (CNode* pTarget = FindNodeByPageName(Px8ImportBstr(page))) {
                auto* pLink = m_pDocument->CreateTypedObject<CRelationLink>("CRelationLink");
                if (pLink) {
                    pResource->SetObjectLink(pLink);
                    pLink->SetLinkTarget(pTarget);
                }
            }
        }
        pNode->AddResourceObject(pResource);
        pResource->UpdateProperty(PROP_NAME, name);
    } else if (tag == "textlink" || tag == "sound") {
        const bool bSound = tag == "sound";
        // The cast gives both branches of the conditional a common pointer type; the two resource
        // classes do not convert to each other.
        pResource = bSound ? static_cast<CObjectRes*>(
                        m_pDocument->CreateTypedObject<CSoundObjectRes>("CSoundObjectRes"))
                           : m_pDocument->CreateTypedObject<CTextDocObjectRes>("CTextDocObjectRes");
        if (!pResource)
            return;
        CString file;
        // A text link takes its file from a shell action and a sound from a wave action. Another
        // pairing, such as a sound button with a shell action, leaves the file empty.
        if (auto* pShell = bSound ? nullptr : dynamic_cast<CShellExecuteAction*>(pClick)) {
            file = EvaluateText(pShell, pShell->GetFileExpression());
            pRecorded = pShell;
        } else if (auto* pWave = bSound ? dynamic_cast<CWaveAction*>(pClick) : nullptr) {
            CComBSTR sound;
            pWave->get_SoundPath(&sound);
            file = Px8ImportBstr(sound);
            pRecorded = pWave;
        }
        pNode->AddResourceObject(pResource);
        pResource->UpdateProperty(PROP_NAME, name);
        pResource->UpdateProperty(PROP_PATH, file);
    } else {
        pResource = tag == "hyperlink"
                        ? static_cast<CObjectRes*>(
                            m_pDocument->CreateTypedObject<CTextObjectRes>("CTextObjectRes"))
                        : m_pDocument->CreateTypedObject<CButtonObjectRes>("CButtonObjectRes");
        if (!pResource)
            return;
        pNode->AddResourceObject(pResource);
        pResource->UpdateProperty(PROP_NAME, name);
        pRecorded = ImportClickLink(pNode, pResource, pButton);
    }
    Px8ImportRecordObject(pResource, pButton, pRecorded);
}

// Turns a shell, web or mail action into the resource's link and returns the action it used. For
// another action, such as a page jump, it returns null and leaves the resource alone, so the
// caller records no action that was not taken over.
CAction* CPx8Import::ImportClickLink(CNode* pNode, CObjectRes* pResource, CLayoutObject* pObject)
{
    CAction* pAction = pNode && pResource ? GetClickAction(pObject) : nullptr;
    if (!pAction)
        return nullptr;
    // The link kind goes first: setting it makes the resource's link object of that class.
    if (auto* pShell = dynamic_cast<CShellExecuteAction*>(pAction)) {
        pResource->UpdateProperty(PROP_LINK_TYPE, "CFileLink");
        pResource->UpdateProperty(PROP_LINK_PATH,
                                  EvaluateText(pShell, pShell->GetFileExpression()));
    } else if (auto* pHttp = dynamic_cast<CHttpAction*>(pAction)) {
        pResource->UpdateProperty(PROP_LINK_TYPE, "CUrlLink");
        pResource->UpdateProperty(PROP_URL, EvaluateText(pHttp, pHttp->GetCmdLineExpression()));
        // The link object exists once the link type has been set, so it is fetched after that. The
        // cast guards against a resource that holds a different link.
        if (auto* pUrl = dynamic_cast<CUrlLink*>(pResource->GetObjectLink())) {
            short bNewWindow = 0;
            pHttp->get_InNewWindow(&bNewWindow);
            // Presentations written by the export say 1, the authoring program -1.
            pUrl->SetOpenInNewWindow(bNewWindow != 0);
        }
    } else if (auto* pMail = dynamic_cast<CEmailAction*>(pAction)) {
        pResource->UpdateProperty(PROP_LINK_TYPE, "CMailLink");
        pResource->UpdateProperty(PROP_EMAIL_ADDRESS,
                                  EvaluateText(pMail, pMail->GetToExpression()));
    } else {
        return nullptr;
    }
    return pAction;
}

// Loads the text into a rich edit control that is created without WS_VISIBLE, and reads it back as
// plain text for a floating comment or as RTF for a note resource. If the control cannot be
// created, the text is left out.
void CPx8Import::ImportText(CNode* pNode, CTextObject* pText)
{
    if (!pNode || !pText)
        return;
    const RECT& rect = pText->GetRect();
    CAutoRichEditCtrl edit;
    const DWORD style = WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_SAVESEL;
    if (!edit.Create(
            style,
            CRect(0, 0, rect.right - rect.left + 2, std::max<LONG>(rect.bottom - rect.top, 1)),
            CWnd::FromHandle(::GetDesktopWindow()), 100))
        return;
    pText->WriteToRichEdit(&edit);
    // Selecting everything first makes GetSelText return the whole text.
    edit.SetSel(0, -1);
    CString plain = edit.GetSelText();
    const CString tag = GetObjectTag(pText);
    if (tag.Left(15) == "floatingcomment") {
        int offset[2] = {0, 0};
        Px8ImportNumbers(tag, "floatingcomment-", offset, 2);
        // The two numbers are an offset from the node: at 300,200 the tag floatingcomment-15,-40
        // places the comment at 315,160.
        const Gdiplus::Point at = pNode->GetFixedPosition(Gdiplus::Point(0, 0));
        if (auto* pView = m_pDocument->CreateTypedObject<CNoteTextView>("CNoteTextView")) {
            CFontInfo font("Arial", 10, 0);
            pView->Create(plain, Gdiplus::Point(at.X + offset[0], at.Y + offset[1]), &font, 0, 3);
            pNode->AddExternalObject(pView);
        }
    } else {
        // The trimmed copy serves to test for emptiness: a text of blanks and line breaks makes no
        // note. Otherwise the note receives the RTF with its spacing intact.
        CString trimmed = plain;
        trimmed.Trim("\r\n ");
        // The RTF comes from the control itself: the user's clipboard is left alone.
        CString rtf;
        edit.GetRTF(rtf);
        auto* pNote =
            trimmed.IsEmpty() || rtf.IsEmpty()
                ? nullptr
                : m_pDocument->CreateTypedObject<CInternalTextObjectRes>("CInternalTextObjectRes");
        if (pNote) {
            pNote->SetInternalText(rtf);
            pNode->AddResourceObject(pNote);
            pNote->SetText(pText->GetName());
            Px8ImportRecordObject(pNote, pText, nullptr);
        }
    }
    edit.DestroyWindow();
}

// Makes a Flash resource with the movie's path. No click action is looked up, so the record holds
// a null one.
void CPx8Import::ImportFlash(CNode* pNode, CFlashObject* pFlash)
{
    if (!pNode || !pFlash)
        return;
    auto* pResource = m_pDocument->CreateTypedObject<CFlashObjectRes>("CFlashObjectRes");
    if (!pResource)
        return;
    // CComBSTR takes over the string the getter returns and frees it at the end of the method.
    // ImportMediaPlayer relies on the same for its file name.
    CComBSTR movie;
    pFlash->get_Movie(&movie);
    pNode->AddResourceObject(pResource);
    pResource->UpdateProperty(PROP_PATH, Px8ImportBstr(movie));
    Px8ImportRecordObject(pResource, pFlash, nullptr);
}

// Works like ImportFlash, with the player's file as the path of a video resource. A player without
// a file still gives a resource, with an empty path.
void CPx8Import::ImportMediaPlayer(CNode* pNode, CMediaPlayerObject* pPlayer)
{
    if (!pNode || !pPlayer)
        return;
    auto* pResource = m_pDocument->CreateTypedObject<CVideoObjectRes>("CVideoObjectRes");
    if (!pResource)
        return;
    CComBSTR file;
    pPlayer->get_FileName(&file);
    pNode->AddResourceObject(pResource);
    pResource->UpdateProperty(PROP_PATH, Px8ImportBstr(file));
    Px8ImportRecordObject(pResource, pPlayer, nullptr);
}
