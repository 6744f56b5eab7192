/*
 * Writes a branch and everything included below it as an RTF document, using a hidden rich edit
 * control as the document buffer. Run first collects the heading of each included branch in
 * m_titles, then WriteNode walks the tree and appends headings, pictures, objects and comments at
 * the end of the control, and finally the control's RTF is saved to m_savePath. The titles have to
 * be complete before writing starts, because a relation may name a section that comes later.
 * SetExportNode must have supplied the root before Execute is called.
 */
#include "exchange/RtfExport.h"

#include "exchange/WordExport.h"
#include "res/WordRes.h"
#include "web/ImageExport.h"

#include <NdBase/BaseNode.h>
#include <NdBase/BranchRelationObjectRes.h>
#include <NdBase/ButtonObjectRes.h>
#include <NdBase/FileLink.h>
#include <NdBase/FlashObjectRes.h>
#include <NdBase/FloatingImageView.h>
#include <NdBase/ImageObjectRes.h>
#include <NdBase/ImageView.h>
#include <NdBase/InternalTextObjectRes.h>
#include <NdBase/MailLink.h>
#include <NdBase/Node.h>
#include <NdBase/NoteTextView.h>
#include <NdBase/RelationLink.h>
#include <NdBase/RelationLinkExternal.h>
#include <NdBase/SoundObjectRes.h>
#include <NdBase/TextDocObjectRes.h>
#include <NdBase/TextNote.h>
#include <NdBase/TextObjectRes.h>
#include <NdBase/UrlLink.h>
#include <NdBase/VideoObjectRes.h>
#include <Vault/Storage.h>

#include <afxwin.h>
#include <gdiplus.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

CString RtfExportText(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

bool RtfExportFileExists(const CString& path)
{
    return !path.IsEmpty() && ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

CRtfExport::CRtfExport()
    : m_tempFolder(CImageExport::TempFolder())
{}

// Inside a destructor the call reaches this class's own CleanUp, even for a derived object.
CRtfExport::~CRtfExport()
{
    CleanUp();
}

bool CRtfExport::Save(CStorage* pStorage, bool bDeep)
{
    if (!pStorage)
        return false;
    // The names form the storage format and must match those in Load. The font face and size used
    // for writing are not among them.
    pStorage->Save("SavePath", m_savePath.GetString());
    pStorage->Save("IncludeMap", m_bIncludeMap);
    pStorage->Save("UseNumbering", m_bUseNumbering);
    pStorage->Save("NumbersUntil", static_cast<LONG>(m_nNumbersUntil));
    pStorage->Save("IncludeTextNotes", m_bIncludeTextNotes);
    pStorage->Save("IncludeBranchPictures", m_bIncludeBranchPictures);
    pStorage->Save("IncludeFloatingPictures", m_bIncludeFloatingPictures);
    pStorage->Save("IncludeFloatingComments", m_bIncludeFloatingComments);
    pStorage->Save("IncludeComments", m_bIncludeComments);
    pStorage->Save("IncludeBranchRelations", m_bIncludeBranchRelations);
    pStorage->Save("IncludeTextDocuments", m_bIncludeTextDocuments);
    pStorage->Save("IncludeButtons", m_bIncludeButtons);
    pStorage->Save("IncludeHypertext", m_bIncludeHypertext);
    pStorage->Save("IncludeFlashFiles", m_bIncludeFlashFiles);
    pStorage->Save("IncludePictures", m_bIncludePictures);
    pStorage->Save("IncludePicturesAsHyperlink", m_bIncludePicturesAsHyperlink);
    pStorage->Save("IncludeVideos", m_bIncludeVideos);
    pStorage->Save("IncludeSounds", m_bIncludeSounds);
    if (bDeep)
        CChild::Save(pStorage, bDeep);
    return true;
}

bool CRtfExport::Load(CStorage* pStorage)
{
    if (!pStorage)
        return false;
    pStorage->Load("SavePath", m_savePath);
    pStorage->Load("IncludeMap", m_bIncludeMap);
    pStorage->Load("UseNumbering", m_bUseNumbering);
    // The value is stored as a LONG while the field is an int, hence the detour through a local;
    // the field changes only when the load reports success.
    LONG numbers = m_nNumbersUntil;
    if (pStorage->Load("NumbersUntil", numbers))
        m_nNumbersUntil = static_cast<int>(numbers);
    pStorage->Load("IncludeTextNotes", m_bIncludeTextNotes);
    pStorage->Load("IncludeBranchPictures", m_bIncludeBranchPictures);
    pStorage->Load("IncludeFloatingPictures", m_bIncludeFloatingPictures);
    pStorage->Load("IncludeFloatingComments", m_bIncludeFloatingComments);
    pStorage->Load("IncludeComments", m_bIncludeComments);
    pStorage->Load("IncludeBranchRelations", m_bIncludeBranchRelations);
    pStorage->Load("IncludeTextDocuments", m_bIncludeTextDocuments);
    pStorage->Load("IncludeButtons", m_bIncludeButtons);
    pStorage->Load("IncludeHypertext", m_bIncludeHypertext);
    pStorage->Load("IncludeFlashFiles", m_bIncludeFlashFiles);
    pStorage->Load("IncludePictures", m_bIncludePictures);
    pStorage->Load("IncludePicturesAsHyperlink", m_bIncludePicturesAsHyperlink);
    pStorage->Load("IncludeVideos", m_bIncludeVideos);
    pStorage->Load("IncludeSounds", m_bIncludeSounds);
    return CExportModule::Load(pStorage);
}

void CRtfExport::SetIncludeTextDocuments(bool bInclude)
{
    SetDirty();
    m_bIncludeTextDocuments = bInclude;
}

void CRtfExport::SetIncludeButtons(bool bInclude)
{
    SetDirty();
    m_bIncludeButtons = bInclude;
}

void CRtfExport::SetIncludeHypertext(bool bInclude)
{
    SetDirty();
    m_bIncludeHypertext = bInclude;
}

void CRtfExport::SetIncludeFlashFiles(bool bInclude)
{
    SetDirty();
    m_bIncludeFlashFiles = bInclude;
}

void CRtfExport::SetIncludePictures(bool bInclude)
{
    SetDirty();
    m_bIncludePictures = bInclude;
}

void CRtfExport::SetIncludePicturesAsHyperlink(bool bAsHyperlink)
{
    SetDirty();
    m_bIncludePicturesAsHyperlink = bAsHyperlink;
}

void CRtfExport::SetExportNode(CNode* pNode)
{
    m_pRoot = pNode;
}

// Includes the closing separator: "C:\out\map.rtf" gives "C:\out\". A bare file name gives an
// empty string.
CString CRtfExport::GetTargetFolder()
{
    const int nSlash = std::max(m_savePath.ReverseFind('/'), m_savePath.ReverseFind('\\'));
    return nSlash >= 0 ? m_savePath.Left(nSlash + 1) : CString();
}

int CRtfExport::Execute()
{
    return Run() ? 0 : -1;
}

// Can be called repeatedly: a control that was never created or is already destroyed is skipped.
// Run relies on this to start from an empty state.
void CRtfExport::CleanUp()
{
    m_titles.clear();
    if (m_control.GetSafeHwnd())
        m_control.DestroyWindow();
}

// The heading as it appears in the document, number included. It is empty for a branch that
// BuildTitles did not reach, such as an excluded one.
CString CRtfExport::GetTitle(const GUID& id) const
{
    const auto found = m_titles.find(id);
    return found != m_titles.end() ? found->second : CString();
}

// Sizes are in points; Insert converts them to the control's unit.
int CRtfExport::HeadingSize(int level)
{
    switch (level) {
    case 1:
        return 24;
    case 2:
        return 14;
    case 3:
        return 12;
    case 4:
        return 11;
    default:
        return 10;
    }
}

// An excluded branch hides its whole subtree, because the recursion does not enter it. The node
// itself is not counted: with children A (one child), B and an excluded C, the result is 2 + 1 + 0
// = 3.
int CRtfExport::CountIncluded(CBaseNode* pNode)
{
    int count = 0;
    for (CBaseNode* pSub : pNode->GetSubNodes())
        if (pSub && pSub->IncludeInExport())
            count += 1 + CountIncluded(pSub);
    return count;
}

// Appends the text, then selects exactly what was added and formats it. Both ends are read from
// the control rather than computed from the string length, since the control may count a line
// break differently. If the control ends at 40 and "Plan" with a line feed adds 5 positions, the
// range 40 to 45 is formatted.
void CRtfExport::Insert(const CString& text, bool bBold, int nPoints, COLORREF color, bool bCentred)
{
    m_control.SetSel(-1, -1);
    long start = 0, end = 0;
    m_control.GetSel(start, end);
    m_control.ReplaceSel(text);
    m_control.SetSel(-1, -1);
    long after = 0;
    // Only after is needed from this call; end merely receives the start of the empty selection.
    m_control.GetSel(end, after);
    m_control.SetSel(start, after);
    CHARFORMAT2 format{};
    format.cbSize = sizeof(format);
    // Only the attributes named in the mask are changed; italic, underline and the like stay as
    // the control has them.
    format.dwMask = CFM_BOLD | CFM_SIZE | CFM_COLOR | CFM_FACE;
    format.dwEffects = bBold ? CFE_BOLD : 0;
    // The height is given in twips, 20 to a point, so a 24 point heading becomes 480.
    format.yHeight = nPoints * 20;
    format.crTextColor = color;
    // szFaceName holds LF_FACESIZE characters including the closing null, so a longer name is cut
    // to leave room for it.
    const CString face = m_fontFace.Left(LF_FACESIZE - 1);
    std::memcpy(format.szFaceName, face.GetString(), static_cast<size_t>(face.GetLength()) + 1);
    m_control.SetSelectionCharFormat(format);
    PARAFORMAT2 paragraph{};
    paragraph.cbSize = sizeof(paragraph);
    paragraph.dwMask = PFM_ALIGNMENT;
    // Left alignment is set explicitly, otherwise text after a centred heading could inherit its
    // centring.
    paragraph.wAlignment = bCentred ? PFA_CENTER : PFA_LEFT;
    m_control.SetParaFormat(paragraph);
    m_control.SetSel(-1, -1);
}

void CRtfExport::WriteHeading(const CString& text, int level)
{
    Insert(text + "\n", true, HeadingSize(level), RGB(0, 0, 0), level == 1);
}

void CRtfExport::WriteText(const CString& text)
{
    Insert(text + "\n", false, m_nFontSize, RGB(0, 0, 0), false);
}

// The text brings its own formatting; unlike Insert, nothing is applied to it afterwards.
void CRtfExport::WriteRtf(const CString& rtf)
{
    m_control.SetSel(-1, -1);
    m_control.SetRTF(rtf + "\n", false);
    m_control.SetSel(-1, -1);
}

// Links are written as blue text without a hyperlink field. A file link reads "Budget <C:\b.xls>",
// a relation "Budget: See section: 2.1 Costs". An unknown kind writes the label alone, without a
// line break.
void CRtfExport::WriteLink(const CString& label, const CString& target, int kind)
{
    CString line;
    switch (kind) {
    case kMailLink:
    case kFileLink:
    case kWebLink:
        line = label + " <" + target + ">\n";
        break;
    case kRelationLink:
        line = label + ": See section: " + target + "\n";
        break;
    default:
        line = label;
        break;
    }
    Insert(line, false, m_nFontSize, RGB(0, 0, 255), false);
}

// Picks the wording by the link's type; the first matching cast wins. A relation is shown by its
// target's title from m_titles, so BuildTitles must have run. A null link or an unlisted type
// writes nothing.
void CRtfExport::WriteObjectLink(const CString& label, CObjectLink* pLink)
{
    if (auto* pMail = dynamic_cast<CMailLink*>(pLink))
        WriteLink(label, pMail->GetLinkTarget(), kMailLink);
    else if (auto* pFile = dynamic_cast<CFileLink*>(pLink))
        WriteLink(label, pFile->GetLinkTarget(), kFileLink);
    else if (auto* pRelation = dynamic_cast<CRelationLink*>(pLink))
        WriteLink(label,
                  pRelation->GetLinkTarget() ? GetTitle(pRelation->GetLinkTarget()->GetObjectId())
                                             : CString(),
                  kRelationLink);
    else if (auto* pExternal = dynamic_cast<CRelationLinkExternal*>(pLink))
        WriteLink(label, pExternal->GetPath(), kFileLink);
    else if (auto* pUrl = dynamic_cast<CUrlLink*>(pLink))
        WriteLink(label, pUrl->GetLinkTarget(), kWebLink);
}

void CRtfExport::WritePicture(const CString& path)
{
    CString file = path;
    if (path.Right(4).CompareNoCase(".png") == 0 && RtfExportFileExists(path)) {
        // The control keeps no transparency: the picture goes on white.
        const CStringW widePath(path);
        Gdiplus::Bitmap picture(widePath.GetString());
        const UINT width = picture.GetWidth(), height = picture.GetHeight();
        if (picture.GetLastStatus() == Gdiplus::Ok && width > 0 && height > 0) {
            // The 24-bit format has no alpha channel, so what is drawn here ends up fully opaque.
            Gdiplus::Bitmap canvas(static_cast<INT>(width), static_cast<INT>(height),
                                   Gdiplus::PixelFormat24bppRGB);
            {
                // The inner block destroys the Graphics object before the canvas is saved, so that
                // all drawing is finished and the bitmap is released.
                Gdiplus::Graphics graphics(&canvas);
                graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
                Gdiplus::SolidBrush white(Gdiplus::Color(255, 255, 255, 255));
                graphics.FillRectangle(&white, 0, 0, static_cast<INT>(width),
                                       static_cast<INT>(height));
                graphics.DrawImage(&picture, 0, 0, static_cast<INT>(width),
                                   static_cast<INT>(height));
            }
            const CString converted = m_tempFolder + "~tmp.jpg";
            // Removes the conversion of an earlier picture; the call simply fails when there is
            // none.
            std::remove(converted.GetString());
            // If saving fails, file still names the original PNG, and that is inserted instead.
            if (CImageExport::SaveImage(canvas, converted, u"image/jpeg", 90))
                file = converted;
        }
    }
    m_control.SetSel(-1, -1);
    if (!m_control.InsertPicture(file))
        return;
    // Ends the picture's line so that the next text starts below it; a picture that could not be
    // inserted leaves no blank line.
    Insert(" \n", false, m_nFontSize, RGB(0, 0, 0), false);
}

void CRtfExport::WriteBranchPicture(CBaseNode* pNode)
{
    auto* pNodeWithViews = dynamic_cast<CNode*>(pNode);
    auto* pView = pNodeWithViews
                      ? dynamic_cast<CImageView*>(pNodeWithViews->GetObjectA("CImageView"))
                      : nullptr;
    if (m_bIncludeBranchPictures && pView && pView->IncludeInExport())
        WritePicture(pView->GetPath());
}

// Pictures and comments appear in the order of the node's list, mixed as they come. Each needs
// both the export option for its kind and its own include mark.
void CRtfExport::WriteFloatingViews(CBaseNode* pNode)
{
    for (CDisplayableObject* pObject : pNode->GetExternalObjectList()) {
        if (auto* pPicture = dynamic_cast<CFloatingImageView*>(pObject)) {
            if (m_bIncludeFloatingPictures && pPicture->IncludeInExport())
                WritePicture(pPicture->GetPath());
        } else if (auto* pNote = dynamic_cast<CNoteTextView*>(pObject)) {
            if (m_bIncludeFloatingComments && pNote->IncludeInExport())
                WriteText(pNote->GetText());
        }
    }
}

void CRtfExport::WriteComment(CBaseNode* pNode)
{
    auto* pTopic = dynamic_cast<CNode*>(pNode);
    CTextNote* pNote = pTopic ? pTopic->GetTextNote() : nullptr;
    // Here the export option alone decides; the note is not asked for an include mark of its own.
    if (m_bIncludeComments && pNote)
        WriteText(pNote->GetText());
}

// An object must pass its own include mark and then the option for its type. The first matching
// type wins, so a class derived from another one in this chain has to be tested before its base.
// Objects of unlisted types are left out.
void CRtfExport::WriteAttachedObjects(CBaseNode* pNode)
{
    for (CObjectRes* pObject : pNode->GetResourceList()) {
        if (!pObject || !pObject->IncludeInExport())
            continue;
        const CString text = pObject->GetText();
        if (dynamic_cast<CImageObjectRes*>(pObject)) {
            if (!m_bIncludePictures)
                continue;
            if (m_bIncludePicturesAsHyperlink)
                WriteLink(text, pObject->GetPath(), kFileLink);
            else
                WritePicture(pObject->GetPath());
        } else if (auto* pNote = dynamic_cast<CInternalTextObjectRes*>(pObject)) {
            if (!m_bIncludeTextNotes)
                continue;
            // Legacy text is inserted straight from memory, without the trip through the file
            // below.
            if (pNote->GetInternalRTFLegacyText()) {
                WriteRtf(pNote->GetInternalTextRTF());
                continue;
            }
            if (pNote->GetInternalTextTERSize() <= 0)
                continue;
            // The note goes through a file so that its hyperlink fields are written as every
            // word processor reads them.
            const CString rtf = pNote->GetInternalTextRTF();
            const CString file = m_tempFolder + "~ND.rtf";
            {
                // The block closes the stream, so the complete text is on disk before
                // RewriteHyperlinkFields works on the file.
                std::ofstream out(file.GetString(), std::ios::binary | std::ios::trunc);
                out << rtf.GetString();
                if (!out)
                    continue;
            }
            CWordExport::RewriteHyperlinkFields(file);
            std::ifstream in(file.GetString(), std::ios::binary);
            const std::string back((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
            // An empty or unreadable file adds nothing, not even a line break.
            if (!back.empty())
                WriteRtf(CString(back.c_str()));
        } else if (dynamic_cast<CSoundObjectRes*>(pObject)) {
            if (m_bIncludeSounds)
                WriteLink(text, pObject->GetPath(), kFileLink);
        } else if (dynamic_cast<CTextDocObjectRes*>(pObject)) {
            if (m_bIncludeTextDocuments)
                WriteLink(text, pObject->GetPath(), kFileLink);
        } else if (dynamic_cast<CTextObjectRes*>(pObject)) {
            if (m_bIncludeHypertext)
                WriteObjectLink(text, pObject->GetObjectLink());
        } else if (dynamic_cast<CVideoObjectRes*>(pObject)) {
            if (m_bIncludeVideos)
                WriteLink(text, pObject->GetPath(), kFileLink);
        } else if (dynamic_cast<CButtonObjectRes*>(pObject)) {
            if (m_bIncludeButtons)
                WriteObjectLink(text, pObject->GetObjectLink());
        } else if (dynamic_cast<CFlashObjectRes*>(pObject)) {
            if (m_bIncludeFlashFiles)
                WriteLink(text, pObject->GetPath(), kFileLink);
        } else if (dynamic_cast<CBranchRelationObjectRes*>(pObject)) {
            if (!m_bIncludeBranchRelations)
                continue;
            auto* pLink = dynamic_cast<CRelationLink*>(pObject->GetObjectLink());
            CBaseNode* pTarget = pLink ? pLink->GetLinkTarget() : nullptr;
            // A "See section" line makes sense only within one map, so a target under another root
            // is dropped.
            if (!pTarget || pTarget->GetRootNode() != pNode->GetRootNode())
                continue;
            bool bExcluded = false;
            // Climbs from the target to the top of the map. One excluded ancestor is enough to
            // drop the relation, because the target's section is then not written.
            for (CBaseNode* pStep = pTarget; pStep && !bExcluded; pStep = pStep->GetParentNode())
                bExcluded = !pStep->IncludeInExport();
            if (!bExcluded)
                WriteObjectLink(text, pLink);
        }
    }
}

// Fills m_titles for everything below pNode; level is 1 for the root's direct children. The prefix
// carries the parent's number, so the second included child under "1." becomes "1.2" and passes
// "1.2." on to its own children.
void CRtfExport::BuildTitles(CBaseNode* pNode, const CString& prefix, int level)
{
    int k = 0;
    for (CBaseNode* pSub : pNode->GetSubNodes()) {
        // Excluded branches are skipped before k is raised, so they leave no gap in the numbering.
        if (!pSub || !pSub->IncludeInExport())
            continue;
        CString number;
        number.Format("%s%d", prefix.GetString(), ++k);
        CString name;
        if (auto* pChild = dynamic_cast<CNode*>(pSub)) {
            name = pChild->GetName();
            // A heading has to stay on one line: "Sales", carriage return, line feed, "North"
            // becomes "Sales North".
            name.Remove('\n');
            name.Replace('\r', ' ');
        }
        // Numbers are shown down to m_nNumbersUntil only: with 2, a title on level 2 reads "1.2
        // Costs" and one on level 3 just its name.
        m_titles[pSub->GetObjectId()] =
            m_bUseNumbering && m_nNumbersUntil >= level ? number + " " + name : name;
        BuildTitles(pSub, number + ".", level + 1);
        Tic(1);
    }
}

// Writes the branch's own content first, then its children depth first, so sections follow the
// order in which BuildTitles numbered them.
void CRtfExport::WriteNode(CBaseNode* pNode)
{
    WriteHeading(GetTitle(pNode->GetObjectId()), pNode->GetLevel());
    if (pNode == m_pRoot && m_bMapImageAllowed && m_bIncludeMap) {
        // A different name from the "~tmp.jpg" of WritePicture; as a .jpg it is inserted there
        // without conversion.
        const CString picture = m_tempFolder + "tmp.jpg";
        CImageExport image;
        if (image.ExportToFile(pNode, picture))
            WritePicture(picture);
    }
    WriteBranchPicture(pNode);
    WriteAttachedObjects(pNode);
    WriteFloatingViews(pNode);
    WriteComment(pNode);
    for (CBaseNode* pSub : pNode->GetSubNodes()) {
        if (!pSub || !pSub->IncludeInExport())
            continue;
        WriteNode(pSub);
        Tic(1);
    }
    Tic(1);
}

bool CRtfExport::Run()
{
    // Drops the titles and the control of an earlier run, since the control is about to be created
    // again.
    CleanUp();
    if (!m_pRoot)
        return false;
    // A child window needs a parent, so the desktop serves as one. Without WS_VISIBLE the control
    // never shows and acts purely as a text buffer.
    if (!m_control.Create(ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_NOHIDESEL | WS_CHILD,
                          CRect(0, 0, 500, 500), CWnd::FromHandle(::GetDesktopWindow()), 0))
        return false;
    m_control.SetSel(0, -1);
    m_control.SetFontName(m_fontFace);
    if (m_control.SelectionIsBold())
        m_control.SetSelectionBold();

    const int nodes = CountIncluded(m_pRoot);
    SetProgressDescription(RtfExportText(IDS_WORD_PROGRESS_INITIALIZING));
    SetCurrentProgressTic(0);
    SetMaxProgressTic(nodes);
    auto* pRootNode = dynamic_cast<CNode*>(m_pRoot);
    // BuildTitles covers only the branches below the root, so the root's title is entered here,
    // without a number.
    m_titles[m_pRoot->GetObjectId()] = pRootNode ? pRootNode->GetName() : CString();
    Tic(1);
    BuildTitles(m_pRoot, CString(), 1);

    SetProgressDescription(RtfExportText(IDS_RTF_PROGRESS_EXPORTING));
    // The writing pass covers the same branches again, so progress restarts with the same maximum.
    SetCurrentProgressTic(0);
    SetMaxProgressTic(nodes);
    WriteNode(m_pRoot);

    CString rtf;
    m_control.GetRTF(rtf);
    // Written beside the target and moved over it: a failed write keeps the previous file.
    const std::filesystem::path target(m_savePath.GetString());
    std::filesystem::path partial = target;
    // Appends to the file name: "map.rtf" becomes "map.rtf.part" in the same folder, so the later
    // rename stays on one volume.
    partial += ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        // Binary mode keeps the line ends as the control delivered them.
        out.write(rtf.GetString(), rtf.GetLength());
        // Closed explicitly before the test, because buffered data may fail to reach the disk only
        // at this point. The file must also be closed before it can be removed or renamed.
        out.close();
        if (!out) {
            // The overload with an error code does not throw; the export has failed either way, so
            // its result is not looked at.
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
            return false;
        }
    }
    std::error_code error;
    // Replaces an existing target file.
    std::filesystem::rename(partial, target, error);
    // The target could not be replaced, for instance because another program holds it open; the
    // partial file is removed and the failure reported.
    if (error) {
        std::filesystem::remove(partial, error);
        return false;
    }
    return true;
}
