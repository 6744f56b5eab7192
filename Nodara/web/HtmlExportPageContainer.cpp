/*
 * Keeps the layout of one node's export page, a grid of rows and columns with an entry for each
 * object, and turns its cells into HTML. UpdateExportObjects matches the entries to what the owner
 * holds now, and AutoPlaceObjects builds on it to give unplaced objects a row of their own.
 * GetCellHtml then finds the entry at a cell and has GetObjectHtml write the fragment for its
 * class, adding files to the export on the way. Entries hold positions while rows hold spans and
 * alignment, so both are read together. GetRow makes rows on demand, so even a query can extend
 * the grid and mark the layout changed.
 */
#include "web/HtmlExportPageContainer.h"

#include "document/ExportObjectStruct.h"
#include "document/HtmlExportRow.h"
#include "document/IDocumentApp.h"
#include "editing/TEditWnd.h"
#include "res/WebRes.h"
#include "web/HtmlExport.h"
#include "web/ImageExport.h"
#include "web/RTF_HTMLConverter.h"

#include <NdBase/BaseNode.h>
#include <NdBase/BranchRelationObjectRes.h>
#include <NdBase/ButtonObjectRes.h>
#include <NdBase/DisplayableObject.h>
#include <NdBase/FlashObjectRes.h>
#include <NdBase/FloatingImageView.h>
#include <NdBase/ImageObjectRes.h>
#include <NdBase/ImageView.h>
#include <NdBase/InternalTextObjectRes.h>
#include <NdBase/Node.h>
#include <NdBase/NoteTextView.h>
#include <NdBase/RelationLink.h>
#include <NdBase/SoundObjectRes.h>
#include <NdBase/TextDocObjectRes.h>
#include <NdBase/TextNote.h>
#include <NdBase/TextObjectRes.h>
#include <NdBase/VideoObjectRes.h>
#include <Tools/FontInfo.h>
#include <Vault/POM.h>
#include <Vault/Storage.h>

#include <ter32.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

/// The formats tried, in order, for a rich text's picture that has no file.
constexpr const char* kLoosePictureExtensions[] = {".jpg", ".gif", ".bmp", ".png"};

/// Line feeds of map text as line breaks, the rest as text.
CString PageContainerTextLines(const CString& text)
{
    // Escaping comes first, or the break tags put in below would be escaped as well.
    CString html = CHtmlObjectExport::EscapeHtml(text);
    // Pairs go before single line feeds: the other way round, a carriage return would stay behind
    // in front of each break.
    html.Replace("\r\n", "<br>");
    html.Replace("\n", "<br>");
    return html;
}

COLORREF PageContainerColorRef(Gdiplus::ARGB color)
{
    // ARGB keeps red in the higher bits while a COLORREF keeps it in the lowest: 0xFF102030
    // becomes 0x00302010. The alpha is dropped, so callers that care about transparency test it
    // before.
    return RGB((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
}

/// A link that leads nowhere: sounds and text documents are opened through their file.
CHtmlLinkDescriptor PageContainerFileDescriptor(CHtmlExport& htmlExport, CObjectRes* pObject,
                                                const CString& className)
{
    CHtmlLinkDescriptor link;
    link.text = pObject->GetText();
    link.className = className;
    if (htmlExport.IsPreview()) {
        CString message;
        message.LoadString(IDS_WEB_PREVIEW_LINK);
        // The line feed becomes a backslash and an n, since a script string in quotes may not run
        // over a line end.
        message.Replace("\n", "\\n");
        link.kind = "PREVIEW";
        link.href = "alert('" + message + "')";
    } else {
        link.kind = "CFileLink";
        link.target = pObject->GetPath();
        link.bNewWindow = true;
    }
    return link;
}

/// Points the editor's picture at a file of the site.
void PageContainerPointPicture(HWND hEditor, int nPicture, const CString& exported)
{
    char path[MAX_PATH] = {};
    // The buffer starts zeroed and its last byte is never written, so the path is always
    // terminated; a longer one is cut to MAX_PATH - 1 characters.
    std::strncpy(path, exported.GetString(), MAX_PATH - 1);
    // The third argument gives the direction: 0 hands the name to the editor, while
    // PageContainerRichTextBody passes 1 to read it back.
    Ordinal144(hEditor, nPicture, 0, path);
}

/// Saves an editor's picture that has no file of its own into the temporary folder, in the
/// first format the editor can write; the file's path, empty when none could be written.
CString PageContainerSaveLoosePicture(HWND hEditor, int nPicture)
{
    const CString folder = CImageExport::TempFolder();
    std::error_code ignored;
    // An error is not reported here: if the folder cannot be made, the writes below fail and the
    // caller gets the empty path.
    std::filesystem::create_directories(folder.GetString(), ignored);
    // Every picture gets a name of its own: the site copies them only at the end of the run.
    static DWORD s_nLastTick = 0;
    // Two pictures saved within one tick must not share a name: with a last tick of 5000 and a
    // clock still at 5000, this one starts at 5001.
    DWORD nTick = std::max<DWORD>(::GetTickCount(), s_nLastTick + 1);
    CString base;
    for (;; ++nTick) {
        // Folder and name are joined as they are, so the folder has to bring its own trailing
        // separator.
        base.Format("%simg_%lu", folder.GetString(), static_cast<unsigned long>(nTick));
        bool bTaken = false;
        // All the extensions are checked, because it is not known yet which format the editor will
        // manage to write.
        for (const char* pszExtension : kLoosePictureExtensions)
            bTaken = bTaken || std::filesystem::exists((base + pszExtension).GetString());
        if (!bTaken)
            break;
    }
    // The number that was really used is kept, not the clock's, as the loop may have moved past
    // taken names.
    s_nLastTick = nTick;
    for (const char* pszExtension : kLoosePictureExtensions)
        if (Ordinal146(hEditor, nPicture, base + pszExtension))
            return base + pszExtension;
    return CString();
}

/// The body of the page the rich-text control makes of the object's native block, its pictures
/// added to the site; empty when the control cannot make one or the page has no body.
CString PageContainerRichTextBody(CHtmlExport& htmlExport, CInternalTextObjectRes& text,
                                  const BYTE* pBlock)
{
    // The editor belongs to the application, not to this page: each call loads a new block into it
    // and must leave its settings as they were.
    CTEditWnd* pEditor = GetDocumentApp().GetHiddenTextEditor();
    HWND hEditor = pEditor ? pEditor->GetSafeHwnd() : nullptr;
    const int nSize = text.GetInternalTextTERSize();
    // An empty result is no error for the callers: GetObjectHtml then adds nothing, and
    // GetCellHtml falls back to the object's name.
    if (!hEditor || !pBlock || nSize <= 0)
        return CString();
    // The control takes the block as a global memory handle, so the object's own bytes are copied
    // and stay untouched. The handle is freed here whether or not loading succeeds.
    HGLOBAL hBlock = ::GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(nSize));
    if (!hBlock)
        return CString();
    if (void* pTarget = ::GlobalLock(hBlock)) {
        std::memcpy(pTarget, pBlock, static_cast<size_t>(nSize));
        ::GlobalUnlock(hBlock);
    }
    const bool bLoaded = Ordinal31(hEditor, hBlock, nSize, FALSE, FALSE) != FALSE;
    ::GlobalFree(hBlock);
    if (!bLoaded)
        return CString();

    // Adds a picture to the site's picture folder and returns the name the page has to use for it.
    const auto addPicture = [&htmlExport](const CString& path) {
        return htmlExport.AddExportFile(CHtmlExport::kPictureFolder, path, false, -1, -1, false,
                                        true, false);
    };
    // The count is taken after loading, so it covers this block's pictures; the ids from 0 up to
    // it are walked in the second loop.
    const LONG nPictures = Ordinal497(hEditor, TER_INFO_PICTURES);
    // One flag for each picture tells the second loop which ones the first has already given a
    // site file. A negative count is taken as zero, since it would otherwise become a huge size.
    std::vector<bool> pointed(static_cast<size_t>(std::max<LONG>(nPictures, 0)));
    for (int i = 0; i < text.GetImageFileCount(); ++i) {
        int nId = 0;
        CString path;
        CString hyperlink;
        // A file that has gone is saved from the note's own copy below.
        if (!text.GetImageFile(i, nId, path, hyperlink) || path.IsEmpty()
            || !std::filesystem::exists(path.GetString()))
            continue;
        PageContainerPointPicture(hEditor, nId, addPicture(path));
        // The id comes from the object's list and not from the editor, so it is checked before it
        // is used as an index.
        if (nId >= 0 && nId < nPictures)
            pointed[static_cast<size_t>(nId)] = true;
        LONG nLine = 0;
        int nColumn = 0;
        // The editor sets links on a selection, so the picture's position is looked up and the one
        // character it occupies is selected first.
        if (!hyperlink.IsEmpty() && Ordinal378(hEditor, nId, &nLine, &nColumn)) {
            Ordinal16(hEditor, nLine, nColumn, nLine, nColumn + 1, FALSE);
            Ordinal523(hEditor, hyperlink, FALSE);
        }
    }
    for (int i = 0; i < nPictures; ++i) {
        char path[MAX_PATH] = {};
        if (pointed[static_cast<size_t>(i)])
            continue;
        // A picture inserted from a file that the object does not list keeps its file.
        if (Ordinal144(hEditor, i, 1, path) && *path && std::filesystem::exists(path)) {
            PageContainerPointPicture(hEditor, i, addPicture(path));
            continue;
        }
        // Last resort: the picture exists only inside the block, so it is written to a temporary
        // file that can then be added like the others. If that fails, the picture is left as it
        // is.
        const CString saved = PageContainerSaveLoosePicture(hEditor, i);
        if (!saved.IsEmpty())
            PageContainerPointPicture(hEditor, i, addPicture(saved));
    }

    CString page;
    // The output format is a setting of the shared editor: it is switched to HTML just for reading
    // the text and put back to native below, before any return.
    Ordinal48(hEditor, TER_FORMAT_HTML);
    LONG nLength = 0;
    if (HGLOBAL hHtml = Ordinal30(hEditor, &nLength)) {
        if (const auto* p = static_cast<const char*>(::GlobalLock(hHtml))) {
            // The length reported by the control is used instead of a search for a terminator; a
            // negative one counts as zero.
            page = CString(p, static_cast<int>(std::max<LONG>(nLength, 0)));
            ::GlobalUnlock(hHtml);
        }
        ::GlobalFree(hHtml);
    }
    Ordinal48(hEditor, TER_FORMAT_NATIVE);
    // The control's body tag carries its style: the body starts after the tag's end.
    CString lower = page;
    // Only the search runs on the lower-case copy. Its offsets fit the original page, from which
    // the body is cut with its case kept.
    lower.MakeLower();
    const int nOpen = lower.Find("<body");
    const int nStart = nOpen < 0 ? -1 : lower.Find('>', nOpen);
    const int nEnd = nStart < 0 ? -1 : lower.Find("</body>", nStart);
    if (nEnd < 0)
        return CString();
    // Both tags are left out. If the opening tag ends at offset 7 and the closing tag starts at
    // 10, two characters are taken from offset 8.
    return page.Mid(nStart + 1, nEnd - nStart - 1);
}

} // namespace

CHtmlExportPageContainer::CHtmlExportPageContainer() = default;

// Raises both change marks together. The setters call it only after they have found a real
// difference, so setting the same value again leaves the layout unchanged.
void CHtmlExportPageContainer::MarkChanged()
{
    SetContainerDirty(true);
    SetDirty();
}

// Appends one row and reports nothing: without a POM, or when the row cannot be created, the list
// simply stays as long as it was. GetRow relies on that to notice a failure.
void CHtmlExportPageContainer::AddRow()
{
    if (!GetPOM())
        return;
    auto* pRow = GetPOM()->CreateTypedObject<CHtmlExportRow>("CHtmlExportRow", ID_NULL_OBJECT);
    if (!pRow)
        return;
    MarkChanged();
    m_rows.push_back(pRow);
}

// Returns the row at an index and creates every missing row up to it: asking for index 3 in an
// empty layout makes four rows and marks the layout changed. The result is null outside 0 to
// MAX_ROWS - 1 or when a row cannot be made, so callers have to test it.
CHtmlExportRow* CHtmlExportPageContainer::GetRow(int nIndex)
{
    if (nIndex < 0 || nIndex >= MAX_ROWS)
        return nullptr;
    while (static_cast<int>(m_rows.size()) <= nIndex) {
        const size_t nBefore = m_rows.size();
        AddRow();
        // No growth means AddRow failed; without this test the loop would never end.
        if (m_rows.size() == nBefore)
            return nullptr;
    }
    return *std::next(m_rows.begin(), nIndex);
}

// Takes the row out of the list before deleting it, so the list never holds a deleted row. Entries
// placed in that row keep their positions.
void CHtmlExportPageContainer::RemoveLastRow()
{
    if (m_rows.empty())
        return;
    MarkChanged();
    CHtmlExportRow* pRow = m_rows.back();
    m_rows.pop_back();
    if (pRow)
        pRow->Delete();
}

// Gives the index of the first row below everything placed, which is where AutoPlaceObjects puts
// the next object. Entries that are not included or not placed do not count.
int CHtmlExportPageContainer::GetUsedRowCount()
{
    int nUsed = 0;
    for (CExportObjectStruct* pEntry : m_entries) {
        if (!pEntry->m_bIncluded || pEntry->m_nXPos < 0 || pEntry->m_nYPos < 0)
            continue;
        int nSpan = 1;
        // The cell's bottom is a number of rows, not a coordinate: an entry in row 2 with a bottom
        // of 2 fills rows 2 and 3, so the result is at least 4.
        if (CHtmlExportRow* pRow = GetRow(pEntry->m_nYPos);
            pRow && pEntry->m_nXPos < CHtmlExportRow::CELLS)
            nSpan = pRow->m_cells[pEntry->m_nXPos].bottom;
        nUsed = std::max(nUsed, pEntry->m_nYPos + nSpan);
    }
    return nUsed;
}

void CHtmlExportPageContainer::SetCellGap(int nGap)
{
    if (nGap == m_nCellGap)
        return;
    m_nCellGap = nGap;
    MarkChanged();
}

// A bound is the right edge of a column as a fraction of the content width. Bounds must rise from
// left to right, because GetColumnWidth takes the difference of two neighbours.
void CHtmlExportPageContainer::SetColumnBound(int nColumn, float bound)
{
    if (nColumn < 0 || nColumn >= COLUMNS || m_columnBounds[nColumn] == bound)
        return;
    m_columnBounds[nColumn] = bound;
    MarkChanged();
}

float CHtmlExportPageContainer::GetColumnBound(int nColumn) const
{
    return nColumn >= 0 && nColumn < COLUMNS ? m_columnBounds[nColumn] : 0.0f;
}

int CHtmlExportPageContainer::GetColumnWidth(int nContentWidth, int nColumn) const
{
    if (nColumn < 0 || nColumn >= COLUMNS)
        return 0;
    // The single-precision bounds, subtracted at full precision: 600 pixels split by the
    // default bounds give 120, 120, 120, 119, 119.
    const double fraction = nColumn == 0 ? static_cast<double>(m_columnBounds[0])
                                         : static_cast<double>(m_columnBounds[nColumn])
                                               - static_cast<double>(m_columnBounds[nColumn - 1]);
    // The cast drops the fraction of a pixel, so the columns can add up to slightly less than the
    // content width.
    return static_cast<int>(fraction * nContentWidth);
}

// Adds up the columns a cell spans and the gaps between them. The cell's left is its first column
// and its right the number of columns, not an edge. The result is 0 when there is no such cell.
int CHtmlExportPageContainer::GetCellWidth(int nColumn, int nRow, int nContentWidth)
{
    CHtmlExportRow* pRow = GetRow(nRow);
    if (!pRow || nColumn < 0 || nColumn >= CHtmlExportRow::CELLS)
        return 0;
    const RECT& cell = pRow->m_cells[nColumn];
    // A cell without a span of at least one column and one row has no width of its own.
    if (cell.right < 1 || cell.bottom < 1)
        return 0;
    int nWidth = 0;
    // A span that reaches past the last column is cut there. With a gap of 10, two columns of 120
    // pixels add up to 260 here.
    for (int n = cell.left; n < cell.left + cell.right && n < COLUMNS; ++n)
        nWidth += GetColumnWidth(nContentWidth, n) + m_nCellGap;
    // There is one gap fewer than columns, so the last is taken off again: 260 becomes 250.
    return nWidth - m_nCellGap;
}

// Returns the one column that all placed, included entries stand in. The result is -1 when they
// differ, when one spans several columns, or when nothing is placed.
int CHtmlExportPageContainer::GetCommonColumn()
{
    int nCommon = -1;
    bool bFirst = true;
    for (CExportObjectStruct* pEntry : m_entries) {
        // An included entry that has not been placed yet has no cell.
        if (!pEntry->m_bIncluded || pEntry->m_nXPos < 0 || pEntry->m_nYPos < 0)
            continue;
        CHtmlExportRow* pRow = GetRow(pEntry->m_nYPos);
        if (pRow && pEntry->m_nXPos < CHtmlExportRow::CELLS
            && pRow->m_cells[pEntry->m_nXPos].right > 1)
            return -1;
        if (bFirst) {
            nCommon = pEntry->m_nXPos;
            bFirst = false;
        } else if (nCommon != pEntry->m_nXPos) {
            return -1;
        }
    }
    return nCommon;
}

// Asks the object itself whether it wants to be exported. Kinds that are not listed here are never
// included, so a new kind of object has to be added here as well as in GetObjectHtml.
bool CHtmlExportPageContainer::IsObjectIncluded(CDisplayableObject* pObject)
{
    if (!pObject)
        return false;
    if (dynamic_cast<CImageObjectRes*>(pObject) || dynamic_cast<CTextObjectRes*>(pObject)
        || dynamic_cast<CButtonObjectRes*>(pObject) || dynamic_cast<CVideoObjectRes*>(pObject)
        || dynamic_cast<CFlashObjectRes*>(pObject) || dynamic_cast<CSoundObjectRes*>(pObject)
        || dynamic_cast<CBranchRelationObjectRes*>(pObject)
        || dynamic_cast<CTextDocObjectRes*>(pObject)
        || dynamic_cast<CInternalTextObjectRes*>(pObject))
        return static_cast<CObjectRes*>(pObject)->IncludeInExport();
    // A text note is not asked for a setting: it is included whenever the node has one.
    if (dynamic_cast<CTextNote*>(pObject))
        return true;
    if (auto* pView = dynamic_cast<CImageView*>(pObject))
        return pView->IncludeInExport();
    if (auto* pNote = dynamic_cast<CNoteTextView*>(pObject))
        return pNote->IncludeInExport();
    return false;
}

// Tells whether a branch relation leads out of its owner's tree, by comparing the root nodes of
// target and owner. Such relations get no entry in the layout.
bool CHtmlExportPageContainer::IsExternalBranchRelation(CDisplayableObject* pObject)
{
    auto* pRelation = dynamic_cast<CObjectRes*>(pObject);
    // The type name is compared, so only objects that report exactly this type go on.
    if (!pRelation || CString(pRelation->GetType()) != "CBranchRelationObjectRes")
        return false;
    auto* pLink = dynamic_cast<CRelationLink*>(pRelation->GetObjectLink());
    if (!pLink)
        return false;
    CBaseNode* pTarget = pLink->GetLinkTarget();
    // A link without a target counts as external and is kept out, whereas a relation without a
    // link, above, does not.
    if (!pTarget)
        return true;
    auto* pOwner = dynamic_cast<CBaseNode*>(pRelation->GetOwner());
    return !pOwner || pTarget->GetRootNode() != pOwner->GetRootNode();
}

CExportObjectStruct* CHtmlExportPageContainer::FindExportObject(CDisplayableObject* pObject)
{
    for (CExportObjectStruct* pEntry : m_entries)
        if (pEntry->GetObject() == pObject)
            return pEntry;
    return nullptr;
}

// Makes sure an object has exactly one entry. A known object gets its inclusion refreshed and its
// stale mark cleared, while its position stays; a new one gets an entry at the end of the list.
void CHtmlExportPageContainer::AddExportObject(CDisplayableObject* pObject)
{
    // Leaving here also leaves the stale mark on an existing entry, so a relation that has become
    // external loses its entry at the end of UpdateExportObjects.
    if (!pObject || IsExternalBranchRelation(pObject))
        return;
    if (CExportObjectStruct* pEntry = FindExportObject(pObject)) {
        pEntry->m_bIncluded = IsObjectIncluded(pObject);
        pEntry->m_nTransient = 0;
        return;
    }
    if (!GetPOM())
        return;
    auto* pEntry =
        GetPOM()->CreateTypedObject<CExportObjectStruct>("CExportObjectStruct", ID_NULL_OBJECT);
    if (!pEntry)
        return;
    MarkChanged();
    pEntry->m_pObject = pObject;
    pEntry->m_objectRef = pObject->GetObjectId();
    pEntry->m_bIncluded = IsObjectIncluded(pObject);
    m_entries.push_back(pEntry);
}

// Brings the entries in line with the owner by mark and sweep: all are marked stale,
// AddExportObject clears the mark for each object still there, and what remains marked is deleted.
// Entry pointers kept from before the call may therefore be invalid.
void CHtmlExportPageContainer::UpdateExportObjects()
{
    for (CExportObjectStruct* pEntry : m_entries)
        pEntry->m_nTransient = 1;
    if (auto* pNode = dynamic_cast<CBaseNode*>(GetOwner())) {
        for (CObjectRes* pObject : pNode->GetResourceList())
            AddExportObject(pObject);
        for (CDisplayableObject* pObject : pNode->GetExternalObjectList())
            AddExportObject(pObject);
    }
    // The text note and the image view are fetched from the node one by one; either may be null,
    // which AddExportObject ignores.
    if (auto* pNode = dynamic_cast<CNode*>(GetOwner())) {
        AddExportObject(pNode->GetTextNote());
        AddExportObject(dynamic_cast<CDisplayableObject*>(pNode->GetObjectA("CImageView")));
    }
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (!(*it)->m_nTransient) {
            ++it;
            continue;
        }
        MarkChanged();
        CExportObjectStruct* pStale = *it;
        it = m_entries.erase(it);
        // The entry is only this layout's: nothing else refers to it.
        pStale->Delete();
    }
}

// Decides for each entry whether it is shown and where. An object is placed automatically when its
// kind and its own setting allow it, it was not positioned by hand and it has no cell yet. Objects
// that already have a cell keep it as long as they are allowed or were positioned by hand.
void CHtmlExportPageContainer::AutoPlaceObjects(CHtmlExport* pExport, int nPlacement)
{
    UpdateExportObjects();
    for (CExportObjectStruct* pEntry : m_entries) {
        CDisplayableObject* pObject = pEntry->GetObject();
        const bool bKind = pExport ? pExport->IsObjectKindIncluded(pObject) : true;
        const bool bOwn = IsObjectIncluded(pObject);
        const bool bManual = pEntry->m_bManuallyPositioned != 0;
        // One missing coordinate is enough to count as unplaced.
        const bool bUnplaced = pEntry->m_nXPos == -1 || pEntry->m_nYPos == -1;
        MarkChanged();
        if (!bManual && bKind && bOwn && bUnplaced) {
            // The count is taken anew for each object, so one placed a moment ago pushes the next
            // into the row below it.
            const int nRow = GetUsedRowCount();
            CHtmlExportRow* pRow = GetRow(nRow);
            if (!pRow) {
                // The grid is full: the object waits, unplaced, for a free row.
                pEntry->m_bIncluded = false;
                continue;
            }
            // Placement 1 uses the first column, 2 the middle one and any other value the fifth.
            const int nColumn = nPlacement == 1 ? 0 : nPlacement == 2 ? 2 : 4;
            pEntry->m_nYPos = nRow;
            pEntry->m_nXPos = nColumn;
            // Every cell of the row is set back to one column and one row, so no earlier span
            // reaches into or over the new object.
            for (int i = 0; i < CHtmlExportRow::CELLS; ++i)
                pRow->SetCellRect(i, i, nRow, 1, 1);
            pRow->SetCellPlacement(nColumn, nPlacement, 32);
            pEntry->m_bIncluded = true;
        } else if (!bKind && bUnplaced) {
            pEntry->m_bIncluded = false;
            pEntry->m_bManuallyPositioned = 0;
        } else if ((bKind && bOwn) || bManual) {
            // An object positioned by hand stays even if its kind is switched off, but without a
            // cell it cannot be shown.
            pEntry->m_bIncluded = !bUnplaced;
        } else {
            // The object is no longer wanted: it gives up its cell and will be placed afresh if it
            // is allowed again.
            pEntry->m_nXPos = -1;
            pEntry->m_nYPos = -1;
            pEntry->m_bIncluded = false;
        }
    }
}

// Sets the inclusion of all objects of one type and returns whether an entry changed. The refresh
// at the start resets each entry to the object's own setting, so the comparison in the loop is
// made against that and not against the result of an earlier call.
bool CHtmlExportPageContainer::SetKindIncluded(const CString& typeName, bool bInclude)
{
    UpdateExportObjects();
    bool bChanged = false;
    for (CExportObjectStruct* pEntry : m_entries) {
        CDisplayableObject* pObject = pEntry->GetObject();
        if (!pObject || typeName != pObject->GetType() || pEntry->m_bIncluded == bInclude)
            continue;
        MarkChanged();
        pEntry->m_bIncluded = bInclude;
        // The position is cleared in both directions: an excluded object frees its cell, and an
        // included one waits for AutoPlaceObjects to find it a new one.
        pEntry->m_nXPos = -1;
        pEntry->m_nYPos = -1;
        bChanged = true;
    }
    return bChanged;
}

bool CHtmlExportPageContainer::ExcludeObjectsOfType(const CString& typeName)
{
    return SetKindIncluded(typeName, false);
}

bool CHtmlExportPageContainer::IncludeObjectsOfType(const CString& typeName)
{
    return SetKindIncluded(typeName, true);
}

// Returns the first entry whose position is exactly this cell; cells merely covered by an object's
// span do not find it. A relation to a node that is not exported is passed over.
CExportObjectStruct* CHtmlExportPageContainer::FindObjectAt(int nColumn, int nRow)
{
    for (CExportObjectStruct* pEntry : m_entries) {
        if (pEntry->m_nXPos != nColumn || pEntry->m_nYPos != nRow)
            continue;
        auto* pRelation = dynamic_cast<CBranchRelationObjectRes*>(pEntry->GetObject());
        auto* pLink =
            pRelation ? dynamic_cast<CRelationLink*>(pRelation->GetObjectLink()) : nullptr;
        if (pLink) {
            bool bShown = true;
            // The whole chain of parents is checked: a target inside a branch that is left out has
            // no page, even if the target itself is included.
            for (CBaseNode* pNode = pLink->GetLinkTarget(); pNode && bShown;
                 pNode = pNode->GetParentNode())
                bShown = pNode->IncludeInExport();
            if (!bShown)
                continue;
        }
        return pEntry;
    }
    return nullptr;
}

// Gives the contents of a cell, never an empty string: a non-breaking space stands in an empty
// cell, and an object that yields no HTML is shown by its name.
CString CHtmlExportPageContainer::GetCellHtml(CHtmlExport* pExport, int nColumn, int nRow,
                                              int nWidth)
{
    CExportObjectStruct* pEntry = FindObjectAt(nColumn, nRow);
    if (!pEntry || !pExport)
        return "&nbsp;";
    CString html = GetObjectHtml(*pExport, *pEntry, nColumn, nRow, nWidth);
    if (html.IsEmpty()) {
        html = pEntry->GetEvaluatedName();
        // The spaces were taken out above, so a name of blanks only also ends as the non-breaking
        // space.
        html.Remove(' ');
        html = html.IsEmpty() ? CString("&nbsp;") : EscapeHtml(html);
    }
    return "\n" + html + "\n";
}

// Tests the object against each known class in turn and appends the matching fragment. An object
// of no known class yields an empty string, for which GetCellHtml shows the name.
CString CHtmlExportPageContainer::GetObjectHtml(CHtmlExport& htmlExport, CExportObjectStruct& entry,
                                                int nColumn, int nRow, int nWidth)
{
    CDisplayableObject* pObject = entry.GetObject();
    CString html;
    CString width;
    width.Format("%d", nWidth);
    if (auto* pPicture = dynamic_cast<CImageObjectRes*>(pObject)) {
        const CHtmlLinkDescriptor link =
            GetLinkDescriptor(htmlExport, pPicture->GetObjectLink(), CString());
        html += GetImageHtml(pPicture->GetPath(), pPicture->GetText(), link, htmlExport, nWidth);
    }
    if (auto* pText = dynamic_cast<CTextObjectRes*>(pObject)) {
        CHtmlLinkDescriptor link =
            GetLinkDescriptor(htmlExport, pText->GetObjectLink(), pText->GetEvaluatedName());
        link.className = m_linkClassName;
        html += GetAnchorHtml(link, htmlExport);
    }
    if (auto* pButton = dynamic_cast<CButtonObjectRes*>(pObject)) {
        const CHtmlLinkDescriptor link =
            GetLinkDescriptor(htmlExport, pButton->GetObjectLink(), pButton->GetEvaluatedName());
        html += GetButtonHtml(htmlExport.GetDefaultButtonPath(), link, htmlExport, nWidth);
    }
    if (auto* pVideo = dynamic_cast<CVideoObjectRes*>(pObject))
        html += GetVideoHtml(pVideo, htmlExport, nWidth);
    if (auto* pFlash = dynamic_cast<CFlashObjectRes*>(pObject))
        html += GetFlashHtml(pFlash->GetPath(), htmlExport, nWidth);
    if (auto* pSound = dynamic_cast<CSoundObjectRes*>(pObject)) {
        const CHtmlLinkDescriptor link =
            PageContainerFileDescriptor(htmlExport, pSound, m_linkClassName);
        // Whether a sound is shown as a text link or as a button is a setting of the export; the
        // link is the same for both.
        html += htmlExport.m_bPlaceSoundOnText
                    ? GetAnchorHtml(link, htmlExport)
                    : GetButtonHtml(htmlExport.GetDefaultButtonPath(), link, htmlExport, nWidth);
    }
    if (auto* pDocument = dynamic_cast<CTextDocObjectRes*>(pObject)) {
        const CHtmlLinkDescriptor link =
            PageContainerFileDescriptor(htmlExport, pDocument, m_linkClassName);
        html += htmlExport.m_bPlaceTextDocOnText
                    ? GetAnchorHtml(link, htmlExport)
                    : GetButtonHtml(htmlExport.GetDefaultButtonPath(), link, htmlExport, nWidth);
    }
    if (auto* pRelation = dynamic_cast<CBranchRelationObjectRes*>(pObject)) {
        CHtmlLinkDescriptor link =
            GetLinkDescriptor(htmlExport, pRelation->GetObjectLink(), pRelation->GetText());
        if (htmlExport.m_bPlaceBranchOnText) {
            link.className = m_linkClassName;
            html += GetAnchorHtml(link, htmlExport);
        } else {
            html += GetButtonHtml(htmlExport.GetDefaultButtonPath(), link, htmlExport, nWidth);
        }
    }
    if (auto* pComment = dynamic_cast<CTextNote*>(pObject)) {
        CString fragment = "<Table width=\"<--WIDTH-->\"><tr><td <-AH-> <-AV-> >\n"
                           + PageContainerTextLines(pComment->GetText()) + "</td></tr></table>\n";
        // Alignment belongs to the cell and not to the note, so it is read from the row; without a
        // row the placeholders are just removed.
        CHtmlExportRow* pRow = GetRow(nRow);
        fragment.Replace("<--WIDTH-->", width);
        fragment.Replace("<-AH->", pRow ? pRow->GetHorzAlignAttribute(nColumn) : CString());
        fragment.Replace("<-AV->", pRow ? pRow->GetVertAlignAttribute(nColumn) : CString());
        html += fragment;
    }
    if (auto* pView = dynamic_cast<CImageView*>(pObject))
        html += GetImageHtml(pView->GetPath(), pView->GetName(), CHtmlLinkDescriptor(), htmlExport,
                             nWidth);
    if (auto* pNote = dynamic_cast<CNoteTextView*>(pObject)) {
        CString fragment = "<Table <--BORDER--> style=\"<--STYLE-->\" width=\"<--WIDTH-->\"><tr>"
                           "<td align=\"<--ALIGN-->\" >\n"
                           + PageContainerTextLines(pNote->GetText()) + "</td></tr></table>\n";
        CFontInfo* pFont = pNote->GetFontInfo();
        const Gdiplus::Color* pTextColor = pNote->GetTextColor();
        // Without a font the style is plain, and without a colour the text is opaque black.
        CString style = GetTextStyleCss(pFont ? static_cast<DWORD>(pFont->GetFontStyle()) : 0,
                                        pTextColor ? pTextColor->GetValue() : 0xFF000000);
        if (pFont) {
            CString size;
            size.Format("%d", pFont->GetFontHeight());
            style += " font-family: " + EscapeHtml(pFont->GetFontName()) + "; ";
            style += " font-size: " + size + "pt; ";
        }
        if (pNote->GetBorderWidth() > 0) {
            CString border;
            border.Format(" border: %dpx solid %s; ", pNote->GetBorderWidth(),
                          ColorToHtml(PageContainerColorRef(pNote->GetBorderColor())).GetString());
            style += border;
        }
        const Gdiplus::Color* pBack = pNote->GetBGColor();
        // A fully transparent background gets no attribute at all, as the conversion to a colour
        // would lose the alpha and paint it solid.
        const CString background =
            pBack && pBack->GetAlpha() != 0
                ? "bgcolor=\"" + ColorToHtml(PageContainerColorRef(pBack->GetValue())) + "\" "
                : CString();
        const int nAlign = pNote->GetStringAlignment();
        // This placeholder takes the background attribute; the border itself has already gone into
        // the style.
        fragment.Replace("<--BORDER-->", background);
        fragment.Replace("<--STYLE-->", style);
        fragment.Replace("<--WIDTH-->", width);
        fragment.Replace("<--ALIGN-->", nAlign == 1 ? "center" : nAlign == 2 ? "right" : "left");
        html += fragment;
    }
    if (auto* pRichText = dynamic_cast<CInternalTextObjectRes*>(pObject)) {
        CString body;
        // Stored RTF goes through the converter. Only without it is the native block given to the
        // hidden editor, which also adds the pictures to the site.
        if (const char* pszRtf = pRichText->GetInternalRTFLegacyText()) {
            CRTF_HTMLConverter converter(0);
            converter.SetTitle("Tarnvale Nodara");
            ConvertRtfText(pszRtf, converter);
            GetConvertedHtml(body, converter);
        } else if (const BYTE* pBlock = pRichText->GetInternalTextTER()) {
            body = PageContainerRichTextBody(htmlExport, *pRichText, pBlock);
        }
        if (!body.IsEmpty())
            html += "<Table align=\"left\" width=\"" + width + "\"><tr><td>\n" + body
                    + "</td></tr></table>\n";
    }
    return html;
}

// Fills in the name and tip of each entry from the export's current settings. The tip starts empty
// for each entry, so none carries over from the one before.
void CHtmlExportPageContainer::UpdateObjectNames(CHtmlExport* pExport)
{
    if (!pExport)
        return;
    for (CExportObjectStruct* pEntry : m_entries) {
        CString tip;
        pEntry->m_strName = GetObjectName(pEntry->GetObject(), *pExport, tip);
        pEntry->m_strTip = tip;
    }
}

void CHtmlExportPageContainer::DeleteAllChildren()
{
    // Rows and entries are no children the table knows of: a clearing table deletes them
    // itself, perhaps already.
    if (CPOM* pPOM = GetPOM(); pPOM && pPOM->IsClearing()) {
        m_rows.clear();
        m_entries.clear();
        CContainer::DeleteAllChildren();
        return;
    }
    // Outside a clearing table the layout deletes its rows and entries itself. The lists are
    // emptied before the base class runs, so no deleted pointer is left in them.
    for (CHtmlExportRow* pRow : m_rows)
        if (pRow)
            pRow->Delete();
    m_rows.clear();
    for (CExportObjectStruct* pEntry : m_entries)
        if (pEntry)
            pEntry->Delete();
    m_entries.clear();
    CContainer::DeleteAllChildren();
}

// Stores the settings and both lists ahead of the base class's data. Load uses the same keys, so a
// key changed in one has to be changed in the other.
bool CHtmlExportPageContainer::Save(CStorage* pStorage, bool bDeep)
{
    pStorage->Save("CellGap", static_cast<LONG>(m_nCellGap));
    for (int i = 0; i < COLUMNS; ++i) {
        CString key;
        // Keys count from 1 while the array counts from 0. The stored value is the column's right
        // bound, not its width.
        key.Format("ColumnWidth%d", i + 1);
        pStorage->Save(key, m_columnBounds[i]);
    }
    m_entries.Save(pStorage, "ExportObjectList", true);
    m_rows.Save(pStorage, "ExportRowList", true);
    pStorage->Save("ExportModuleGUID", m_exportModuleId);
    return CContainer::Save(pStorage, bDeep);
}

// Reads back what Save wrote. A setting that is absent or cannot be read keeps its present value,
// so storage without these keys still gives a usable layout.
bool CHtmlExportPageContainer::Load(CStorage* pStorage)
{
    // The gap is read into a LONG of its own, the type it was saved as, and taken over only when
    // reading succeeds.
    LONG nGap = m_nCellGap;
    if (pStorage->HasProperty("CellGap") && pStorage->Load("CellGap", nGap))
        m_nCellGap = nGap;
    for (int i = 0; i < COLUMNS; ++i) {
        CString key;
        key.Format("ColumnWidth%d", i + 1);
        float bound = m_columnBounds[i];
        if (pStorage->HasProperty(key) && pStorage->Load(key, bound))
            m_columnBounds[i] = bound;
    }
    m_entries.Load(pStorage, "ExportObjectList");
    m_rows.Load(pStorage, "ExportRowList");
    GUID id = m_exportModuleId;
    if (pStorage->HasProperty("ExportModuleGUID") && pStorage->Load("ExportModuleGUID", id))
        m_exportModuleId = id;
    return CContainer::Load(pStorage);
}
