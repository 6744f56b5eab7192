#pragma once

#include "exchange/ImportBase.h"
#include "exchange/Word.h"

#include <afxstr.h>

#include <map>
#include <vector>

class CSummaryInfo;
class CTEditWnd;

namespace Word {
struct _Document;
struct Comments;
struct InlineShape;
struct InlineShapes;
struct Paragraph;
struct Range;
struct ShapeRange;
struct Style;
struct Table;
struct Window;
} // namespace Word

/// Reads a word-processor document into a new map: headings become the branch tree, the text
/// between them the notes of the branch above, and what the Word export marked with bookmarks
/// (pictures, floating pictures and comments, attached objects, cross-references) comes back
/// in its place. It works on a temporary copy opened read-only and deletes from the open copy
/// what it has consumed, which is what moves its walk on.
class CWordImport : public CImportBase, public CWord
{
public:
    explicit CWordImport(CMindMapDoc* pDocument);
    ~CWordImport() override;

    /// The import into a new map: asks for the source and the destination (when `pszSource` is
    /// null), prepares the folders and the temporary copy, runs the job and saves the map in
    /// the import folder. False when nothing was imported and the map should be closed again.
    static bool ImportIntoMap(CMindMapDoc* pDocument, const char* pszSource,
                              const char* pszDestination);

    /// A free name in the temporary folder for the copy of `source`: never the source itself,
    /// nor a file that is there already.
    static CString TemporaryCopyPath(const CString& temporaryFolder, const CString& source);

    /// 0 when the map was filled, -1 otherwise.
    int Execute() override;
    virtual bool Import();

    // The walk over the document.
    void CollectStyleNames(Word::_Document* pDocument);
    /// 0 for the Title style, 1 to 9 for the headings, -1 for any other or a null style.
    int GetHeadingLevel(Word::Style* pStyle);
    bool HasContent(Word::Range* pRange);
    bool CollectCrossReferences(Word::Range* pRange, CNode* pNode);
    bool RegisterBookmark(const CString& name, CNode* pNode);
    void ImportSummary(Word::_Document* pDocument, CSummaryInfo* pSummary);
    /// Deletes the embedded objects other than equations; the warning text that lists them.
    CString RemoveEmbeddedObjects(Word::InlineShapes* pShapes);
    void ImportNextParagraph(CNode* pNode, int level, Word::Paragraph* pParagraph);

    // Marked and embedded content.
    bool ImportMarkedPictures(const CString& name, Word::InlineShapes* pShapes, CNode* pNode);
    bool ImportLoosePictures(Word::InlineShapes* pShapes, CNode* pNode);
    bool ImportLooseShapes(Word::ShapeRange* pShapes, CNode* pNode);
    void PlaceLoosePicture(CNode* pNode, const CString& file, float width, float height);
    bool ImportComments(Word::Comments* pComments, CNode* pNode);
    bool ImportFloatingComment(const CString& name, Word::Range* pRange, CNode* pNode);
    bool ImportAttachedLinks(const CString& name, Word::Range* pRange, CNode* pNode);
    bool RemoveTextNotToImport(const CString& name, Word::Range* pRange);
    void AddPictureObject(CNode* pNode, const CString& path, const CString& name,
                          const CString& link);
    bool SaveClipboardPicture(const CString& path);

    // Body text.
    bool AppendBodyToNote(Word::Paragraph* pParagraph, CNode* pNode);
    /// Gives the tables nested in the editor table `id` the identifiers of the word processor's
    /// nested tables, row by row and cell by cell; false when the editor holds no such table.
    bool TransferNestedTables(Word::Table* pTable, CTEditWnd* pEditor, int id);

    /// A bookmark name as the export wrote it read back: "__" stands for "_-".
    static CString DecodeBookmarkName(const CString& name);
    /// The numbers after `prefix` at the start of a decoded name, as many as there are (at most
    /// four); the others stay as they were.
    static int ReadBookmarkNumbers(const CString& decoded, const char* prefix, int numbers[4]);
    /// The name of a note made from a paragraph's text.
    static CString NoteName(const CString& text);
    /// A heading's text as a branch's: breaks, cell and picture marks made blanks, trimmed.
    static CString CleanText(const CString& text);
    /// Whether an address names a web resource by its scheme (http:, https:, ftp: …).
    static bool HasWebScheme(const CString& address);

    CString m_sourcePath;
    /// The file name of the user's document when the source is a copy of it; empty: the
    /// source's own. The top branch is named after it.
    CString m_documentName;
    CString m_outputFolder;
    int m_nPictureCounter = 1;
    int m_nTableCounter = 0;
    /// A note changed while the run held the view's refreshes.
    bool m_bNoteRefreshHeld = false;
    std::map<int, CString> m_styleLevels;
    std::multimap<CString, CNode*> m_crossReferences;
    std::multimap<CString, CNode*> m_bookmarks;
    /// The warning text of the run, shown by the caller.
    CString m_warnings;

private:
    /// The map document's mutex; false when the wait failed.
    bool LockDocument();
    /// Lets the mutex go and has the view repaint, or holds the repaint while the run reports
    /// its progress.
    void UnlockDocument();
    /// Posts the view's refresh.
    void UnlockDocumentRefresh();
    /// Copies a picture at its own size to the clipboard; its width and height at that size.
    void CopyPicture(Word::InlineShape* pShape, float& width, float& height);
    /// The import's top branch: the new map's empty central topic when it has one.
    CNode* AddTopNode(const CString& text);
    void CommentsAsTextNotes(Word::Range* pRange, CNode* pNode);
    void MarksOfHeading(Word::Range* pRange, CNode* pNode);
    CString NextPictureFile(const char* pattern, int* pNumber = nullptr);

    CWordCheckingPause m_checking;
    Word::Window* m_pWindow = nullptr;
    Word::_Document* m_pWordDocument = nullptr;
    Word::Paragraph* m_pCurrentParagraph = nullptr;
    CNode* m_pCurrentNode = nullptr;
    int m_nCurrentLevel = 0;
    std::vector<int> m_levels;
    // Pictures found in headings: the node that had the last one and where the next goes.
    CNode* m_pLastPictureNode = nullptr;
    int m_nPictureX = 0;
    int m_nPictureY = 0;
};
