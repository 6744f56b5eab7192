// What a map node puts on its presentation page: the objects made from its pictures,
// resources and floating objects, their tags, click actions and referenced files, and where
// new objects go on the page.
#include "exchange/PowerPoint.h"
#include "presentation/Px8Export.h"
#include "presentation/Px8ObjectExportContainer.h"
#include "res/PresentationRes.h"

#include <NdBase/BaseNode.h>
#include <NdBase/BranchRelationObjectRes.h>
#include <NdBase/ButtonObjectRes.h>
#include <NdBase/ContainerNode.h>
#include <NdBase/FileLink.h>
#include <NdBase/FlashObjectRes.h>
#include <NdBase/FloatingImageView.h>
#include <NdBase/ImageObjectRes.h>
#include <NdBase/ImageView.h>
#include <NdBase/InternalTextObjectRes.h>
#include <NdBase/MailLink.h>
#include <NdBase/Node.h>
#include <NdBase/NoteTextView.h>
#include <NdBase/ObjectLink.h>
#include <NdBase/ObjectRes.h>
#include <NdBase/RelationLink.h>
#include <NdBase/RelationLinkExternal.h>
#include <NdBase/SoundObjectRes.h>
#include <NdBase/TextDocObjectRes.h>
#include <NdBase/TextNote.h>
#include <NdBase/TextObjectRes.h>
#include <NdBase/UrlLink.h>
#include <NdBase/VideoObjectRes.h>
#include <Px8ImpExp/Action.h>
#include <Px8ImpExp/ActionList.h>
#include <Px8ImpExp/ButtonObject.h>
#include <Px8ImpExp/EmailAction.h>
#include <Px8ImpExp/EventList.h>
#include <Px8ImpExp/ExecAction.h>
#include <Px8ImpExp/FlashObject.h>
#include <Px8ImpExp/HttpAction.h>
#include <Px8ImpExp/LayoutObject.h>
#include <Px8ImpExp/MediaPlayerObject.h>
#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/PageAction.h>
#include <Px8ImpExp/PictureObject.h>
#include <Px8ImpExp/Px8Event.h>
#include <Px8ImpExp/SetCursorAction.h>
#include <Px8ImpExp/SetPropertyAction.h>
#include <Px8ImpExp/ShellExecuteAction.h>
#include <Px8ImpExp/TextObject.h>
#include <Px8ImpExp/WaveAction.h>
#include <Tools/AutoRichEditCtrl.h>
#include <Tools/FileNames.h>
#include <Tools/FontInfo.h>

#include <afxrichedit.h>
#include <afxwin.h>
#include <atlbase.h>
#include <gdiplus.h>
#include <objbase.h>
#include <richedit.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The five event ids here differ only in their first field. CreateEventA and GetEvent take them,
// so an event must be made and looked up with the same constant.
constexpr GUID kPx8ContentClick = {
    0x3A91CFC2, 0xD971, 0x11CF, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
constexpr GUID kPx8ContentMouseDown = {
    0x3A91CFC0, 0xD971, 0x11CF, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
constexpr GUID kPx8ContentMouseUp = {
    0x3A91CFC1, 0xD971, 0x11CF, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
constexpr GUID kPx8ContentPointerEnters = {
    0xD0599F60, 0xD971, 0x11CF, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
constexpr GUID kPx8ContentPointerLeaves = {
    0xD0599F61, 0xD971, 0x11CF, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

// A string the resources do not hold comes back empty, since the result of LoadString is not
// passed on.
CString Px8ContentText(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

// The temporary owns its BSTR and frees it at the end of the calling statement, so it can be
// handed straight to a put_ method without clean-up.
CComBSTR Px8ContentBstr(const CString& text)
{
    return CComBSTR(text.GetString());
}

// Mail addresses, URLs, program names and files to open go into their actions within quotes; sound
// paths and page names go in bare. Quotes already inside the text are not escaped.
CString Px8ContentQuoted(const CString& text)
{
    return "\"" + text + "\"";
}

// Null stands for "no object to go after". Otherwise the pointer leads into the string's own
// buffer, so it holds only while that string lives unchanged.
const char* Px8ContentAnchor(const CString& name)
{
    return name.IsEmpty() ? nullptr : name.GetString();
}

/// The node's branch picture: its image view, when it has one.
CImageView* Px8ContentBranchPicture(CNode* pNode)
{
    // Either cast may give null: for a node that is no container node, and for a container without
    // an image view.
    auto* pContainer = dynamic_cast<CContainerNode*>(pNode);
    return pContainer ? dynamic_cast<CImageView*>(pContainer->GetObjectA("CImageView")) : nullptr;
}

/// An action that sets the object's text colour.
void Px8ContentColourAction(CPx8Event* pEvent, COLORREF colour)
{
    auto* pAction = dynamic_cast<CSetPropertyAction*>(pEvent->CreateAction("SetPropertyAction"));
    if (!pAction)
        return;
    pAction->put_Object(CComBSTR("@ThisObject"));
    pAction->put_Property(CComBSTR("TextColor"));
    // The colour travels as an unsigned 32-bit value. VT_UI4 holds no memory of its own, so the
    // variant needs no VariantClear.
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_UI4;
    value.ulVal = colour;
    pAction->put_Value(value);
}

// The callers pass 7 when the pointer enters an object and 1 when it leaves, so the two events
// have to be made as a pair for the cursor to change back.
void Px8ContentCursorAction(CPx8Event* pEvent, short type)
{
    if (auto* pAction = dynamic_cast<CSetCursorAction*>(pEvent->CreateAction("SetCursorAction")))
        pAction->m_type = type;
}

// Counts the line breaks at the end of the text, taking CR LF as one and a lone CR or LF as one
// each. "a\r\n\r\n" gives 2: each LF is passed over because a CR stands before it, and each CR
// counts. "a\n\n" gives 2 as well.
int Px8ContentTrailingBreaks(CRichEditCtrl& edit)
{
    CString text;
    edit.GetWindowText(text);
    int nBreaks = 0;
    // The test for n == 1 comes before text[n - 2] is read, so a text that starts with a LF is not
    // read before its beginning.
    for (int n = text.GetLength(); n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n'); --n)
        if (text[n - 1] == '\r' || n == 1 || text[n - 2] != '\r')
            ++nBreaks;
    return nBreaks;
}

/// The line copy ends the last line with a break of its own, which would leave an empty line
/// at the end of every note: breaks the source does not end with are taken back.
void Px8ContentDropAddedBreaks(CRichEditCtrl& source, CRichEditCtrl& target)
{
    // The number of extra breaks is worked out once. With 2 in the target and 1 in the source one
    // is removed; with equal or fewer in the target the loop does not run.
    for (int nExtra = Px8ContentTrailingBreaks(target) - Px8ContentTrailingBreaks(source);
         nExtra > 0; --nExtra) {
        // The length is taken afresh on each pass because the last one shortened the text. Counted
        // in characters, a paragraph end is one position, so selecting the last character takes in
        // one whole break.
        const long nLength = target.GetTextLengthEx(GTL_NUMCHARS);
        target.SetSel(nLength - 1, nLength);
        target.ReplaceSel("");
    }
}

// An object without an event list counts as having no such event.
bool Px8ContentHasEvent(CLayoutObject* pObject, const GUID& id)
{
    CEventList* pList = pObject->PeekEventList();
    return pList && pList->GetEvent(id);
}

} // namespace

// ---- node content

void CPx8Export::ExportBranchPicture(CPage* pPage, CNode* pNode)
{
    // The picture recorded for the image view is refreshed in place, keeping its size and
    // position. Only when there is none does CreatePicture make or find one, and there the node's
    // own record is the one consulted.
    if (!m_bIncludeBranchPictures)
        return;
    CImageView* pView = Px8ContentBranchPicture(pNode);
    if (!pView || !pView->IncludeInExport())
        return;
    const CString file = ResolveReferencedFile(pView->GetPath());
    CLayoutObject* pPicture = nullptr;
    if (CPx8ObjectExportContainer* pRecord = RecordOf(pView)) {
        // A recorded id that is empty, gone from the document or that of another class gives null
        // here, and the code falls through to CreatePicture.
        if (auto* pOld = FindInDocument<CPictureObject>(pRecord->m_object)) {
            pOld->put_Path(Px8ContentBstr(file));
            pPicture = pOld;
        }
    }
    if (!pPicture)
        pPicture = CreatePicture(pPage, pView->GetEvaluatedName(), file, m_lastObjectName, pNode);
    if (!pPicture)
        return;
    // Needed for a picture refreshed above, which did not pass through ReuseOrCreate. For one from
    // CreatePicture the id is already in the set and adding it again changes nothing.
    m_exportedObjects.insert(pPicture->GetObjectId());
    CString tag;
    // A view of 120 by 80 named "Logo" leaves the notes "#branch-120,80#Logo". The map's size is
    // kept in the tag because the size on the page may be another one.
    tag.Format("branch-%i,%i", pView->GetWidth(), pView->GetHeight());
    SetObjectTag(pPicture, tag, pView->GetName());
}

// Turns each resource of the node into one layout object by its class. A switched-off kind leaves
// through continue and so gets no link action either; a resource of no class tested here makes
// nothing. Each builder stores its object's name in m_lastObjectName, which the next resource uses
// as its anchor, so the page follows the order of the list.
void CPx8Export::ExportNodeObjects(CPage* pPage, CNode* pNode)
{
    for (CObjectRes* pResource : pNode->GetResourceList()) {
        if (!pResource || !pResource->IncludeInExport())
            continue;
        const CString text = pResource->GetText();
        CLayoutObject* pMade = nullptr;
        // The first matching cast decides, so a class derived from another one tested here has to
        // come before its base.
        if (dynamic_cast<CImageObjectRes*>(pResource)) {
            if (!m_bIncludePictures)
                continue;
            pMade = CreatePicture(pPage, text, ResolveReferencedFile(pResource->GetPath()),
                                  m_lastObjectName, pResource);
            // SetObjectTag ignores null, so the result of a builder can be passed on unchecked
            // here and in the branches below.
            SetObjectTag(pMade, "picture", text);
        } else if (auto* pNote = dynamic_cast<CInternalTextObjectRes*>(pResource)) {
            if (!m_bIncludeTextNotes)
                continue;
            // With no font, no colour and no size given, CreateRichText falls back to the
            // hyperlink face and size and to black, and measures the box itself.
            pMade = CreateRichText(pPage, text, pNote->GetInternalTextRTF(), m_lastObjectName, 0,
                                   nullptr, nullptr, 0, 0, pResource);
        } else if (auto* pSound = dynamic_cast<CSoundObjectRes*>(pResource)) {
            // ExportSound looks at the sound setting itself and returns null when it is off, which
            // also keeps the link step below from running.
            pMade = ExportSound(pPage, pSound);
        } else if (dynamic_cast<CTextDocObjectRes*>(pResource)) {
            if (!m_bIncludeTextDocuments)
                continue;
            pMade = m_bIncludeTextDocumentsAsHyperlink
                        ? CreateHyperlinkText(pPage, text, text, m_lastObjectName, pResource)
                        : CreateButton(pPage, text, text, m_lastObjectName, pResource, true);
            SetObjectTag(pMade, "textlink", CString());
            if (pMade) {
                // On a repeated export the action recorded for the resource is updated, so that
                // the object does not gather one more open action with every run. Only without one
                // is an action added to the click event.
                CPx8ObjectExportContainer* pRecord = RecordOf(pResource);
                auto* pAction =
                    pRecord ? FindInDocument<CShellExecuteAction>(pRecord->m_action) : nullptr;
                if (!pAction) {
                    CPx8Event* pEvent = pMade->CreateEventA(kPx8ContentClick);
                    pAction = pEvent ? dynamic_cast<CShellExecuteAction*>(
                                  pEvent->CreateAction("ShellExecuteAction"))
                                     : nullptr;
                }
                if (pAction) {
                    // With copying switched on this is the path in the export folder, so the
                    // presentation opens the copy; otherwise it is the path in the map.
                    pAction->put_File(Px8ContentBstr(
                        Px8ContentQuoted(ResolveReferencedFile(pResource->GetPath()))));
                    pAction->put_Verb(CComBSTR("open"));
                }
            }
        } else if (dynamic_cast<CTextObjectRes*>(pResource)) {
            if (!m_bIncludeHypertext)
                continue;
            pMade = CreateHyperlinkText(pPage, text, text, m_lastObjectName, pResource);
            SetObjectTag(pMade, "hyperlink", CString());
        } else if (dynamic_cast<CVideoObjectRes*>(pResource)) {
            if (!m_bIncludeVideos)
                continue;
            pMade = CreateMediaPlayer(pPage, text, ResolveReferencedFile(pResource->GetPath()),
                                      m_lastObjectName, pResource);
        } else if (dynamic_cast<CButtonObjectRes*>(pResource)) {
            if (!m_bIncludeButtons)
                continue;
            pMade = CreateButton(pPage, text, text, m_lastObjectName, pResource, true);
        } else if (dynamic_cast<CFlashObjectRes*>(pResource)) {
            if (!m_bIncludeFlashFiles)
                continue;
            pMade = CreateFlash(pPage, text, ResolveReferencedFile(pResource->GetPath()),
                                m_lastObjectName, pResource);
        } else if (dynamic_cast<CBranchRelationObjectRes*>(pResource)) {
            if (!m_bIncludeBranchRelations)
                continue;
            pMade = m_bIncludeBranchRelationAsHyperlink
                        ? CreateHyperlinkText(pPage, text, text, m_lastObjectName, pResource)
                        : CreateButton(pPage, text, text, m_lastObjectName, pResource, true);
            SetObjectTag(pMade, "branchconnection", CString());
        }
        // Comes after the tag and the class's own action, and applies to whichever object was
        // made, whatever its class.
        if (pMade && pResource->GetObjectLink())
            AddLinkAction(pMade, pResource->GetObjectLink());
    }
}

// Puts the node's free-standing comments and pictures on the page. Where they stood in the map is
// kept only in their tags, as an offset from the node; on the page they are placed like other new
// objects.
void CPx8Export::ExportFloatingObjects(CPage* pPage, CNode* pNode)
{
    // Offsets are taken from the node's own position, so they do not depend on where the branch
    // lies in the map. With the node at 100,50 and a picture at 160,20 the tag begins
    // "floating-60,-30".
    const Gdiplus::Point origin = pNode->GetFixedPosition(Gdiplus::Point(0, 0));
    for (CDisplayableObject* pObject : pNode->GetExternalObjectList()) {
        if (auto* pComment = dynamic_cast<CNoteTextView*>(pObject)) {
            if (!m_bIncludeFloatingComments || !pComment->IncludeInExport())
                continue;
            const Gdiplus::Point at = pComment->GetFixedPosition(Gdiplus::Point(0, 0));
            // The view is not passed on as a container provider, so no earlier text box is looked
            // up and a new one is made each time, unlike the pictures below.
            CLayoutObject* pText = CreateTextFromView(pPage, m_lastObjectName, pComment);
            if (!pText)
                continue;
            CString tag;
            tag.Format("floatingcomment-%i,%i", at.X - origin.X, at.Y - origin.Y);
            // The empty text makes SetObjectTag keep the notes the box already has behind the new
            // tag.
            SetObjectTag(pText, tag, CString());
            m_lastObjectName = pText->GetName();
            continue;
        }
        auto* pView = dynamic_cast<CFloatingImageView*>(pObject);
        if (!pView || !m_bIncludeFloatingPictures || !pView->IncludeInExport())
            continue;
        const Gdiplus::Point at = pView->GetFixedPosition(Gdiplus::Point(0, 0));
        // The view is the provider here, so a picture an earlier import recorded for it is
        // refreshed instead of doubled.
        CLayoutObject* pPicture =
            CreatePicture(pPage, pView->GetEvaluatedName(), ResolveReferencedFile(pView->GetPath()),
                          m_lastObjectName, pView);
        if (!pPicture)
            continue;
        CString tag;
        tag.Format("floating-%i,%i,%i,%i", at.X - origin.X, at.Y - origin.Y, pView->GetWidth(),
                   pView->GetHeight());
        SetObjectTag(pPicture, tag, pView->GetName());
        m_lastObjectName = pPicture->GetName();
    }
}

// Writes the node's comment into the page's notes. A tag at their start ("#tag#") is kept and
// everything behind it is replaced; a node without a comment leaves the notes as they are.
void CPx8Export::ExportComments(CPage* pPage, CNode* pNode)
{
    CTextNote* pComment = pNode->GetTextNote();
    if (!m_bIncludeComments || !pComment)
        return;
    CString comment = pComment->GetText();
    // The two steps belong in this order. Bringing every break to LF first keeps the second step
    // from turning an existing CR LF into CR CR LF, and lone LFs come out as CR LF too.
    comment.Replace("\r\n", "\n");
    comment.Replace("\n", "\r\n");
    CString notes = pPage->GetNotes().c_str();
    notes.TrimLeft();
    CString prefix;
    // From "#home#old text" the prefix "#home#" is kept. The search starts at 1 to pass over the
    // opening sign; without a second one there is no tag, and the notes are replaced whole.
    if (!notes.IsEmpty() && notes[0] == '#') {
        const int nEnd = notes.Find('#', 1);
        if (nEnd >= 1)
            prefix = notes.Left(nEnd + 1);
    }
    pPage->SetNotes(prefix + comment);
}

// A sound becomes a button or a hyperlink text whose click plays the file. Null when sounds are
// switched off, no sound is given or no object could be made.
CLayoutObject* CPx8Export::ExportSound(CPage* pPage, CSoundObjectRes* pSound)
{
    if (!m_bIncludeSounds || !pSound)
        return nullptr;
    const CString text = pSound->GetText();
    CLayoutObject* pMade = m_bIncludeSoundsAsHyperlink
                               ? CreateHyperlinkText(pPage, text, text, m_lastObjectName, pSound)
                               : CreateButton(pPage, text, text, m_lastObjectName, pSound, true);
    if (!pMade)
        return nullptr;
    SetObjectTag(pMade, "sound", CString());
    CPx8ObjectExportContainer* pRecord = RecordOf(pSound);
    // As with text documents, the recorded action gets the new path and a further one is made only
    // when there is none, so that a click does not play the sound twice.
    auto* pAction = pRecord ? FindInDocument<CWaveAction>(pRecord->m_action) : nullptr;
    if (!pAction) {
        CPx8Event* pEvent = pMade->CreateEventA(kPx8ContentClick);
        pAction = pEvent ? dynamic_cast<CWaveAction*>(pEvent->CreateAction("WaveAction")) : nullptr;
    }
    if (pAction)
        pAction->put_SoundPath(Px8ContentBstr(ResolveReferencedFile(pSound->GetPath())));
    return pMade;
}

// ---- builders

CPx8ObjectExportContainer* CPx8Export::RecordOf(CContainerProvider* pProvider)
{
    // The record ties a map object to the layout object and action of an earlier import. Null,
    // also for a null provider, means nothing was recorded, and the callers then make new objects.
    // HasContainer is asked first, so GetContainer is called only for a provider that has the
    // record.
    if (!pProvider || !pProvider->HasContainer("CPx8ObjectExportContainer"))
        return nullptr;
    return dynamic_cast<CPx8ObjectExportContainer*>(
        pProvider->GetContainer("CPx8ObjectExportContainer"));
}

// Looks a recorded id up in the document's table. An all-zero id means nothing was recorded; an
// object that is gone or of another class gives null as well. What is found belongs to the
// document and must not be kept beyond it.
template <class T> T* CPx8Export::FindInDocument(const GUID& id)
{
    static const GUID kNull = {};
    if (!m_pDocumentTable || std::memcmp(&id, &kNull, sizeof(GUID)) == 0)
        return nullptr;
    return dynamic_cast<T*>(m_pDocumentTable->GetObjectA(id));
}

template <class T>
T* CPx8Export::ReuseOrCreate(CPage* pPage, const char* pszType, const CString& name,
                             UINT nFallbackName, const CString& after,
                             CContainerProvider* pProvider, bool& bReused)
{
    // Set before anything can fail, so that the caller's flag is defined even when null comes
    // back.
    bReused = false;
    T* pObject = nullptr;
    if (CPx8ObjectExportContainer* pRecord = RecordOf(pProvider))
        pObject = FindInDocument<T>(pRecord->m_object);
    if (pObject) {
        bReused = true;
    } else if (pPage) {
        // The name has its invalid characters replaced first. If the page still refuses it, the
        // second try uses the kind's general name from the resources.
        CLayoutObject* pMade =
            pPage->CreateObject(pszType, ReplaceInvalidCharacters(name), Px8ContentAnchor(after));
        if (!pMade)
            pMade = pPage->CreateObject(pszType, Px8ContentText(nFallbackName),
                                        Px8ContentAnchor(after));
        pObject = dynamic_cast<T*>(pMade);
    }
    // Both ways lead through here, so refreshed and new objects alike are entered as belonging to
    // the page being filled.
    if (pObject)
        m_exportedObjects.insert(pObject->GetObjectId());
    return pObject;
}

// The caption is renewed on every run, while type, pictures, size and font are set only on a new
// button. Changes made to the look of an existing one in the presentation therefore survive an
// update.
CLayoutObject* CPx8Export::CreateButton(CPage* pPage, const CString& name, const CString& text,
                                        const CString& after, CContainerProvider* pProvider,
                                        bool /*bTemplateLook: no template button yet*/)
{
    bool bReused = false;
    auto* pButton = ReuseOrCreate<CButtonObject>(pPage, "Button", name, IDS_PX8_BUTTON, after,
                                                 pProvider, bReused);
    if (!pButton)
        return nullptr;
    pButton->put_Text(Px8ContentBstr(text));
    if (!bReused) {
        pButton->PutType(1);
        // The three state pictures are used together or not at all. Without a template they are
        // empty and the button keeps its plain look.
        if (!m_buttonNormalFile.IsEmpty() && !m_buttonPressedFile.IsEmpty()
            && !m_buttonHoverFile.IsEmpty()) {
            pButton->put_NormalPath(Px8ContentBstr(m_buttonNormalFile));
            pButton->put_PressedPath(Px8ContentBstr(m_buttonPressedFile));
            pButton->put_FocusPath(Px8ContentBstr(m_buttonHoverFile));
        }
        const SIZE extent = MeasureText(name, m_hyperlinkFontFace, m_nHyperlinkFontSize);
        pButton->put_Width(extent.cx);
        pButton->put_Height(extent.cy);
        // The caption is shown in the font it was measured in: the button's own, larger one
        // would be cut off at both ends.
        pButton->PutFaceName(m_hyperlinkFontFace);
        pButton->put_FontSize(m_nHyperlinkFontSize);
    }
    // The size has to be set by now, because placing a new object reads its width and height to
    // fit it onto the page.
    PlaceExportedObject(pButton, bReused);
    return pButton;
}

// A link is a button object dressed in the link style. Unlike CreateButton this sets the style on
// reused links too, so a changed link style reaches them with the next export.
CLayoutObject* CPx8Export::CreateHyperlinkText(CPage* pPage, const CString& name,
                                               const CString& text, const CString& after,
                                               CContainerProvider* pProvider)
{
    bool bReused = false;
    auto* pLink = ReuseOrCreate<CButtonObject>(pPage, "Button", name, IDS_PX8_BUTTON, after,
                                               pProvider, bReused);
    if (!pLink)
        return nullptr;
    pLink->put_Text(Px8ContentBstr(text));
    pLink->PutType(1);
    pLink->PutFaceName(m_hyperlinkFontFace);
    pLink->PutBold(m_bHyperlinkBold ? 1 : 0);
    pLink->PutUnderline(m_bHyperlinkUnderline ? 1 : 0);
    pLink->PutItalic(m_bHyperlinkItalic ? 1 : 0);
    pLink->put_FontSize(m_nHyperlinkFontSize);
    // A COLORREF keeps red in its lowest byte, so the default 0xFF0000 is blue.
    pLink->put_TextColor(m_linkColor);
    PlaceExportedObject(pLink, bReused);
    // A reused link keeps its size and its pointer events; only text and style have been renewed
    // above.
    if (bReused)
        return pLink;
    const SIZE extent = MeasureText(text, m_hyperlinkFontFace, m_nHyperlinkFontSize);
    pLink->put_Width(extent.cx);
    pLink->put_Height(extent.cy);
    // Each event is made only where the object has none yet, so that its actions are not added a
    // second time.
    if (!Px8ContentHasEvent(pLink, kPx8ContentPointerEnters))
        if (CPx8Event* pEvent = pLink->CreateEventA(kPx8ContentPointerEnters)) {
            Px8ContentCursorAction(pEvent, 7);
            Px8ContentColourAction(pEvent, m_hoverLinkColor);
        }
    if (!Px8ContentHasEvent(pLink, kPx8ContentPointerLeaves))
        if (CPx8Event* pEvent = pLink->CreateEventA(kPx8ContentPointerLeaves)) {
            Px8ContentCursorAction(pEvent, 1);
            Px8ContentColourAction(pEvent, m_linkColor);
        }
    if (!Px8ContentHasEvent(pLink, kPx8ContentMouseDown))
        if (CPx8Event* pEvent = pLink->CreateEventA(kPx8ContentMouseDown))
            Px8ContentColourAction(pEvent, m_pressedLinkColor);
    // When the button is let go the pointer is still over the link, so the hover colour comes
    // back, not the plain link colour. That one returns when the pointer leaves.
    if (!Px8ContentHasEvent(pLink, kPx8ContentMouseUp))
        if (CPx8Event* pEvent = pLink->CreateEventA(kPx8ContentMouseUp))
            Px8ContentColourAction(pEvent, m_hoverLinkColor);
    return pLink;
}

// Builds the box by way of a hidden rich edit control: text, font, colour, alignment and tabs are
// set there, and the text object then reads its content from the control.
CLayoutObject* CPx8Export::CreatePlainText(CPage* pPage, const CString& name, const CString& text,
                                           const CString& after, int alignment, HFONT hFont,
                                           const COLORREF* pColour, int width, int height,
                                           CContainerProvider* pProvider)
{
    bool bReused = false;
    auto* pText =
        ReuseOrCreate<CTextObject>(pPage, "Text", name, IDS_PX8_TEXT, after, pProvider, bReused);
    if (!pText)
        return nullptr;
    // One missing measure is enough to have both taken from the text, so a width given with a
    // height of 0 is replaced as well.
    if (width == 0 || height == 0) {
        CString face = m_hyperlinkFontFace;
        int size = m_nHyperlinkFontSize;
        LOGFONTA font = {};
        // lfHeight is negative when it states the character height, hence the absolute value.
        if (hFont && ::GetObjectA(hFont, sizeof font, &font)) {
            face = font.lfFaceName;
            size = std::abs(font.lfHeight);
        }
        const SIZE extent = MeasureText(text, face, size);
        // A line measured at 100 wide gives a box of 120, and the control below is 2 wider again
        // at 122.
        width = extent.cx + 20;
        height = extent.cy;
    }
    // A text box made before is left as its author may have changed it.
    if (!bReused) {
        // The control is never made visible. Its window class exists only once the rich edit
        // library is loaded; if the window cannot be made, the text object is still placed but
        // gets no text or size here.
        HWND hWnd = ::CreateWindowExA(
            0, "RICHEDIT20A", "",
            WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_SAVESEL, 0, 0, width + 2,
            height, ::GetDesktopWindow(), reinterpret_cast<HMENU>(100), nullptr, nullptr);
        if (hWnd) {
            CRichEditCtrl edit;
            edit.Attach(hWnd);
            if (hFont)
                edit.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), 0);
            CHARFORMAT2 colour = {};
            colour.cbSize = sizeof colour;
            colour.dwMask = CFM_COLOR;
            colour.crTextColor = pColour ? *pColour : 0;
            edit.SetDefaultCharFormat(colour);
            edit.SetWindowText(text);
            // Character and paragraph formats act on the selection, so the whole text has to be
            // selected before they are set.
            edit.SetSel(0, -1);
            edit.SetSelectionCharFormat(colour);
            PARAFORMAT2 paragraph = {};
            paragraph.cbSize = sizeof paragraph;
            paragraph.dwMask = PFM_ALIGNMENT | PFM_TABSTOPS;
            paragraph.wAlignment = alignment == 0   ? PFA_LEFT
                                   : alignment == 2 ? PFA_RIGHT
                                                    : PFA_CENTER;
            // Ten tab stops 64 pixels apart, in twips.
            HDC hScreen = ::GetDC(nullptr);
            const int dpi = hScreen ? ::GetDeviceCaps(hScreen, LOGPIXELSX) : 96;
            if (hScreen)
                ::ReleaseDC(nullptr, hScreen);
            paragraph.cTabCount = 10;
            // At 96 dpi 64 pixels are 64 * 1440 / 96 = 960 twips, so the stops lie at 960, 1920
            // and so on up to 9600.
            for (int i = 0; i < 10; ++i)
                paragraph.rgxTabs[i] = 64 * (i + 1) * 1440 / (dpi > 0 ? dpi : 96);
            edit.SetParaFormat(paragraph);
            edit.SetSel(0, 0);
            pText->put_Width(width);
            pText->put_Height(height);
            pText->ReadFromRichEdit(&edit);
            pText->put_AutoAdjustHeight(1);
            // The wrapper lets go of the window first, so its destructor does not destroy it again
            // after the call below.
            edit.Detach();
            ::DestroyWindow(hWnd);
        }
    }
    PlaceExportedObject(pText, bReused);
    return pText;
}

// Unlike CreatePlainText this also refreshes the text of a reused box; only its width and height
// are left alone until the automatic height adjusts it.
CLayoutObject* CPx8Export::CreateRichText(CPage* pPage, const CString& name, const CString& rtf,
                                          const CString& after, int alignment, HFONT hFont,
                                          const COLORREF* pColour, int width, int height,
                                          CContainerProvider* pProvider)
{
    bool bReused = false;
    auto* pText =
        ReuseOrCreate<CTextObject>(pPage, "Text", name, IDS_PX8_TEXT, after, pProvider, bReused);
    if (!pText)
        return nullptr;
    if (width == 0 || height == 0) {
        CString face = m_hyperlinkFontFace;
        int size = m_nHyperlinkFontSize;
        LOGFONTA font = {};
        if (hFont && ::GetObjectA(hFont, sizeof font, &font)) {
            face = font.lfFaceName;
            size = std::abs(font.lfHeight);
        }
        // The RTF source measured as one line: wide enough to reach the cap for any real note.
        const SIZE extent = MeasureText(rtf, face, size);
        width = extent.cx;
        height = extent.cy;
    }
    // The cap holds for a width the caller passed in too, not only for a measured one.
    width = std::min(width, 300);

    // The note is read into a control wide enough to keep each paragraph on one line, then
    // copied into one of the box's width, which wraps it as the box will.
    const DWORD style = WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_SAVESEL;
    CWnd* pDesktop = CWnd::FromHandle(::GetDesktopWindow());
    CAutoRichEditCtrl source, target;
    // The second control is made only if the first one was. If either fails the box is still
    // placed, with its text left as it is.
    if (source.Create(style, CRect(0, 0, 30000, 100), pDesktop, 100)
        && target.Create(style, CRect(0, 0, width + 2, height), pDesktop, 100)) {
        PARAFORMAT2 paragraph = {};
        paragraph.cbSize = sizeof paragraph;
        paragraph.dwMask = PFM_ALIGNMENT;
        paragraph.wAlignment = alignment == 0 ? PFA_LEFT : alignment == 2 ? PFA_RIGHT : PFA_CENTER;
        // Alignment, font and colour go in before the RTF, so that they act as defaults and the
        // formats in the RTF can take their place.
        source.SetParaFormat(paragraph);
        if (hFont)
            source.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), 0);
        CHARFORMAT2 colour = {};
        colour.cbSize = sizeof colour;
        colour.dwMask = CFM_COLOR;
        colour.dwEffects = 0; // not the automatic colour
        colour.crTextColor = pColour ? *pColour : 0;
        source.SetDefaultCharFormat(colour);
        source.SetRTF(rtf);
        source.SetSel(0, -1);
        // Ten tab stops 64 pixels apart, in twips.
        PARAFORMAT2 tabs = {};
        // Only the tab stops are named in the mask, so the alignment each paragraph got from the
        // RTF stays. The selection of everything just before makes them reach all paragraphs.
        tabs.cbSize = sizeof tabs;
        tabs.dwMask = PFM_TABSTOPS;
        HDC hScreen = ::GetDC(nullptr);
        const int dpi = hScreen ? ::GetDeviceCaps(hScreen, LOGPIXELSX) : 96;
        if (hScreen)
            ::ReleaseDC(nullptr, hScreen);
        tabs.cTabCount = 10;
        for (int i = 0; i < 10; ++i)
            tabs.rgxTabs[i] = 64 * (i + 1) * 1440 / (dpi > 0 ? dpi : 96);
        source.SetParaFormat(tabs);
        CPowerPoint::CopyRichTextRuns(source, target);
        // Has to run after the copy and before the box reads the target, or the added empty line
        // would become part of the text.
        Px8ContentDropAddedBreaks(source, target);

        if (!bReused) {
            pText->put_Width(width);
            pText->put_Height(height);
        }
        pText->ReadFromRichEdit(&target);
        // A reused box grows with its new text as a new one does.
        pText->put_AutoAdjustHeight(1);
    }
    // Either control may be missing after a failed Create, so each handle is tested by itself.
    if (source.GetSafeHwnd())
        source.DestroyWindow();
    if (target.GetSafeHwnd())
        target.DestroyWindow();
    PlaceExportedObject(pText, bReused);
    return pText;
}

CLayoutObject* CPx8Export::CreateTextFromView(CPage* pPage, const CString& after, CTextView* pView)
{
    if (!pView)
        return nullptr;
    const int nAlignment = pView->GetStringAlignment();
    // CreatePlainText centres for every value but 0 and 2. Values it does not know are therefore
    // brought to 0 here, so that they end up left-aligned.
    const int alignment = nAlignment == 1 || nAlignment == 2 ? nAlignment : 0;
    HFONT hFont = nullptr;
    // The font is made for this one call. The device context serves only GetLogFont and can go at
    // once, while the font must last until CreatePlainText returns. Without font info the handle
    // stays null and the hyperlink face and size apply.
    if (CFontInfo* pFont = pView->GetFontInfo()) {
        HDC hdc = ::CreateCompatibleDC(nullptr);
        LOGFONTA font = pFont->GetLogFont(hdc);
        hFont = ::CreateFontIndirectA(&font);
        if (hdc)
            ::DeleteDC(hdc);
    }
    const Gdiplus::Color* pColour = pView->GetTextColor();
    const COLORREF colour = pColour ? pColour->ToCOLORREF() : 0;
    const CString text = pView->GetText();
    // The text serves as the object's name too; ReuseOrCreate replaces its invalid characters and
    // has the general name in reserve.
    CLayoutObject* pMade =
        CreatePlainText(pPage, text, text, after, alignment, hFont, &colour, 0, 0, nullptr);
    if (hFont)
        ::DeleteObject(hFont);
    return pMade;
}

// Adds only the events that make a visible difference. With blue text, red hovering and blue
// pressing there are enter and leave events but none for the mouse button. Existing events are not
// looked for, so call it once for each object.
void CPx8Export::AddTextColourEvents(CLayoutObject* pObject, COLORREF text, COLORREF hovered,
                                     COLORREF pressed)
{
    if (!pObject)
        return;
    if (hovered != text) {
        if (CPx8Event* pEvent = pObject->CreateEventA(kPx8ContentPointerEnters)) {
            Px8ContentCursorAction(pEvent, 7);
            Px8ContentColourAction(pEvent, hovered);
        }
        if (CPx8Event* pEvent = pObject->CreateEventA(kPx8ContentPointerLeaves)) {
            Px8ContentCursorAction(pEvent, 1);
            Px8ContentColourAction(pEvent, text);
        }
    }
    // Letting go sets the hover colour, as the pointer is still over the object then.
    if (pressed != text) {
        if (CPx8Event* pEvent = pObject->CreateEventA(kPx8ContentMouseDown))
            Px8ContentColourAction(pEvent, pressed);
        if (CPx8Event* pEvent = pObject->CreateEventA(kPx8ContentMouseUp))
            Px8ContentColourAction(pEvent, hovered);
    }
}

// A reused picture gets only the new path and keeps the size it has in the presentation. A new one
// takes the image's size, scaled down when its area is over the limit.
CLayoutObject* CPx8Export::CreatePicture(CPage* pPage, const CString& name, const CString& file,
                                         const CString& after, CContainerProvider* pProvider)
{
    bool bReused = false;
    auto* pPicture = ReuseOrCreate<CPictureObject>(pPage, "Picture", name, IDS_PX8_PICTURE, after,
                                                   pProvider, bReused);
    if (!pPicture)
        return nullptr;
    if (!bReused) {
        // These sizes hold when the image cannot be read. The inner block ends the life of the
        // Image early, because GDI+ keeps the file open as long as the object exists.
        long width = 300;
        long height = 200;
        {
            // The copy in the export folder is made only after the save: measure the original.
            Gdiplus::Image image(CStringW(SourceOfReferencedFile(file)).GetString());
            if (image.GetLastStatus() == Gdiplus::Ok && image.GetWidth() > 0
                && image.GetHeight() > 0) {
                width = static_cast<long>(image.GetWidth());
                height = static_cast<long>(image.GetHeight());
            }
        }
        CWinApp* pApp = AfxGetApp();
        // The limit comes from the program's settings. The default of 60000 equals the area of the
        // 300 by 200 fallback, which is therefore not scaled under it.
        const long maxArea =
            pApp ? pApp->GetProfileInt("Options", "Px8_MaxPictureArea", 60000) : 60000;
        // The product is formed in 64 bits, since long has 32 on Windows and a large image could
        // overflow it.
        if (static_cast<long long>(width) * height > maxArea) {
            // Keeps the aspect while bringing the area down to the limit. For 1200 by 800 the
            // ratio is 1.5 and the square root of 60000 * 1.5 = 90000 gives a width of 300, so the
            // height is 300 / 1.5 = 200. Smaller images are not enlarged.
            const double ratio = static_cast<double>(width) / static_cast<double>(height);
            const double fitted = std::sqrt(static_cast<double>(maxArea) * ratio);
            width = static_cast<long>(fitted);
            height = static_cast<long>(fitted / ratio);
        }
        pPicture->put_Width(width);
        pPicture->put_Height(height);
    }
    pPicture->put_Path(Px8ContentBstr(file));
    PlaceExportedObject(pPicture, bReused);
    return pPicture;
}

CLayoutObject* CPx8Export::CreateMediaPlayer(CPage* pPage, const CString& name, const CString& file,
                                             const CString& after, CContainerProvider* pProvider)
{
    bool bReused = false;
    auto* pPlayer = ReuseOrCreate<CMediaPlayerObject>(pPage, "MediaPlayer", name, IDS_PX8_VIDEO,
                                                      after, pProvider, bReused);
    if (!pPlayer)
        return nullptr;
    // The video is not opened to learn its size, so a new player starts at a fixed one. A reused
    // player keeps its own and only gets the file name below.
    if (!bReused) {
        pPlayer->put_Width(300);
        pPlayer->put_Height(200);
    }
    pPlayer->put_FileName(Px8ContentBstr(file));
    PlaceExportedObject(pPlayer, bReused);
    return pPlayer;
}

CLayoutObject* CPx8Export::CreateFlash(CPage* pPage, const CString& name, const CString& file,
                                       const CString& after, CContainerProvider* pProvider)
{
    bool bReused = false;
    auto* pFlash =
        ReuseOrCreate<CFlashObject>(pPage, "Flash", name, IDS_PX8_FLASH, after, pProvider, bReused);
    if (!pFlash)
        return nullptr;
    // As with the media player, the fixed size is for new objects only; the movie path is renewed
    // each time.
    if (!bReused) {
        pFlash->put_Width(300);
        pFlash->put_Height(200);
    }
    pFlash->put_Movie(Px8ContentBstr(file));
    PlaceExportedObject(pFlash, bReused);
    return pFlash;
}

// Rebuilds the notes as "#tag#text": tag "picture" with text "Logo" gives "#picture#Logo". An
// earlier tag is not carried over. With an empty text the present notes without their tags stay as
// the body, and with an empty tag the body stands alone.
void CPx8Export::SetObjectTag(CLayoutObject* pObject, const CString& tag, const CString& text)
{
    if (!pObject)
        return;
    const CString body = text.IsEmpty() ? CString(pObject->GetNotesWithoutTags().c_str()) : text;
    pObject->SetNotes(tag.IsEmpty() ? body : "#" + tag + "#" + body);
}

void CPx8Export::PlaceExportedObject(CLayoutObject* pObject, bool bReused)
{
    if (!pObject)
        return;
    // Stored for reused objects too, so that the next new object is put in after them.
    m_lastObjectName = pObject->GetName();
    // A reused object stays where it is in the presentation and does not use up a place in the
    // cascade.
    if (bReused)
        return;
    pObject->put_X(m_origin.x);
    pObject->put_Y(m_origin.y);
    // New objects step down the page, the first at 0,0 and the next at 20,20 when m_origin starts
    // at zero. The step is taken before the fit, because the fit may send m_origin back to the
    // corner.
    m_origin.x += 20;
    m_origin.y += 20;
    FitObjectToPage(pObject, true);
}

// Shrinks an object that runs over the bottom or right edge, or sends it to the corner when too
// little height is left. It reads the position and size from the object, so both must have been
// set.
void CPx8Export::FitObjectToPage(CLayoutObject* pObject, bool bKeepAspect)
{
    // Ends the recursion below. On a page no more than 200 high an object that overruns the bottom
    // would otherwise be sent to the corner without end; after three rounds it is left as it is.
    if (!pObject || m_nFitDepth == 3)
        return;
    LONG x = 0, y = 0, width = 0, height = 0;
    pObject->get_X(&x);
    pObject->get_Y(&y);
    pObject->get_Width(&width);
    pObject->get_Height(&height);
    bool bReset = false;
    // On a page 600 high an object at y 450 with a height of 200 has 150 left, which is raised to
    // 200 and so leads to a restart at the corner. At y 100 with a height of 1000 there are 500
    // left, so it is scaled by 0.5. The test for a positive height keeps the division from meeting
    // zero.
    if (y + height > m_pageSize.cy && height > 0) {
        LONG room = m_pageSize.cy - y;
        if (room < 200)
            room = 200;
        if (room <= 200) {
            bReset = true;
        } else {
            const float scale = static_cast<float>(room) / static_cast<float>(height);
            height = static_cast<LONG>(static_cast<float>(height) * scale);
            if (bKeepAspect)
                width = static_cast<LONG>(static_cast<float>(width) * scale);
        }
    }
    if (!bReset) {
        // Works with the width as reduced above. On a page 800 wide an object at x 100 that is
        // 1400 wide has 700 left, so the ratio is 2 and both sides are halved when the aspect is
        // kept.
        if (x + width > m_pageSize.cx && width > 0) {
            LONG room = m_pageSize.cx - x;
            if (room < 300)
                room = 300;
            const float ratio = static_cast<float>(width) / static_cast<float>(room);
            if (bKeepAspect)
                height = static_cast<LONG>(static_cast<float>(height) / ratio);
            width = static_cast<LONG>(static_cast<float>(width) / ratio);
        }
        pObject->put_Width(width);
        pObject->put_Height(height);
        return;
    }
    // Too near the bottom: start again at the content area's corner.
    m_origin = {0, 0};
    pObject->put_Y(m_origin.y);
    pObject->put_X(m_origin.x);
    ++m_nFitDepth;
    FitObjectToPage(pObject, true);
    --m_nFitDepth;
}

SIZE CPx8Export::MeasureText(const CString& text, const CString& face, int nPoints)
{
    SIZE extent = {0, 0};
    HDC hScreen = ::GetDC(nullptr);
    // The screen is needed only as the model for the memory context and can be released straight
    // away. Without a context the extent returned is 0 by 0.
    HDC hdc = ::CreateCompatibleDC(hScreen);
    if (hScreen)
        ::ReleaseDC(nullptr, hScreen);
    if (!hdc)
        return extent;
    // A negative height asks for the character height without the internal leading. 12 points at
    // 96 dpi make 12 * 96 / 72 = 16 pixels, so -16 is passed. Weight and italics stay at their
    // defaults, whatever style the text is shown in.
    HFONT hFont = ::CreateFontA(-MulDiv(nPoints, ::GetDeviceCaps(hdc, LOGPIXELSY), 72), 0, 0, 0, 0,
                                0, 0, 0, 0, 0, 0, 0, 0, face);
    HGDIOBJ hOld = hFont ? ::SelectObject(hdc, hFont) : nullptr;
    ::SetBkMode(hdc, TRANSPARENT);
    ::GetTextExtentPoint32A(hdc, text, text.GetLength(), &extent);
    // A font must not be deleted while it is selected into a context, so the old one goes back in
    // first.
    if (hOld)
        ::SelectObject(hdc, hOld);
    if (hFont)
        ::DeleteObject(hFont);
    ::DeleteDC(hdc);
    return extent;
}

// ---- click actions

CString CPx8Export::GetPageNameForNode(const GUID& nodeId)
{
    // The pages have to be named before links are made to them. An id without a page gives an
    // empty name, and the [] access also leaves an empty entry for it in the map.
    return m_pageNames[nodeId];
}

CAction* CPx8Export::AddPageJump(CLayoutObject* pObject, const CString& pageName,
                                 CContainerProvider* pProvider)
{
    if (!pObject)
        return nullptr;
    // A jump recorded by an earlier import is pointed at the new page name and keeps its duration;
    // the 500 below is for new actions only.
    CPx8ObjectExportContainer* pRecord = RecordOf(pProvider);
    auto* pAction = pRecord ? FindInDocument<CPageAction>(pRecord->m_action) : nullptr;
    if (!pAction) {
        CPx8Event* pEvent = pObject->CreateEventA(kPx8ContentClick);
        pAction = pEvent ? dynamic_cast<CPageAction*>(pEvent->CreateAction("PageAction")) : nullptr;
        if (!pAction)
            return nullptr;
        pAction->GetDelayExpression();
        pAction->put_Duration(500);
    }
    // Set on every run, since the target page may have another name than at the last one.
    pAction->put_PageName(Px8ContentBstr(pageName));
    return pAction;
}

namespace {

/// The recorded action when it is of the class; else a new one of the type in the click event,
/// the recorded one of another class taken out of its list.
template <class A>
A* Px8ContentLinkAction(CLayoutObject* pObject, CAction* pRecorded, const char* pszType)
{
    if (auto* pSame = dynamic_cast<A*>(pRecorded))
        return pSame;
    // The event is made before the recorded action is removed, so that a failure here leaves the
    // object with the action it had.
    CPx8Event* pEvent = pObject->CreateEventA(kPx8ContentClick);
    if (!pEvent)
        return nullptr;
    // An old action of another kind, say after a web link was changed to a mail link, would
    // otherwise still run on the click. It can be removed only when its owner is an action list.
    if (pRecorded)
        if (auto* pList = dynamic_cast<CActionList*>(pRecorded->GetOwner()))
            pList->DeleteElement(pRecorded);
    return dynamic_cast<A*>(pEvent->CreateAction(pszType));
}

} // namespace

// Gives the object the click action for the kind of link. False only for a null object or link;
// true does not tell that an action was made, as an event or action that cannot be created is
// passed over.
bool CPx8Export::AddLinkAction(CLayoutObject* pObject, CObjectLink* pLink)
{
    if (!pObject || !pLink)
        return false;
    auto* pRelation = dynamic_cast<CRelationLink*>(pLink);
    // A relation without a target gets a click event with no action added. Leaving here also lets
    // the relation branch below use the target without testing it.
    if (pRelation && !pRelation->GetLinkTarget()) {
        pObject->CreateEventA(kPx8ContentClick);
        return true;
    }
    CAction* pRecorded = nullptr;
    // The record hangs on the resource the link belongs to. A link with any other owner has none,
    // so a new action is made for it.
    if (auto* pOwner = dynamic_cast<CObjectRes*>(pLink->GetOwner()))
        if (CPx8ObjectExportContainer* pRecord = RecordOf(pOwner))
            pRecorded = FindInDocument<CAction>(pRecord->m_action);

    if (auto* pMail = dynamic_cast<CMailLink*>(pLink)) {
        if (auto* pAction = Px8ContentLinkAction<CEmailAction>(pObject, pRecorded, "EmailAction"))
            pAction->put_To(Px8ContentBstr(Px8ContentQuoted(pMail->GetLinkTarget())));
    } else if (auto* pFile = dynamic_cast<CFileLink*>(pLink)) {
        if (auto* pAction = Px8ContentLinkAction<CShellExecuteAction>(pObject, pRecorded,
                                                                      "ShellExecuteAction")) {
            pAction->put_File(Px8ContentBstr(Px8ContentQuoted(pFile->GetLinkTarget())));
            pAction->put_Verb(CComBSTR("open"));
        }
    } else if (pRelation) {
        if (auto* pAction = Px8ContentLinkAction<CPageAction>(pObject, pRecorded, "PageAction")) {
            pAction->GetDelayExpression();
            // Set on recorded actions as well, unlike the duration in AddPageJump.
            pAction->put_Duration(1000);
            pAction->put_PageName(
                Px8ContentBstr(GetPageNameForNode(pRelation->GetLinkTarget()->GetObjectId())));
        }
    } else if (auto* pExternal = dynamic_cast<CRelationLinkExternal*>(pLink)) {
        CPx8Event* pEvent = pObject->CreateEventA(kPx8ContentClick);
        auto* pAction =
            pEvent ? dynamic_cast<CExecAction*>(pEvent->CreateAction("ExecAction")) : nullptr;
        if (pAction) {
            // The click starts the program that is running now, with the other map and the
            // target's id on its command line.
            char program[MAX_PATH] = {};
            ::GetModuleFileNameA(nullptr, program, MAX_PATH);
            const CString mapPath = pExternal->GetPath();
            // Map path and id are parted by a space within one pair of quotes, and the short path
            // has no spaces of its own. The call gives 0 when it fails, for instance for a missing
            // file, and a length of MAX_PATH or more when the buffer is too small; both fall back
            // to the long path.
            char shortPath[MAX_PATH] = {};
            const DWORD nShort = ::GetShortPathNameA(mapPath, shortPath, MAX_PATH);
            const CString target = nShort > 0 && nShort < MAX_PATH ? CString(shortPath) : mapPath;
            // An id in braces takes 38 characters and the closing zero one more, so 40 are enough.
            OLECHAR idText[40] = {};
            ::StringFromGUID2(pExternal->GetTargetOId(), idText, 40);
            pAction->put_File(Px8ContentBstr(Px8ContentQuoted(program)));
            pAction->put_CommandLine(
                Px8ContentBstr("\"" + target + " " + CString(CW2A(idText)) + "\""));
        }
    } else if (auto* pUrl = dynamic_cast<CUrlLink*>(pLink)) {
        // The type's name in the presentation is not that of the class here; with another name the
        // cast to CHttpAction would give null.
        if (auto* pAction =
                Px8ContentLinkAction<CHttpAction>(pObject, pRecorded, "WebLinkAction")) {
            pAction->put_URL(Px8ContentBstr(Px8ContentQuoted(pUrl->GetLinkTarget())));
            pAction->put_InNewWindow(pUrl->OpenInNewWindow() ? 1 : 0);
        }
    }
    return true;
}

// ---- referenced files

CString CPx8Export::ResolveReferencedFile(const CString& path)
{
    // With copying on, the path returned lies in the export folder, where the file arrives only
    // through CopyFilesToExportFolder. Code that reads the file before then has to go through
    // SourceOfReferencedFile.
    return m_bCopyReferencedFiles ? RegisterReferencedFile(path, CString()) : path;
}

// Notes a file for copying and gives the path it will have. Nothing is copied here. The name is
// simply appended to m_exportFolder, which therefore must be set already and end with a separator.
CString CPx8Export::RegisterReferencedFile(const CString& path, const CString& wantedName)
{
    CString name = wantedName;
    // ReverseFind gives -1 when there is no separator, so a bare file name is taken whole from
    // position 0. A path that ends in a separator leaves no name and gives an empty result.
    if (name.IsEmpty())
        name = path.Mid(std::max(path.ReverseFind('\\'), path.ReverseFind('/')) + 1);
    if (name.IsEmpty())
        return CString();
    // Names are compared without case, so that the folder works on file systems that ignore
    // it too.
    for (const auto& entry : m_referencedFiles) {
        if (entry.first.CompareNoCase(name) != 0)
            continue;
        // The same source asked for again under this name gets the entry it already has, in the
        // spelling first used.
        if (entry.second.first == path)
            return m_exportFolder + entry.first;
        // Another file has the name, so it is tried again with an underscore in front. After
        // C:\a\logo.png, C:\b\LOGO.png becomes _LOGO.png and C:\c\logo.png becomes __logo.png.
        // Every try is longer than the last and the list is finite, so this comes to an end.
        return RegisterReferencedFile(path, "_" + name);
    }
    // "Logo.PNG" gives "png", and a name without a dot gives an empty extension.
    const int nDot = name.ReverseFind('.');
    CString extension = nDot >= 0 ? name.Mid(nDot + 1) : CString();
    extension.MakeLower();
    m_referencedFiles[name] = {path, extension};
    return m_exportFolder + name;
}

CString CPx8Export::SourceOfReferencedFile(const CString& path) const
{
    // An empty folder is tested for first, because every path would match an empty beginning. The
    // comparison respects case, which suits paths that RegisterReferencedFile built from the same
    // folder.
    if (m_exportFolder.IsEmpty() || path.Left(m_exportFolder.GetLength()) != m_exportFolder)
        return path;
    // A file in the export folder that was never registered has no other source, so its own path
    // is returned.
    const auto entry = m_referencedFiles.find(path.Mid(m_exportFolder.GetLength()));
    return entry == m_referencedFiles.end() ? path : entry->second.first;
}

// Copies the registered files, overwriting those of the same name in the folder. The result of a
// copy is not looked at, so a missing source does not stop the remaining ones.
void CPx8Export::CopyFilesToExportFolder()
{
    SetProgressDescription(Px8ContentText(IDS_PX8_COPYING_FILES));
    SetCurrentProgressTic(0);
    SetMaxProgressTic(static_cast<int>(m_referencedFiles.size()));
    for (const auto& entry : m_referencedFiles) {
        const CString target = m_exportFolder + entry.first;
        // A file already in the export folder is not copied onto itself.
        if (target != entry.second.first)
            ::CopyFileA(entry.second.first, target, FALSE);
        // Counts the files that needed no copy as well, so that the progress reaches the maximum
        // set above.
        Tic(1);
    }
}
