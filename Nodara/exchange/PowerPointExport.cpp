/*
 * Turns a mind map branch into a PowerPoint presentation with a slide per exported node, plus an
 * optional slide showing the map as a picture. ExportPresentation drives two depth-first passes
 * over the same tree: CreateSlides adds and titles the slides and records their indexes, then
 * FillSlides revisits them to add bullets, objects, links and notes. The order is fixed, because a
 * link between branches needs the index of a slide that may come later. CollectObjects sorts a
 * node's objects into m_linkItems and m_placedItems, which AddLinkBox and PlaceObjects consume.
 * Much of the text is reached through the selection, so shapes are selected before use.
 */
#include "exchange/PowerPointExport.h"

#include "document/MindMapDoc.h"
#include "exchange/PPObjectExportContainer.h"
#include "res/PowerPointRes.h"
#include "web/ImageExport.h"

#include <NdBase/BaseNode.h>
#include <NdBase/BranchRelationObjectRes.h>
#include <NdBase/ButtonObjectRes.h>
#include <NdBase/ContainerNode.h>
#include <NdBase/DocumentNode.h>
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
#include <NdBase/TextView.h>
#include <NdBase/UrlLink.h>
#include <NdBase/VideoObjectRes.h>
#include <Tools/AutoRichEditCtrl.h>
#include <Vault/Storage.h>

#include <afxrichedit.h>
#include <afxwin.h>
#include <comutil.h>
#include <gdiplus.h>
#include <msppt.h>

#include <cstring>

namespace {

/// Holds one reference and lets it go; empty when the program gave none.
template <class T> class PptPtr
{
public:
    PptPtr() = default;
    // Takes over the caller's reference without adding one, so a pointer fresh from AddSlide can
    // be passed straight in.
    explicit PptPtr(T* p)
        : m_p(p)
    {}
    PptPtr(const PptPtr&) = delete;
    PptPtr& operator=(const PptPtr&) = delete;
    ~PptPtr() { Reset(); }
    void Reset()
    {
        if (m_p)
            m_p->Release();
        m_p = nullptr;
    }
    // Made for out parameters: the old reference is released first, because the call overwrites
    // the pointer. Taking the address therefore empties the holder, even if the call then fails.
    T** operator&()
    {
        Reset();
        return &m_p;
    }
    T* operator->() const { return m_p; }
    T* Get() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

// Orders the keys of m_nodeSlides by their raw bytes. The order means nothing by itself; it is
// enough that equal GUIDs compare equal and others keep a fixed order.
bool PptGuidLess(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) < 0;
}

_variant_t PptIndex(long index)
{
    return _variant_t(static_cast<LONG>(index));
}

CString PptText(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

/// A node's text as a slide takes it: paragraph marks for its line breaks.
/// The node's view of that class; null without one.
CDisplayableObject* PptNodeView(CBaseNode* pNode, const char* className)
{
    auto* pContainer = dynamic_cast<CContainerNode*>(pNode);
    return pContainer ? pContainer->GetObjectA(className) : nullptr;
}

/// Whether a floating picture or comment goes along.
bool PptIncluded(CDisplayableObject* pObject)
{
    if (auto* pPicture = dynamic_cast<CImageView*>(pObject))
        return pPicture->IncludeInExport();
    if (auto* pComment = dynamic_cast<CNoteTextView*>(pObject))
        return pComment->IncludeInExport();
    return false;
}

bool PptNodeText(CBaseNode* pNode, CString& text)
{
    auto* pView = dynamic_cast<CTextView*>(PptNodeView(pNode, "CTextView"));
    if (!pView)
        return false;
    text = pView->GetText();
    // The pair goes first: "a\n\rb" becomes "a\rb", whereas replacing the single "\n" first would
    // leave "a\r\rb", with an empty paragraph between the two.
    text.Replace("\n\r", "\r");
    text.Replace("\n", "\r");
    return true;
}

CString PptFileTitle(const CString& path)
{
    // Without a separator both searches give -1 and the whole string is the name.
    // "C:/maps/tree.v2.png" yields "tree.v2", while ".png" stays whole because its dot is at 0.
    CString name = path.Mid(std::max(path.ReverseFind('/'), path.ReverseFind('\\')) + 1);
    const int nDot = name.ReverseFind('.');
    return nDot > 0 ? name.Left(nDot) : name;
}

bool PptFileExists(const CString& path)
{
    // An empty path counts as missing, which is how an export without a template ends up with a
    // new presentation.
    return !path.IsEmpty() && ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

/// The pixel size of a picture file; false when it is no picture.
bool PptPictureSize(const CString& path, float& width, float& height)
{
    // GDI+ must be running. The image keeps its file open while it lives, so it is a local that is
    // gone before PowerPoint reads the same file.
    Gdiplus::Image picture(CStringW(path).GetString());
    if (picture.GetLastStatus() != Gdiplus::Ok || picture.GetWidth() == 0)
        return false;
    width = static_cast<float>(picture.GetWidth());
    height = static_cast<float>(picture.GetHeight());
    return true;
}

void PptSetName(PowerPoint::Shape* pShape, const CString& name)
{
    pShape->put_Name(_bstr_t(name.GetString()));
}

void PptSetClick(PowerPoint::Shape* pShape, const CString& address)
{
    PptPtr<PowerPoint::ActionSettings> actions;
    PptPtr<PowerPoint::ActionSetting> click;
    PptPtr<PowerPoint::Hyperlink> link;
    if (SUCCEEDED(pShape->get_ActionSettings(&actions)) && actions
        && SUCCEEDED(actions->Item(PowerPoint::ppMouseClick, &click)) && click
        && SUCCEEDED(click->get_Hyperlink(&link)) && link)
        link->put_Address(_bstr_t(address.GetString()));
}

/// A text box that grows with its text.
void PptWrapToFit(PowerPoint::Shape* pShape)
{
    PptPtr<PowerPoint::TextFrame> frame;
    if (SUCCEEDED(pShape->get_TextFrame(&frame)) && frame) {
        // Word wrap keeps the width fixed, so the box grows downwards instead of sideways.
        frame->put_WordWrap(PowerPoint::msoTrue);
        frame->put_AutoSize(PowerPoint::ppAutoSizeShapeToFitText);
    }
}

} // namespace

CPowerPointExport::CPowerPointExport()
    : m_nodeSlides(PptGuidLess)
{}

CPowerPointExport::~CPowerPointExport() = default;

// Runs on for the life of the process and is shared by tagged shapes and buttons, so a second
// export continues the numbering instead of repeating names.
int& CPowerPointExport::ShapeCounter()
{
    static int counter = 0;
    return counter;
}

void CPowerPointExport::NameByTag(PowerPoint::Shape* pShape, const CString& tag)
{
    if (tag.IsEmpty())
        return;
    CString name;
    // With the counter at 7 and the tag "branch_120_80" the name is "_ND_7_branch_120_80".
    // Untagged shapes keep the name they have and use up no number.
    name.Format("_ND_%i_%s", ShapeCounter()++, tag.GetString());
    PptSetName(pShape, name);
}

bool CPowerPointExport::Save(CStorage* pStorage, bool bDeep)
{
    if (!pStorage)
        return false;
    // Load reads these same keys, so a key changed here has to change there too, and settings
    // stored under the old name are no longer found.
    pStorage->Save("Template", m_template.GetString());
    pStorage->Save("UseTemplate", m_bUseTemplate);
    pStorage->Save("IncludeMap", m_bIncludeMap);
    pStorage->Save("IncludeTextNotes", m_bIncludeTextNotes);
    pStorage->Save("IncludeFloatingPictures", m_bIncludeFloatingPictures);
    pStorage->Save("IncludeFloatingComments", m_bIncludeFloatingComments);
    pStorage->Save("IncludeComments", m_bIncludeComments);
    pStorage->Save("IncludeBranchRelations", m_bIncludeBranchRelations);
    pStorage->Save("IncludeBranchPictures", m_bIncludeBranchPictures);
    pStorage->Save("IncludeBranchPicturesAsHyperlink", m_bIncludeBranchPicturesAsHyperlink);
    pStorage->Save("IncludeTextDocuments", m_bIncludeTextDocuments);
    pStorage->Save("IncludeButtons", m_bIncludeButtons);
    pStorage->Save("IncludeHypertext", m_bIncludeHypertext);
    pStorage->Save("IncludeFlashFiles", m_bIncludeFlashFiles);
    pStorage->Save("IncludePictures", m_bIncludePictures);
    pStorage->Save("IncludePicturesAsHyperlink", m_bIncludePicturesAsHyperlink);
    pStorage->Save("IncludeVideos", m_bIncludeVideos);
    pStorage->Save("IncludeVideosAsHyperlink", m_bIncludeVideosAsHyperlink);
    pStorage->Save("IncludeSounds", m_bIncludeSounds);
    pStorage->Save("ExcludeEmptySubBranched", m_bExcludeEmptySubBranched);
    if (bDeep)
        CChild::Save(pStorage, bDeep);
    return true;
}

bool CPowerPointExport::Load(CStorage* pStorage)
{
    if (!pStorage)
        return false;
    pStorage->Load("Template", m_template);
    pStorage->Load("UseTemplate", m_bUseTemplate);
    pStorage->Load("IncludeMap", m_bIncludeMap);
    pStorage->Load("IncludeTextNotes", m_bIncludeTextNotes);
    pStorage->Load("IncludeFloatingPictures", m_bIncludeFloatingPictures);
    pStorage->Load("IncludeFloatingComments", m_bIncludeFloatingComments);
    pStorage->Load("IncludeComments", m_bIncludeComments);
    pStorage->Load("IncludeBranchRelations", m_bIncludeBranchRelations);
    pStorage->Load("IncludeBranchPictures", m_bIncludeBranchPictures);
    pStorage->Load("IncludeBranchPicturesAsHyperlink", m_bIncludeBranchPicturesAsHyperlink);
    pStorage->Load("IncludeTextDocuments", m_bIncludeTextDocuments);
    pStorage->Load("IncludeButtons", m_bIncludeButtons);
    pStorage->Load("IncludeHypertext", m_bIncludeHypertext);
    pStorage->Load("IncludeFlashFiles", m_bIncludeFlashFiles);
    pStorage->Load("IncludePictures", m_bIncludePictures);
    pStorage->Load("IncludePicturesAsHyperlink", m_bIncludePicturesAsHyperlink);
    pStorage->Load("IncludeVideos", m_bIncludeVideos);
    pStorage->Load("IncludeVideosAsHyperlink", m_bIncludeVideosAsHyperlink);
    pStorage->Load("IncludeSounds", m_bIncludeSounds);
    pStorage->Load("ExcludeEmptySubBranched", m_bExcludeEmptySubBranched);
    return CExportModule::Load(pStorage);
}

void CPowerPointExport::SetTemplate(const CString& path)
{
    SetDirty();
    m_template = path;
}

void CPowerPointExport::SetUseTemplate(bool bUse)
{
    SetDirty();
    m_bUseTemplate = bUse;
}

// The member pointer names the flag to change, so one setter can serve the bool settings and marks
// the change with SetDirty, even when the value stays the same.
void CPowerPointExport::SetSetting(bool CPowerPointExport::*pSetting, bool bValue)
{
    SetDirty();
    this->*pSetting = bValue;
}

void CPowerPointExport::CleanUp()
{
    m_linkItems.clear();
    m_placedItems.clear();
    m_nodeSlides.clear();
    CPowerPoint::CleanUp();
}

// ExportPresentation may return early with COM objects still held, so the cleanup follows on
// success and failure alike. The result is 0 or -1.
int CPowerPointExport::Execute()
{
    const bool bDone = ExportPresentation();
    CleanUp();
    return bDone ? 0 : -1;
}

CString CPowerPointExport::GuidText(const GUID& id)
{
    CString text;
    // Braces, 32 hex digits and 4 hyphens make a fixed length of 38 characters, so two IDs can be
    // joined without a separator.
    text.Format("{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned long>(id.Data1), id.Data2, id.Data3, id.Data4[0], id.Data4[1],
                id.Data4[2], id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
    return text;
}

// Joins the node's ID and its parent's, 76 characters together. Directly under the document node,
// or without a branch as owner, it is the node's own 38 characters.
CString CPowerPointExport::SlideName(CBaseNode* pNode)
{
    CString name = GuidText(pNode->GetObjectId());
    auto* pParent = dynamic_cast<CNode*>(pNode->GetOwner());
    if (pParent && !dynamic_cast<CDocumentNode*>(pNode->GetOwner()))
        name += GuidText(pParent->GetObjectId());
    return name;
}

bool CPowerPointExport::ExportPresentation()
{
    // Clearing first drops an application pointer left from before; otherwise Start would return
    // at once on the old object.
    CleanUp();
    if (!m_pStartNode || !Start())
        return false;
    m_pApplication->Activate();
    Tic(1);
    // Slides are inserted from index 1, so those a template already has move behind the exported
    // ones.
    m_nNextSlide = 1;

    const CString path = m_bUseTemplate ? m_template : CString();
    PptPtr<PowerPoint::Presentations> presentations;
    m_pApplication->get_Presentations(&presentations);
    if (!presentations)
        return false;
    // The flags open the template writable, untitled and with a window: untitled makes it a copy,
    // so saving does not overwrite the template, and AttachWindow needs the window.
    if (PptFileExists(path))
        presentations->Open(_bstr_t(path.GetString()), PowerPoint::msoFalse, PowerPoint::msoTrue,
                            PowerPoint::msoTrue, &m_pPresentation);
    else
        presentations->Add(PowerPoint::msoTrue, &m_pPresentation);
    if (!m_pPresentation || !AttachWindow())
        return false;

    const int nNodes = CountExportedNodes(m_pStartNode);
    SetProgressDescription(PptText(IDS_PPT_PROGRESS_CREATING));
    SetCurrentProgressTic(0);
    SetMaxProgressTic(nNodes);
    AddMapSlide();
    // The full pass has to end before FillSlides starts. A link from slide 2 to a branch on slide
    // 9 needs that index, and GetLinkTarget reads it from what SetSlideTitle recorded.
    CreateSlides(m_pStartNode);

    SetProgressDescription(PptText(IDS_PPT_PROGRESS_EXPORTING));
    SetCurrentProgressTic(0);
    SetMaxProgressTic(nNodes);
    FillSlides(m_pStartNode);

    m_linkItems.clear();
    m_placedItems.clear();
    m_nodeSlides.clear();
    if (m_pSelection) {
        m_pSelection->Release();
        m_pSelection = nullptr;
    }
    PptPtr<PowerPoint::View> view;
    if (m_pWindow && SUCCEEDED(m_pWindow->get_View(&view)) && view)
        view->GotoSlide(1);
    // Needs m_pApplication and m_pWindow, so it has to run before CPowerPoint::CleanUp releases
    // them.
    ApplyBackground();
    m_pApplication->put_WindowState(PowerPoint::ppWindowNormal);
    CPowerPoint::CleanUp();
    return true;
}

// Counts the branches below the node, not the node itself. An excluded child takes its subtree
// with it: two exported children, one of them with one exported child, give 3.
int CPowerPointExport::CountExportedNodes(CBaseNode* pNode)
{
    int count = 0;
    for (CBaseNode* pChild : pNode->GetSubNodes())
        if (pChild && dynamic_cast<CNode*>(pChild) && pChild->IncludeInExport())
            count += 1 + CountExportedNodes(pChild);
    return count;
}

// Inserts a slide at m_nNextSlide and returns it with a reference the caller must release; null
// when the window, view or insertion fails. The index advances only on success, so a failed slide
// leaves no gap.
PowerPoint::_Slide* CPowerPointExport::AddSlide(long layout)
{
    PptPtr<PowerPoint::View> view;
    PptPtr<PowerPoint::Slides> slides;
    if (!m_pWindow || FAILED(m_pWindow->get_View(&view)) || !view
        || FAILED(m_pPresentation->get_Slides(&slides)) || !slides)
        return nullptr;
    PowerPoint::_Slide* pSlide = nullptr;
    if (FAILED(slides->Add(m_nNextSlide, layout, &pSlide)) || !pSlide)
        return nullptr;
    // The callers go on through m_pSelection, so the new slide has to be the one shown and
    // selected when this returns.
    view->GotoSlide(m_nNextSlide);
    ++m_nNextSlide;
    pSlide->Select();
    return pSlide;
}

void CPowerPointExport::AddMapSlide()
{
    if (!m_bIncludeMap)
        return;
    PptPtr<PowerPoint::_Slide> slide(AddSlide(PowerPoint::ppLayoutTitleOnly));
    if (!slide)
        return;
    slide->put_Name(_bstr_t("_ND_mindmap_"));
    PptPtr<PowerPoint::Shapes> shapes;
    slide->get_Shapes(&shapes);
    long count = 0;
    if (!shapes || FAILED(shapes->get_Count(&count)) || count < 1)
        return;
    _variant_t first = PptIndex(1);
    PptPtr<PowerPoint::Shape> title;
    shapes->Item(&first, &title);
    if (!title)
        return;
    title->Select();
    PptPtr<PowerPoint::TextRange> range;
    // This records index 1 for the start node; when CreateSlides later titles the node's own
    // slide, it replaces the entry with 2.
    if (m_pSelection && SUCCEEDED(m_pSelection->get_TextRange(&range)) && range)
        SetSlideTitle(range.Get(), m_pStartNode);

    CWinApp* pApp = AfxGetApp();
    CString folder = pApp ? pApp->GetProfileString("Options", "TempDirectory", "") : CString();
    if (folder.IsEmpty()) {
        // Without the application's own folder the picture goes to the system's, never to
        // wherever the process happens to run.
        char temp[MAX_PATH] = "";
        if (GetTempPathA(MAX_PATH, temp) > 0)
            folder = temp;
    }
    // A folder of "C:/temp" gets its slash here and gives "C:/temp/tmp.jpg"; one that ends in a
    // separator is left alone.
    if (!folder.IsEmpty() && folder.Right(1) != "/" && folder.Right(1) != "\\")
        folder += "/";
    const CString file = folder + "tmp.jpg";
    CImageExport exporter;
    exporter.ExportToFile(m_pStartNode, file);
    float w = 0, h = 0;
    if (!PptFileExists(file) || !PptPictureSize(file, w, h))
        return;
    // The height is scaled while w still holds the old width: 1400 by 600 becomes 700 by 300.
    if (w > 700) {
        h *= 700 / w;
        w = 700;
    }
    float left = 0, top = 0, width = 0, height = 0;
    title->get_Left(&left);
    title->get_Top(&top);
    title->get_Width(&width);
    title->get_Height(&height);
    PptPtr<PowerPoint::Shape> picture;
    // Centred under the title: with the title at 50 and 620 wide, a picture of 700 starts at 50 +
    // 310 - 350 = 10. It is embedded, not linked, so the presentation does not depend on the
    // temporary file.
    shapes->AddPicture(_bstr_t(file.GetString()), PowerPoint::msoFalse, PowerPoint::msoTrue,
                       left + width / 2 - w / 2, top + height + 10, w, h, &picture);
}

// Adds the node's slide, then those of its children, so a parent's slide comes before its
// branches. A node refused by HasSlide returns before the recursion and drops its whole subtree.
void CPowerPointExport::CreateSlides(CBaseNode* pNode)
{
    if (!HasSlide(pNode))
        return;
    // The layout decides what FillSlides finds later: with a child branch there is a second
    // placeholder for the bullets, otherwise the title stands alone.
    bool bChildren = false;
    for (CBaseNode* pChild : pNode->GetSubNodes())
        bChildren = bChildren || dynamic_cast<CNode*>(pChild);
    PptPtr<PowerPoint::_Slide> added(
        AddSlide(bChildren ? PowerPoint::ppLayoutText : PowerPoint::ppLayoutTitleOnly));
    PptPtr<PowerPoint::SlideRange> range;
    if (m_pSelection && SUCCEEDED(m_pSelection->get_SlideRange(&range)) && range) {
        _variant_t first = PptIndex(1);
        PptPtr<PowerPoint::_Slide> slide;
        if (SUCCEEDED(range->Item(&first, &slide)) && slide)
            slide->put_Name(_bstr_t(SlideName(pNode).GetString()));
        PptPtr<PowerPoint::Shapes> shapes;
        long count = 0;
        if (SUCCEEDED(range->get_Shapes(&shapes)) && shapes && SUCCEEDED(shapes->get_Count(&count))
            && count > 0) {
            PptPtr<PowerPoint::Shape> title;
            shapes->Item(&first, &title);
            PptPtr<PowerPoint::TextRange> text;
            if (title && SUCCEEDED(title->Select()) && SUCCEEDED(m_pSelection->get_TextRange(&text))
                && text)
                SetSlideTitle(text.Get(), pNode);
        }
    }
    for (CBaseNode* pChild : pNode->GetSubNodes()) {
        if (!dynamic_cast<CNode*>(pChild))
            continue;
        CreateSlides(pChild);
        Tic(1);
    }
    Tic(1);
}

// Writes the node's text into the range and records the slide's index and title for it. Without a
// text view it returns before either step.
bool CPowerPointExport::SetSlideTitle(PowerPoint::TextRange* pRange, CBaseNode* pNode)
{
    CString text;
    if (!PptNodeText(pNode, text))
        return false;
    pRange->Select();
    pRange->put_Text(_bstr_t(text.GetString()));
    SlideEntry& entry = SlideOf(pNode->GetObjectId());
    // AddSlide has already moved on: after adding slide 4, m_nNextSlide is 5 and the entry gets 4.
    // The title must therefore be set before another slide is added.
    entry.index = m_nNextSlide - 1;
    entry.title = text;
    return true;
}

// Both passes ask this, so the answer must not change between them. An included node normally has
// a slide; under m_bExcludeEmptySubBranched it also needs a floating object, a resource or a
// branch picture that is to be exported, or a child branch.
bool CPowerPointExport::HasSlide(CBaseNode* pNode)
{
    if (!pNode || !pNode->IncludeInExport())
        return false;
    if (!m_bExcludeEmptySubBranched)
        return true;
    for (CDisplayableObject* pObject : pNode->GetExternalObjectList()) {
        if (!pObject || !PptIncluded(pObject))
            continue;
        // An object counts when its kind is switched on as well; otherwise it would earn the node
        // a slide on which it does not appear.
        if ((m_bIncludeFloatingPictures && dynamic_cast<CFloatingImageView*>(pObject))
            || (m_bIncludeFloatingComments && dynamic_cast<CNoteTextView*>(pObject)))
            return true;
    }
    for (CObjectRes* pObject : pNode->GetResourceList()) {
        if (!pObject || !pObject->IncludeInExport())
            continue;
        if ((m_bIncludePictures && dynamic_cast<CImageObjectRes*>(pObject))
            || (m_bIncludeTextNotes && dynamic_cast<CInternalTextObjectRes*>(pObject))
            || (m_bIncludeSounds && dynamic_cast<CSoundObjectRes*>(pObject))
            || (m_bIncludeTextDocuments && dynamic_cast<CTextDocObjectRes*>(pObject))
            || (m_bIncludeHypertext && dynamic_cast<CTextObjectRes*>(pObject))
            || (m_bIncludeVideos && dynamic_cast<CVideoObjectRes*>(pObject))
            || (m_bIncludeButtons && dynamic_cast<CButtonObjectRes*>(pObject))
            || (m_bIncludeFlashFiles && dynamic_cast<CFlashObjectRes*>(pObject))
            || (m_bIncludeBranchRelations && dynamic_cast<CBranchRelationObjectRes*>(pObject)))
            return true;
    }
    auto* pPicture = dynamic_cast<CImageView*>(PptNodeView(pNode, "CImageView"));
    if (m_bIncludeBranchPictures && pPicture && pPicture->IncludeInExport())
        return true;
    // A child branch is enough to keep the node, since dropping it would drop the children too.
    for (CBaseNode* pChild : pNode->GetSubNodes())
        if (dynamic_cast<CNode*>(pChild))
            return true;
    return false;
}

bool CPowerPointExport::SetBulletText(PowerPoint::TextRange* pRange, CBaseNode* pNode)
{
    CString bullets;
    for (CBaseNode* pChild : pNode->GetSubNodes()) {
        CString text;
        if (!dynamic_cast<CNode*>(pChild) || !pChild->IncludeInExport()
            || !PptNodeText(pChild, text))
            continue;
        // A carriage return starts a new bullet, so breaks inside a text become spaces:
        // "Red\rapple" and "Pear" give "Red apple\rPear\r", two bullets.
        text.Replace('\r', ' ');
        bullets += text + "\r";
    }
    if (bullets.IsEmpty())
        return false;
    pRange->Select();
    pRange->put_Text(_bstr_t(bullets.GetString()));
    m_bHasBullets = true;
    return true;
}

// Works on one slide at a time through shared members: the item lists, the selection and the
// layout fields. Children are therefore handled last, because their call overwrites them.
void CPowerPointExport::FillSlides(CBaseNode* pNode)
{
    if (!HasSlide(pNode))
        return;
    CollectObjects(pNode);
    const SlideEntry entry = SlideOf(pNode->GetObjectId());
    PptPtr<PowerPoint::View> view;
    // The index must lie within the slides added by this export, from 1 to m_nNextSlide - 1; a
    // node without such an entry is skipped together with its branches.
    if (entry.index < 1 || entry.index >= m_nNextSlide || !m_pWindow
        || FAILED(m_pWindow->get_View(&view)) || !view)
        return;
    view->GotoSlide(entry.index);

    m_bHasBullets = false;
    // Zero in both m_firstX and m_firstY is the sign for PlaceObjects that the slide has a bullet
    // placeholder and no free left column. They stay zero unless the slide's single shape sets
    // them below.
    m_rowY = m_rowX = m_firstX = m_firstY = 0;
    PptPtr<PowerPoint::SlideRange> range;
    PptPtr<PowerPoint::Shapes> shapes;
    long count = 0;
    if (m_pSelection && SUCCEEDED(m_pSelection->get_SlideRange(&range)) && range
        && SUCCEEDED(range->get_Shapes(&shapes)) && shapes)
        shapes->get_Count(&count);
    for (long i = 1; i <= count; ++i) {
        _variant_t at = PptIndex(i);
        PptPtr<PowerPoint::Shape> shape;
        PptPtr<PowerPoint::TextRange> text;
        if (FAILED(shapes->Item(&at, &shape)) || !shape || FAILED(shape->Select())
            || FAILED(m_pSelection->get_TextRange(&text)) || !text)
            continue;
        float left = 0, top = 0, width = 0, height = 0;
        // Title alone: the space below is split into two columns with a gap of 10. A title at left
        // 50, top 30, 620 wide and 100 high gives columns 305 wide at 50 and 365, starting at y =
        // 170.
        if (i == 1 && count == 1) {
            shape->get_Left(&left);
            shape->get_Top(&top);
            shape->get_Width(&width);
            shape->get_Height(&height);
            m_textLeft = m_firstX = left;
            m_areaY = m_firstY = top + height + 40;
            m_areaWidth = m_firstWidth = (width - 10) * 0.5f;
            m_areaX = left + 10 + (width - 10) * 0.5f;
        } else if (i >= 2) {
            // The bullets keep the left half. At left 50 and 620 wide, the placeholder shrinks to
            // 310 and the free area starts at 50 + 310 + 10 = 370, again 310 wide.
            shape->get_Width(&width);
            shape->put_Width(width / 2);
            PptSetName(shape.Get(), "_ND_BulletList_");
            shape->Select();
            PptPtr<PowerPoint::TextFrame> frame;
            if (SUCCEEDED(shape->get_TextFrame(&frame)) && frame)
                frame->put_AutoSize(PowerPoint::ppAutoSizeShapeToFitText);
            SetBulletText(text.Get(), pNode);
            // Read after the text is in and auto-size is on, so the area follows the size the
            // shape really has.
            shape->get_Left(&left);
            shape->get_Top(&top);
            shape->get_Width(&width);
            m_textLeft = left;
            m_areaY = top;
            m_areaX = left + width + 10;
            m_areaWidth = width;
        }
    }
    // The order matters: a picture placed in the free area moves m_areaY down by its height, and
    // the link box then starts below it.
    if (shapes && !m_placedItems.empty())
        PlaceObjects(shapes.Get());
    if (shapes && !m_linkItems.empty())
        AddLinkBox(shapes.Get(), m_areaX, m_areaY, m_areaWidth);

    auto* pBranch = dynamic_cast<CNode*>(pNode);
    CTextNote* pNote = pBranch ? pBranch->GetTextNote() : nullptr;
    if (m_bIncludeComments && pNote && m_pWindow) {
        // The notes page is reached by switching the window's view; the old type is kept so that
        // the next slide is shown in the view it expects.
        long viewType = 0;
        m_pWindow->get_ViewType(&viewType);
        m_pWindow->put_ViewType(PowerPoint::ppViewNotesPage);
        PptPtr<PowerPoint::SlideRange> notesPage;
        PptPtr<PowerPoint::Shapes> notesShapes;
        PptPtr<PowerPoint::Shape> body;
        _variant_t name("Rectangle 3");
        if (SUCCEEDED(m_pSelection->get_SlideRange(&notesPage)) && notesPage
            && SUCCEEDED(notesPage->get_Shapes(&notesShapes)) && notesShapes
            && SUCCEEDED(notesShapes->Item(&name, &body)) && body) {
            body->Select();
            PptPtr<PowerPoint::TextFrame> frame;
            PptPtr<PowerPoint::TextRange> text;
            if (SUCCEEDED(body->get_TextFrame(&frame)) && frame
                && SUCCEEDED(frame->get_TextRange(&text)) && text) {
                CString comment = pNote->GetText();
                // A break of "\r\n" ends as one space: the "\n" is replaced, then the "\r"
                // removed, so "a\r\nb" becomes "a b".
                comment.Replace('\n', ' ');
                comment.Remove('\r');
                text->put_Text(_bstr_t(comment.GetString()));
            }
        }
        m_pWindow->put_ViewType(viewType);
    }

    for (CBaseNode* pChild : pNode->GetSubNodes()) {
        if (!dynamic_cast<CNode*>(pChild))
            continue;
        FillSlides(pChild);
        Tic(1);
    }
}

// Carries the map's background colour to the title and slide masters, so that slides can take it
// from there. With a template in use nothing is changed.
void CPowerPointExport::ApplyBackground()
{
    if (m_bUseTemplate || !m_pStartNode)
        return;
    auto* pDocumentNode = dynamic_cast<CDocumentNode*>(m_pStartNode->GetRootNode());
    if (!pDocumentNode)
        if (auto* pMap = dynamic_cast<CMindMapDoc*>(m_pStartNode->GetPOM()))
            pDocumentNode = dynamic_cast<CDocumentNode*>(pMap->GetDocumentNode());
    Gdiplus::Color* pColour = pDocumentNode ? pDocumentNode->GetBGColor() : nullptr;
    // Opaque white, like no colour at all, leaves the masters as they are.
    if (!pColour || pColour->GetValue() == 0xFFFFFFFF)
        return;
    const Gdiplus::ARGB argb = pColour->GetValue();
    // Red and blue trade places and alpha is dropped, because PowerPoint expects the COLORREF
    // order: 0xFF112233 becomes 0x332211.
    const long bgr =
        static_cast<long>(((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16));
    if (m_pPresentation) {
        m_pPresentation->Release();
        m_pPresentation = nullptr;
    }
    if (FAILED(m_pApplication->get_ActivePresentation(&m_pPresentation)) || !m_pPresentation)
        return;
    if (m_pSelection)
        m_pSelection->Release();
    m_pSelection = nullptr;
    if (m_pWindow)
        m_pWindow->get_Selection(&m_pSelection);
    PptPtr<PowerPoint::ExtraColors> extra;
    if (SUCCEEDED(m_pPresentation->get_ExtraColors(&extra)) && extra)
        extra->Add(bgr);
    for (int nMaster = 0; nMaster < 2; ++nMaster) {
        PptPtr<PowerPoint::_Master> master;
        if (nMaster == 0)
            m_pPresentation->get_TitleMaster(&master);
        else
            m_pPresentation->get_SlideMaster(&master);
        PptPtr<PowerPoint::ShapeRange> background;
        PptPtr<PowerPoint::FillFormat> fill;
        // A presentation may have no title master; the loop then goes on to the slide master.
        if (!master || FAILED(master->get_Background(&background)) || !background
            || FAILED(background->get_Fill(&fill)) || !fill)
            continue;
        fill->put_Visible(PowerPoint::msoTrue);
        PptPtr<PowerPoint::ColorFormat> colour;
        if (SUCCEEDED(fill->get_ForeColor(&colour)) && colour) {
            colour->put_RGB(bgr);
            fill->put_ForeColor(colour.Get());
        }
        fill->Solid();
    }
    PptPtr<PowerPoint::SlideRange> range;
    if (m_pSelection && SUCCEEDED(m_pSelection->get_SlideRange(&range)) && range) {
        range->put_FollowMasterBackground(PowerPoint::msoTrue);
        range->put_DisplayMasterShapes(PowerPoint::msoTrue);
    }
}

// ---------------------------------------------------------------------------------------------

bool CPowerPointExport::GetLinkTarget(ExportItem& item, CObjectLink* pLink)
{
    // False leaves item.link as it was. CollectObjects ignores the result and keeps the item, so
    // an object with no usable link is still exported.
    if (!pLink)
        return false;
    if (auto* pMail = dynamic_cast<CMailLink*>(pLink)) {
        item.link = "MailTo:" + pMail->GetLinkTarget();
    } else if (auto* pFile = dynamic_cast<CFileLink*>(pLink)) {
        item.link = pFile->GetLinkTarget();
    } else if (auto* pRelation = dynamic_cast<CRelationLink*>(pLink)) {
        CBaseNode* pTarget = pRelation->GetLinkTarget();
        if (!pTarget)
            return false; // a link whose branch is gone names no slide
        // A slide inside the presentation is addressed as ID, index and title: index 3 with the
        // title "Plan" gives "258,3,Plan". The entry must already be recorded by the first pass.
        const SlideEntry& entry = SlideOf(pTarget->GetObjectId());
        item.link.Format("%d,%d,%s", entry.index + 255, entry.index, entry.title.GetString());
    } else if (auto* pExternal = dynamic_cast<CRelationLinkExternal*>(pLink)) {
        item.link = pExternal->GetPath();
    } else if (auto* pUrl = dynamic_cast<CUrlLink*>(pLink)) {
        item.link = pUrl->GetLinkTarget();
    } else {
        return false;
    }
    return true;
}

// Sorts the node's objects into two lists, m_linkItems for the link box and m_placedItems for
// shapes of their own, and returns how many there are. The branch picture comes first, then
// floating objects, then resources. Both lists are emptied at the start, since they describe a
// single slide.
int CPowerPointExport::CollectObjects(CBaseNode* pNode)
{
    m_linkItems.clear();
    m_placedItems.clear();
    if (!dynamic_cast<CNode*>(pNode))
        return 0;
    const auto fromContainer = [](CDisplayableObject* pObject, ExportItem& item) {
        // Without a stored place the item's rectangle is left alone; PlaceObjects reads a width of
        // 0 as no stored place and picks one itself.
        if (!pObject->HasContainer("CPPObjectExportContainer"))
            return;
        auto* pBox = dynamic_cast<CPPObjectExportContainer*>(
            pObject->GetContainer("CPPObjectExportContainer"));
        if (!pBox)
            return;
        item.left = pBox->m_left;
        item.top = pBox->m_top;
        item.width = pBox->m_width;
        item.height = pBox->m_height;
    };
    const Gdiplus::Point origin = pNode->GetFixedPosition(Gdiplus::Point(0, 0));

    auto* pPicture = dynamic_cast<CImageView*>(PptNodeView(pNode, "CImageView"));
    if (m_bIncludeBranchPictures && pPicture && pPicture->IncludeInExport()) {
        ExportItem item;
        fromContainer(pPicture, item);
        item.text = PptFileTitle(pPicture->GetPath());
        item.secondText = pPicture->GetEvaluatedName();
        // The tag keeps the size on the map, "branch_120_80" for 120 by 80, and ends up in the
        // name of a placed picture. In the link box it has no effect.
        item.tag.Format("branch_%i_%i", pPicture->GetWidth(), pPicture->GetHeight());
        if (m_bIncludeBranchPicturesAsHyperlink) {
            item.link = pPicture->GetPath();
            m_linkItems.push_back(item);
        } else {
            item.file = pPicture->GetPath();
            item.kind = ExportItem::kPicture;
            m_placedItems.push_back(item);
        }
    }

    for (CDisplayableObject* pObject : pNode->GetExternalObjectList()) {
        if (!pObject || !PptIncluded(pObject))
            continue;
        const Gdiplus::Point at = pObject->GetFixedPosition(Gdiplus::Point(0, 0));
        if (auto* pFloating = dynamic_cast<CFloatingImageView*>(pObject)) {
            if (!m_bIncludeFloatingPictures)
                continue;
            ExportItem item;
            fromContainer(pObject, item);
            item.text = PptFileTitle(pFloating->GetPath());
            item.file = pFloating->GetPath();
            item.kind = ExportItem::kPicture;
            // The offset is relative to the node: with the node at 100, 50 and a 60 by 40 picture
            // at 180, 20 the tag is "floating_80_-30_60_40".
            item.tag.Format("floating_%i_%i_%i_%i", at.X - origin.X, at.Y - origin.Y,
                            pFloating->GetWidth(), pFloating->GetHeight());
            m_placedItems.push_back(item);
        } else if (auto* pComment = dynamic_cast<CNoteTextView*>(pObject)) {
            if (!m_bIncludeFloatingComments)
                continue;
            ExportItem item;
            fromContainer(pObject, item);
            item.text = pComment->GetText();
            item.kind = ExportItem::kFloatingComment;
            item.tag.Format("%i_%i", at.X - origin.X, at.Y - origin.Y);
            m_placedItems.push_back(item);
        }
    }

    // A file that goes in the link box under its caption.
    const auto asFileLink = [this](CObjectRes* pObject, ExportItem& item) {
        item.text = pObject->GetText();
        item.link = pObject->GetPath();
        m_linkItems.push_back(item);
    };
    // A picture or video: in the link box, or placed on the slide with its own click action.
    const auto linkedOrPlaced = [this, &asFileLink](CObjectRes* pObject, ExportItem& item,
                                                    bool bAsLink, ExportItem::Kind kind) {
        if (bAsLink) {
            asFileLink(pObject, item);
            return;
        }
        item.text = pObject->GetText();
        item.secondText = item.text;
        item.file = pObject->GetPath();
        item.kind = kind;
        GetLinkTarget(item, pObject->GetObjectLink());
        m_placedItems.push_back(item);
    };
    for (CObjectRes* pObject : pNode->GetResourceList()) {
        if (!pObject || !pObject->IncludeInExport())
            continue;
        ExportItem item;
        fromContainer(pObject, item);
        // The first cast that fits decides. A kind that is switched off falls out inside its
        // branch and is not tried as another kind.
        if (dynamic_cast<CImageObjectRes*>(pObject)) {
            if (m_bIncludePictures)
                linkedOrPlaced(pObject, item, m_bIncludePicturesAsHyperlink, ExportItem::kPicture);
        } else if (auto* pNote = dynamic_cast<CInternalTextObjectRes*>(pObject)) {
            if (!m_bIncludeTextNotes)
                continue;
            item.text = pNote->GetInternalTextRTF();
            item.kind = ExportItem::kRichTextNote;
            GetLinkTarget(item, pObject->GetObjectLink());
            m_placedItems.push_back(item);
        } else if (dynamic_cast<CSoundObjectRes*>(pObject)) {
            if (m_bIncludeSounds)
                asFileLink(pObject, item);
        } else if (dynamic_cast<CTextDocObjectRes*>(pObject)) {
            if (m_bIncludeTextDocuments)
                asFileLink(pObject, item);
        } else if (dynamic_cast<CTextObjectRes*>(pObject)) {
            if (!m_bIncludeHypertext)
                continue;
            item.text = pObject->GetText();
            GetLinkTarget(item, pObject->GetObjectLink());
            m_linkItems.push_back(item);
        } else if (dynamic_cast<CVideoObjectRes*>(pObject)) {
            if (m_bIncludeVideos)
                linkedOrPlaced(pObject, item, m_bIncludeVideosAsHyperlink, ExportItem::kVideo);
        } else if (dynamic_cast<CButtonObjectRes*>(pObject)) {
            if (!m_bIncludeButtons)
                continue;
            item.text = pObject->GetText();
            item.kind = ExportItem::kButton;
            GetLinkTarget(item, pObject->GetObjectLink());
            item.secondText = pObject->GetPath();
            m_placedItems.push_back(item);
        } else if (dynamic_cast<CFlashObjectRes*>(pObject)) {
            if (m_bIncludeFlashFiles)
                asFileLink(pObject, item);
        } else if (dynamic_cast<CBranchRelationObjectRes*>(pObject)) {
            if (!m_bIncludeBranchRelations)
                continue;
            item.text = pObject->GetText();
            item.kind = ExportItem::kBranchRelation;
            GetLinkTarget(item, pObject->GetObjectLink());
            m_linkItems.push_back(item);
        }
    }
    return static_cast<int>(m_linkItems.size() + m_placedItems.size());
}

// Gives the items their place: a stored one where the kind honours it, the free column for a first
// note or picture, and otherwise rows that start at y = 400 and step down by 20.
void CPowerPointExport::PlaceObjects(PowerPoint::Shapes* pShapes)
{
    m_rowX = 0;
    m_rowY = 400;
    m_rowStep = 20;
    bool bFirstUsed = false;
    // A slide with a bullet placeholder has one free column, on the right. A picture or the link
    // box has first claim to it and notes go to the rows; without those, the first note gets the
    // column.
    if (m_firstX == 0 && m_firstY == 0) {
        bool bPicture = false;
        for (const ExportItem& item : m_placedItems)
            bPicture = bPicture || item.kind == ExportItem::kPicture;
        if (!m_linkItems.empty() || bPicture) {
            bFirstUsed = true;
        } else {
            m_firstX = m_areaX;
            m_firstY = m_areaY;
            m_firstWidth = m_areaWidth;
        }
    }
    // A lone item on a slide without bullets may use both columns. With m_textLeft 50, m_firstX
    // 370 and m_firstWidth 310, the width becomes 310 + 320 = 630 and the start 50.
    if (m_linkItems.empty() && m_placedItems.size() == 1 && !m_bHasBullets) {
        m_firstWidth += m_firstX - m_textLeft;
        m_firstX = m_textLeft;
    }
    bool bPicturePlaced = false;
    for (const ExportItem& item : m_placedItems) {
        const bool bStored = item.width != 0;
        PptPtr<PowerPoint::Shape> shape;
        switch (item.kind) {
        case ExportItem::kButton: {
            pShapes->AddLabel(PowerPoint::msoTextOrientationHorizontal,
                              bStored ? item.left : m_rowX, bStored ? item.top : m_rowY,
                              bStored ? item.width : 150, bStored ? item.height : 30, &shape);
            if (!shape)
                break;
            CString name;
            name.Format("_ND_Button%i", ShapeCounter()++);
            PptSetName(shape.Get(), name);
            shape->Select();
            PptWrapToFit(shape.Get());
            PptPtr<PowerPoint::TextRange> text;
            if (m_pSelection && SUCCEEDED(m_pSelection->get_TextRange(&text)) && text)
                text->put_Text(_bstr_t(item.text.GetString()));
            PptPtr<PowerPoint::FillFormat> fill;
            if (SUCCEEDED(shape->get_Fill(&fill)) && fill) {
                fill->put_Visible(PowerPoint::msoTrue);
                PptPtr<PowerPoint::ColorFormat> colour;
                if (SUCCEEDED(fill->get_ForeColor(&colour)) && colour)
                    colour->put_RGB(0xC0C0C0);
                fill->Solid();
            }
            float width = 0;
            shape->get_Width(&width);
            m_rowX += width;
            PptSetClick(shape.Get(), item.link);
            break;
        }
        case ExportItem::kRichTextNote: {
            float x = bStored ? item.left : m_rowX, y = bStored ? item.top : m_rowY;
            float width = bStored ? item.width : 200;
            const float height = bStored ? item.height : 10;
            // The first note takes the free column while that is unclaimed, even if it has a
            // stored place, and then uses up no room in the row.
            if (!bFirstUsed) {
                x = m_firstX;
                y = m_firstY;
                width = m_firstWidth;
                bFirstUsed = true;
            } else {
                m_rowX += width;
            }
            pShapes->AddLabel(PowerPoint::msoTextOrientationHorizontal, x, y, width, height,
                              &shape);
            if (!shape)
                break;
            shape->Select();
            PptWrapToFit(shape.Get());
            PptPtr<PowerPoint::TextRange> text;
            if (m_pSelection && SUCCEEDED(m_pSelection->get_TextRange(&text)) && text)
                text->Select();
            // The note crosses the clipboard as RTF: its runs are copied into a second control
            // first, which keeps alignment and character formats and leaves bullets behind.
            CAutoRichEditCtrl source, copy;
            const CRect box(0, 0, 30000, 100);
            const DWORD style = WS_CHILD | ES_MULTILINE;
            if (source.Create(style, box, CWnd::FromHandle(::GetDesktopWindow()), 1)
                && copy.Create(style, box, CWnd::FromHandle(::GetDesktopWindow()), 2)) {
                source.SetRTF(item.text);
                source.SetSel(0, -1);
                source.Copy();
                CopyRichTextRuns(source, copy);
                // The second copy replaces what the first one put on the clipboard, so Paste
                // inserts the converted text at the selected range.
                copy.SetSel(0, -1);
                copy.Copy();
                PptPtr<PowerPoint::View> view;
                if (m_pWindow && SUCCEEDED(m_pWindow->get_View(&view)) && view)
                    view->Paste();
            }
            if (source.GetSafeHwnd())
                source.DestroyWindow();
            if (copy.GetSafeHwnd())
                copy.DestroyWindow();
            break;
        }
        case ExportItem::kVideo:
            if (!PptFileExists(item.file))
                break;
            pShapes->AddMediaObject(_bstr_t(item.file.GetString()), bStored ? item.left : m_rowX,
                                    bStored ? item.top : m_rowY, bStored ? item.width : 200,
                                    bStored ? item.height : 200, &shape);
            // Rows advance by 200 per video: three fit at 0, 200 and 400 before the check after
            // the switch starts a new row.
            if (shape)
                m_rowX += 200;
            break;
        case ExportItem::kFloatingComment: {
            pShapes->AddComment(m_rowX, m_rowY, 200, 20, &shape);
            if (!shape)
                break;
            NameByTag(shape.Get(), item.tag);
            PptPtr<PowerPoint::TextFrame> frame;
            PptPtr<PowerPoint::TextRange> text;
            if (SUCCEEDED(shape->get_TextFrame(&frame)) && frame
                && SUCCEEDED(frame->get_TextRange(&text)) && text)
                text->put_Text(_bstr_t(item.text.GetString()));
            m_rowX += 200;
            break;
        }
        case ExportItem::kPicture: {
            if (!PptFileExists(item.file))
                break;
            float x = 0, y = 0, w = 0, h = 0;
            if (bStored) {
                x = item.left;
                y = item.top;
                w = item.width;
                h = item.height;
                // A stored picture counts as the first one, so a later picture without a place
                // goes to the rows.
                bPicturePlaced = true;
            } else {
                if (!PptPictureSize(item.file, w, h))
                    break;
                if (!bPicturePlaced) {
                    // Fits the picture into the free area in two steps that keep its proportions.
                    // With the area 310 wide and m_areaY at 170, a 620 by 800 picture becomes 310
                    // by 400, then, with room for 220, 170.5 by 220.
                    if (w > m_areaWidth && m_areaWidth > 0) {
                        h *= m_areaWidth / w;
                        w = m_areaWidth;
                    }
                    const float room = 400 - m_areaY - 10;
                    if (h > room && room > 0) {
                        w *= room / h;
                        h = room;
                    }
                    x = m_areaX + (m_areaWidth - w) / 2;
                    y = m_areaY;
                    m_areaY += h;
                    bPicturePlaced = true;
                } else {
                    if (w > 200) {
                        h *= 200 / w;
                        w = 200;
                    }
                    x = m_rowX;
                    y = m_rowY;
                    m_rowX += w;
                }
            }
            pShapes->AddPicture(_bstr_t(item.file.GetString()), PowerPoint::msoFalse,
                                PowerPoint::msoTrue, x, y, w, h, &shape);
            if (!shape)
                break;
            NameByTag(shape.Get(), item.tag);
            if (!item.link.IsEmpty())
                PptSetClick(shape.Get(), item.link);
            break;
        }
        default:
            break;
        }
        // A new row starts once less than 200 is left of the 700: m_rowX at 500 still goes on, 510
        // wraps. The check is skipped for an item that gave no shape.
        if (shape && m_rowX + 200 > 700) {
            m_rowY += m_rowStep;
            m_rowX = 0;
        }
    }
}

// Lists m_linkItems in one label, a paragraph per item, and gives the words of each their own
// hyperlink. The height of 10 is a start that auto-size stretches.
void CPowerPointExport::AddLinkBox(PowerPoint::Shapes* pShapes, float x, float y, float width)
{
    PptPtr<PowerPoint::Shape> box;
    if (FAILED(pShapes->AddLabel(PowerPoint::msoTextOrientationHorizontal, x, y, width, 10, &box))
        || !box)
        return;
    PptSetName(box.Get(), "_ND_LinkTextBox_");
    box->Select();
    PptWrapToFit(box.Get());
    PptPtr<PowerPoint::TextRange> text;
    if (!m_pSelection || FAILED(m_pSelection->get_TextRange(&text)) || !text)
        return;
    for (const ExportItem& item : m_linkItems) {
        // An item without a caption still needs words to click on.
        const CString label = item.text.IsEmpty() ? CString("Hyperlink") : item.text;
        PptPtr<PowerPoint::TextRange> written;
        if (FAILED(text->InsertAfter(_bstr_t((label + "\r").GetString()), &written)) || !written)
            continue;
        long length = 0;
        written->get_Length(&length);
        PptPtr<PowerPoint::TextRange> words;
        // The last character is the paragraph mark and stays outside the link: "Agenda\r" has
        // length 7, so the first 6 characters are taken.
        if (SUCCEEDED(written->Characters(1, length - 1, &words)) && words) {
            words->Select();
            PptPtr<PowerPoint::ActionSettings> actions;
            PptPtr<PowerPoint::ActionSetting> click;
            PptPtr<PowerPoint::Hyperlink> link;
            if (SUCCEEDED(words->get_ActionSettings(&actions)) && actions
                && SUCCEEDED(actions->Item(PowerPoint::ppMouseClick, &click)) && click
                && SUCCEEDED(click->get_Hyperlink(&link)) && link) {
                // A branch relation leads to a slide of this presentation, so its "258,3,Plan"
                // text goes in the subaddress; a file or web address goes in the address.
                if (item.kind == ExportItem::kBranchRelation)
                    link->put_SubAddress(_bstr_t(item.link.GetString()));
                else
                    link->put_Address(_bstr_t(item.link.GetString()));
            }
        }
        // The insertion point moves behind what was written.
        PptPtr<PowerPoint::TextFrame> frame;
        text.Reset();
        if (SUCCEEDED(box->get_TextFrame(&frame)) && frame)
            frame->get_TextRange(&text);
        // Without a fresh range there is nothing to append to, so the remaining links are given
        // up.
        if (!text)
            return;
    }
}
