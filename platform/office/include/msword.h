#pragma once

#include <office_export.h>

// The word processor's object model ("Word.Application"), early-bound. Its documents are kept in
// memory as paragraphs of characters with the marks laid over them (bookmarks, comments,
// hyperlinks, fields, inline pictures) and with floating pictures anchored in it; SaveAs and Save
// write them as .docx, or as RTF when the name ends in ".rtf". The application has no window:
// Visible and WindowState are only kept. Positions count characters as the word processor does:
// every paragraph ends with a mark that counts one, and an inline picture counts one.

#include <objbase.h>
#include <oleauto.h>

#include <platform/ComObject.h>

DEFINE_GUID(CLSID_WordApplication, 0x3A5E1C40, 0x7B21, 0x4C0E, 0x91, 0x5D, 0x2F, 0x64, 0xA8, 0x0B,
            0x13, 0xE7);
#define WORD_DEFINE_IID(name, last)                                                                \
    DEFINE_GUID(name, 0x3A5E1C41, 0x7B21, 0x4C0E, 0x91, 0x5D, 0x2F, 0x64, 0xA8, 0x0B, 0x13, last)
WORD_DEFINE_IID(IID__WordApplication, 0x01);
WORD_DEFINE_IID(IID_WordOptions, 0x02);
WORD_DEFINE_IID(IID_WordDocuments, 0x03);
WORD_DEFINE_IID(IID__WordDocument, 0x04);
WORD_DEFINE_IID(IID_WordWindow, 0x05);
WORD_DEFINE_IID(IID_WordView, 0x06);
WORD_DEFINE_IID(IID_WordStyles, 0x07);
WORD_DEFINE_IID(IID_WordStyle, 0x08);
WORD_DEFINE_IID(IID_WordSelection, 0x09);
WORD_DEFINE_IID(IID_WordRange, 0x0A);
WORD_DEFINE_IID(IID_WordBookmarks, 0x0B);
WORD_DEFINE_IID(IID_WordBookmark, 0x0C);
WORD_DEFINE_IID(IID_WordComments, 0x0D);
WORD_DEFINE_IID(IID_WordFields, 0x0E);
WORD_DEFINE_IID(IID_WordTablesOfContents, 0x0F);
WORD_DEFINE_IID(IID_WordTableOfContents, 0x10);
WORD_DEFINE_IID(IID_WordInlineShapes, 0x11);
WORD_DEFINE_IID(IID_WordInlineShape, 0x12);
WORD_DEFINE_IID(IID_WordHyperlinks, 0x13);
WORD_DEFINE_IID(IID_WordHyperlink, 0x14);
WORD_DEFINE_IID(IID__WordFont, 0x15);
WORD_DEFINE_IID(IID_WordLinkFormat, 0x16);
WORD_DEFINE_IID(IID_WordListParagraphs, 0x17);
WORD_DEFINE_IID(IID_WordParagraph, 0x18);
WORD_DEFINE_IID(IID_WordListFormat, 0x19);
WORD_DEFINE_IID(IID_WordListTemplate, 0x1A);
WORD_DEFINE_IID(IID_WordParagraphs, 0x1B);
WORD_DEFINE_IID(IID_WordComment, 0x1C);
WORD_DEFINE_IID(IID_WordField, 0x1D);
WORD_DEFINE_IID(IID_WordTables, 0x1E);
WORD_DEFINE_IID(IID_WordTable, 0x1F);
WORD_DEFINE_IID(IID_WordRows, 0x20);
WORD_DEFINE_IID(IID_WordRow, 0x21);
WORD_DEFINE_IID(IID_WordCells, 0x22);
WORD_DEFINE_IID(IID_WordCell, 0x23);
WORD_DEFINE_IID(IID_WordTablesOfAuthorities, 0x24);
WORD_DEFINE_IID(IID_WordTableOfAuthorities, 0x25);
WORD_DEFINE_IID(IID_WordTablesOfFigures, 0x26);
WORD_DEFINE_IID(IID_WordTableOfFigures, 0x27);
WORD_DEFINE_IID(IID_WordShapes, 0x28);
WORD_DEFINE_IID(IID_WordShapeRange, 0x29);
WORD_DEFINE_IID(IID_WordShape, 0x2A);
#undef WORD_DEFINE_IID

namespace Word {

enum WdBuiltinStyle {
    wdStyleNormal = -1,
    wdStyleHeading1 = -2,
    wdStyleHeading2 = -3,
    wdStyleHeading3 = -4,
    wdStyleHeading4 = -5,
    wdStyleHeading5 = -6,
    wdStyleHeading6 = -7,
    wdStyleHeading7 = -8,
    wdStyleHeading8 = -9,
    wdStyleHeading9 = -10,
    wdStyleTOC1 = -20,
    wdStyleTOC9 = -28,
    wdStyleTitle = -63,
    wdStyleBodyText = -67,
};
enum WdFieldType { wdFieldRef = 3, wdFieldTOC = 13, wdFieldTOA = 73 };
enum WdInlineShapeType {
    wdInlineShapeEmbeddedOLEObject = 1,
    wdInlineShapeLinkedOLEObject = 2,
    wdInlineShapePicture = 3
};
/// The kinds of floating shapes; the documents' floating pictures are msoPicture.
enum MsoShapeType {
    msoAutoShape = 1,
    msoChart = 3,
    msoPicture = 13,
    msoTextEffect = 15,
    msoCanvas = 20,
    msoDiagram = 21
};
enum WdSaveOptions { wdDoNotSaveChanges = 0 };
enum WdOpenFormat { wdOpenFormatAuto = 0 };
enum MsoEncoding { msoEncodingAutoDetect = 50001 };
enum WdBreakType { wdPageBreak = 7 };
enum WdGoToItem { wdGoToBookmark = -1 };
enum WdUnits { wdCharacter = 1, wdParagraph = 4, wdLine = 5, wdStory = 6 };
enum WdMovementType { wdMove = 0, wdExtend = 1 };
enum WdCollapseDirection { wdCollapseEnd = 0, wdCollapseStart = 1 };
enum WdReferenceType { wdRefTypeBookmark = 2 };
enum WdReferenceKind { wdContentText = -1 };
enum WdWindowState {
    wdWindowStateNormal = 0,
    wdWindowStateMaximize = 1,
    wdWindowStateMinimize = 2
};
enum WdTabLeader { wdTabLeaderDots = 1 };
enum WdListApplyTo { wdListApplyToWholeList = 0 };
enum WdLanguageID { wdFrench = 1036, wdDanish = 1030, wdGerman = 1031, wdEnglishUS = 1033 };

struct Options;
struct Documents;
struct _Document;
struct Window;
struct View;
struct Styles;
struct Style;
struct Selection;
struct Range;
struct Bookmarks;
struct Bookmark;
struct Comments;
struct Fields;
struct TablesOfContents;
struct TableOfContents;
struct InlineShapes;
struct InlineShape;
struct Hyperlinks;
struct Hyperlink;
struct _Font;
struct LinkFormat;
struct ListParagraphs;
struct Paragraph;
struct ListFormat;
struct ListTemplate;
struct Paragraphs;
struct Comment;
struct Field;
struct Tables;
struct Table;
struct Rows;
struct Row;
struct Cells;
struct Cell;
struct TablesOfAuthorities;
struct TableOfAuthorities;
struct TablesOfFigures;
struct TableOfFigures;
struct Shapes;
struct ShapeRange;
struct Shape;

struct _Application : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Options(Options** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Visible(VARIANT_BOOL* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Visible(VARIANT_BOOL value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_WindowState(long* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_WindowState(long value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ScreenUpdating(VARIANT_BOOL value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Documents(Documents** ppResult) = 0;
    /// The active document's window; fails without a document.
    virtual HRESULT STDMETHODCALLTYPE get_ActiveWindow(Window** ppResult) = 0;
    /// The active document's selection; fails without a document.
    virtual HRESULT STDMETHODCALLTYPE get_Selection(Selection** ppResult) = 0;
    /// Brings the application to the front; the user's documents open in the desktop's program.
    virtual HRESULT STDMETHODCALLTYPE Activate() = 0;
    /// Closes every document without saving and leaves the running-object table.
    virtual HRESULT STDMETHODCALLTYPE Quit(VARIANT* SaveChanges) = 0;
};

struct Options : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_CheckSpellingAsYouType(VARIANT_BOOL* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_CheckSpellingAsYouType(VARIANT_BOOL value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CheckGrammarAsYouType(VARIANT_BOOL* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_CheckGrammarAsYouType(VARIANT_BOOL value) = 0;
};

struct Documents : IDispatch
{
    /// A new document from a template package (.dot, .dotx or .docx); fails when the template
    /// cannot be read.
    virtual HRESULT STDMETHODCALLTYPE Add(VARIANT* Template, VARIANT* NewTemplate,
                                          VARIANT* DocumentType, VARIANT* Visible,
                                          _Document** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Count(long* pValue) = 0;
    /// Opens a .docx or RTF document as the active one. Fails for a binary .doc and for a file
    /// that cannot be read. A document opened this way has no file to Save to.
    virtual HRESULT STDMETHODCALLTYPE Open(VARIANT* FileName, VARIANT* ConfirmConversions,
                                           VARIANT* ReadOnly, VARIANT* AddToRecentFiles,
                                           VARIANT* PasswordDocument, VARIANT* PasswordTemplate,
                                           VARIANT* Revert, VARIANT* WritePasswordDocument,
                                           VARIANT* WritePasswordTemplate, VARIANT* Format,
                                           VARIANT* Encoding, VARIANT* Visible,
                                           _Document** ppResult) = 0;
};

struct _Document : IDispatch
{
    /// Late-bound: Item(name) gives a property whose Value is read and set by name.
    virtual HRESULT STDMETHODCALLTYPE get_BuiltinDocumentProperties(IDispatch** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE SaveAs(VARIANT* FileName) = 0;
    /// Writes to the name of the last SaveAs; fails before one.
    virtual HRESULT STDMETHODCALLTYPE Save() = 0;
    virtual HRESULT STDMETHODCALLTYPE Close(VARIANT* SaveChanges) = 0;
    virtual HRESULT STDMETHODCALLTYPE UndoClear() = 0;
    virtual HRESULT STDMETHODCALLTYPE Activate() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_FullName(BSTR* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Styles(Styles** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TablesOfContents(TablesOfContents** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TablesOfAuthorities(TablesOfAuthorities** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TablesOfFigures(TablesOfFigures** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_InlineShapes(InlineShapes** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Bookmarks(Bookmarks** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Hyperlinks(Hyperlinks** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Comments(Comments** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Fields(Fields** ppResult) = 0;
    /// The whole text.
    virtual HRESULT STDMETHODCALLTYPE get_Content(Range** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Paragraphs(Paragraphs** ppResult) = 0;
    /// The floating shapes, in the order of their anchors.
    virtual HRESULT STDMETHODCALLTYPE get_Shapes(Shapes** ppResult) = 0;
};

struct Window : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_View(View** ppResult) = 0;
};

struct View : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_ShowHiddenText(VARIANT_BOOL* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ShowHiddenText(VARIANT_BOOL value) = 0;
};

struct Styles : IDispatch
{
    /// By built-in number (a WdBuiltinStyle) or by local name.
    virtual HRESULT STDMETHODCALLTYPE Item(VARIANT* Index, Style** ppResult) = 0;
};

struct Style : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_NameLocal(BSTR* pValue) = 0;
    /// A style's built-in number, its name or a Style.
    virtual HRESULT STDMETHODCALLTYPE put_BaseStyle(VARIANT* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_NextParagraphStyle(VARIANT* value) = 0;
    /// Null unlinks the style from its outline numbering.
    virtual HRESULT STDMETHODCALLTYPE LinkToListTemplate(ListTemplate* pTemplate,
                                                         VARIANT* ListLevelNumber) = 0;
    /// Whether the style carries outline numbering.
    virtual HRESULT STDMETHODCALLTYPE get_Numbered(VARIANT_BOOL* pValue) = 0;
};

/// A stretch of the document's text.
struct Range : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Start(long* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_End(long* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Text(BSTR* pValue) = 0;
    /// The first paragraph's style, as a BSTR with its local name.
    virtual HRESULT STDMETHODCALLTYPE get_Style(VARIANT* pValue) = 0;
    /// Sets the style of every paragraph the range touches.
    virtual HRESULT STDMETHODCALLTYPE put_Style(VARIANT* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_InlineShapes(InlineShapes** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ListParagraphs(ListParagraphs** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ListFormat(ListFormat** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE Select() = 0;
    /// The marks that start inside the range.
    virtual HRESULT STDMETHODCALLTYPE get_Bookmarks(Bookmarks** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Comments(Comments** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Fields(Fields** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Hyperlinks(Hyperlinks** ppResult) = 0;
    /// The tables the range's paragraphs belong to.
    virtual HRESULT STDMETHODCALLTYPE get_Tables(Tables** ppResult) = 0;
    /// Deletes the range's text (never the document's last paragraph mark) with the marks that
    /// lay wholly inside it; *pDeleted is the number of characters that went.
    virtual HRESULT STDMETHODCALLTYPE Delete(VARIANT* Unit, VARIANT* Count, long* pDeleted) = 0;
    /// Puts "Rich Text Format" and text on the clipboard, a lone picture also as a bitmap.
    virtual HRESULT STDMETHODCALLTYPE Copy() = 0;
    /// Copy, then Delete.
    virtual HRESULT STDMETHODCALLTYPE Cut() = 0;
    /// The floating shapes anchored in the range, as they are when it is asked for.
    virtual HRESULT STDMETHODCALLTYPE get_ShapeRange(ShapeRange** ppResult) = 0;
};

/// The document's selection: an anchor and an active end.
struct Selection : Range
{
    virtual HRESULT STDMETHODCALLTYPE get_Range(Range** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE TypeText(BSTR Text) = 0;
    virtual HRESULT STDMETHODCALLTYPE TypeParagraph() = 0;
    virtual HRESULT STDMETHODCALLTYPE InsertBreak(VARIANT* Type) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Comments(Comments** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Fields(Fields** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE MoveLeft(VARIANT* Unit, VARIANT* Count, VARIANT* Extend,
                                               long* pMoved) = 0;
    virtual HRESULT STDMETHODCALLTYPE MoveRight(VARIANT* Unit, VARIANT* Count, VARIANT* Extend,
                                                long* pMoved) = 0;
    virtual HRESULT STDMETHODCALLTYPE MoveUp(VARIANT* Unit, VARIANT* Count, VARIANT* Extend,
                                             long* pMoved) = 0;
    virtual HRESULT STDMETHODCALLTYPE MoveEnd(VARIANT* Unit, VARIANT* Count, long* pMoved) = 0;
    virtual HRESULT STDMETHODCALLTYPE EndKey(VARIANT* Unit, VARIANT* Extend, long* pMoved) = 0;
    virtual HRESULT STDMETHODCALLTYPE HomeKey(VARIANT* Unit, VARIANT* Extend, long* pMoved) = 0;
    virtual HRESULT STDMETHODCALLTYPE Collapse(VARIANT* Direction) = 0;
    virtual HRESULT STDMETHODCALLTYPE GoTo(VARIANT* What, VARIANT* Which, VARIANT* Count,
                                           VARIANT* Name, Range** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE WholeStory() = 0;
    virtual HRESULT STDMETHODCALLTYPE put_LanguageID(long value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Font(_Font** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Font(_Font* pFont) = 0;
    /// Reads an RTF file into the selection's place.
    virtual HRESULT STDMETHODCALLTYPE InsertFile(BSTR FileName, VARIANT* Range,
                                                 VARIANT* ConfirmConversions, VARIANT* Link,
                                                 VARIANT* Attachment) = 0;
    /// A REF field to a bookmark, its result the bookmark's text.
    virtual HRESULT STDMETHODCALLTYPE InsertCrossReference(VARIANT* ReferenceType,
                                                           long ReferenceKind,
                                                           VARIANT* ReferenceItem,
                                                           VARIANT* InsertAsHyperlink,
                                                           VARIANT* IncludePosition) = 0;
};

struct Bookmarks : IDispatch
{
    /// A bookmark of a name already used moves to the range.
    virtual HRESULT STDMETHODCALLTYPE Add(BSTR Name, VARIANT* Range, Bookmark** ppResult) = 0;
    /// By name or 1-based number; fails for one that does not exist.
    virtual HRESULT STDMETHODCALLTYPE Item(VARIANT* Index, Bookmark** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE Exists(BSTR Name, VARIANT_BOOL* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Count(long* pValue) = 0;
};

struct Bookmark : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Range(Range** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE Select() = 0;
    virtual HRESULT STDMETHODCALLTYPE Delete() = 0;
};

struct Comments : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE Add(Range* pRange, VARIANT* Text, IDispatch** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Count(long* pValue) = 0;
    /// 1-based.
    virtual HRESULT STDMETHODCALLTYPE Item(long Index, Comment** ppResult) = 0;
};

struct Comment : IDispatch
{
    /// The comment's own text, paragraphs ending in '\r'.
    virtual HRESULT STDMETHODCALLTYPE get_Range(Range** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE Delete() = 0;
};

struct Fields : IDispatch
{
    /// Refreshes the results of the fields in the range: a REF shows its bookmark's text, a
    /// table of contents lists the headings. 0 when every field was updated.
    virtual HRESULT STDMETHODCALLTYPE Update(long* pFailed) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Count(long* pValue) = 0;
    /// 1-based, in the text's order.
    virtual HRESULT STDMETHODCALLTYPE Item(long Index, Field** ppResult) = 0;
};

struct Field : IDispatch
{
    /// A WdFieldType.
    virtual HRESULT STDMETHODCALLTYPE get_Type(long* pValue) = 0;
    /// A range whose text is the field's code (" REF name \h ").
    virtual HRESULT STDMETHODCALLTYPE get_Code(Range** ppResult) = 0;
    /// Removes the field with its result.
    virtual HRESULT STDMETHODCALLTYPE Delete() = 0;
};

struct Tables : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Count(long* pValue) = 0;
    /// 1-based, in the text's order.
    virtual HRESULT STDMETHODCALLTYPE Item(long Index, Table** ppResult) = 0;
};

/// A table: paragraphs that lie in its cells, rows of cells, and tables nested in cells.
struct Table : IDispatch
{
    /// Its paragraphs, from the first cell's to the last cell's.
    virtual HRESULT STDMETHODCALLTYPE get_Range(Range** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE Select() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Rows(Rows** ppResult) = 0;
    /// Removes the table with its text.
    virtual HRESULT STDMETHODCALLTYPE Delete() = 0;
};

struct Rows : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Count(long* pValue) = 0;
    /// 1-based.
    virtual HRESULT STDMETHODCALLTYPE Item(long Index, Row** ppResult) = 0;
};

struct Row : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Cells(Cells** ppResult) = 0;
};

struct Cells : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Count(long* pValue) = 0;
    /// 1-based, from the left.
    virtual HRESULT STDMETHODCALLTYPE Item(long Index, Cell** ppResult) = 0;
};

struct Cell : IDispatch
{
    /// The cell's paragraphs, tables nested in it included.
    virtual HRESULT STDMETHODCALLTYPE get_Range(Range** ppResult) = 0;
    /// The tables nested directly in the cell.
    virtual HRESULT STDMETHODCALLTYPE get_Tables(Tables** ppResult) = 0;
};

struct TablesOfContents : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Count(long* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE Item(long Index, TableOfContents** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE Add(Range* pRange, VARIANT* UseHeadingStyles,
                                          VARIANT* UpperHeadingLevel, VARIANT* LowerHeadingLevel,
                                          VARIANT* UseFields, VARIANT* TableID,
                                          VARIANT* RightAlignPageNumbers,
                                          VARIANT* IncludePageNumbers, VARIANT* AddedStyles,
                                          VARIANT* UseHyperlinks, VARIANT* HidePageNumbersInWeb,
                                          TableOfContents** ppResult) = 0;
};

struct TableOfContents : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE put_TabLeader(long value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Delete() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Range(Range** ppResult) = 0;
};

/// The document's tables of authorities (TOA fields), in the text's order.
struct TablesOfAuthorities : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Count(long* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE Item(long Index, TableOfAuthorities** ppResult) = 0;
};

struct TableOfAuthorities : IDispatch
{
    /// Removes the table with its text.
    virtual HRESULT STDMETHODCALLTYPE Delete() = 0;
};

/// The document's tables of figures (TOC fields that list captions, "\c"), in the text's order.
struct TablesOfFigures : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Count(long* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE Item(long Index, TableOfFigures** ppResult) = 0;
};

struct TableOfFigures : IDispatch
{
    /// Removes the table with its text.
    virtual HRESULT STDMETHODCALLTYPE Delete() = 0;
};

struct InlineShapes : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Count(long* pValue) = 0;
    /// 1-based.
    virtual HRESULT STDMETHODCALLTYPE Item(long Index, InlineShape** ppResult) = 0;
    /// A picture file (PNG, JPEG, BMP, GIF) at its size in points.
    virtual HRESULT STDMETHODCALLTYPE AddPicture(BSTR FileName, VARIANT* LinkToFile,
                                                 VARIANT* SaveWithDocument, VARIANT* Range,
                                                 InlineShape** ppResult) = 0;
    /// Embeds a file as an object of a class type.
    virtual HRESULT STDMETHODCALLTYPE AddOLEObject(VARIANT* ClassType, VARIANT* FileName,
                                                   VARIANT* LinkToFile, VARIANT* DisplayAsIcon,
                                                   InlineShape** ppResult) = 0;
};

struct InlineShape : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Range(Range** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Width(float* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Width(float value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Height(float* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Height(float value) = 0;
    /// Null for an embedded picture.
    virtual HRESULT STDMETHODCALLTYPE get_LinkFormat(LinkFormat** ppResult) = 0;
    /// The class type of an embedded object; empty for a picture.
    virtual HRESULT STDMETHODCALLTYPE get_ClassType(BSTR* pValue) = 0;
    /// A WdInlineShapeType.
    virtual HRESULT STDMETHODCALLTYPE get_Type(long* pValue) = 0;
    /// Per cent of the picture's own size.
    virtual HRESULT STDMETHODCALLTYPE get_ScaleWidth(float* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ScaleWidth(float value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ScaleHeight(float* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ScaleHeight(float value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Delete() = 0;
};

/// The document's floating shapes.
struct Shapes : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Count(long* pValue) = 0;
    /// 1-based.
    virtual HRESULT STDMETHODCALLTYPE Item(VARIANT* Index, Shape** ppResult) = 0;
    /// A picture file floating at Left and Top (points from the column and the paragraph),
    /// anchored to the start of the Anchor range's paragraph, or the selection's without one.
    /// Width and Height omitted: the picture's own size.
    virtual HRESULT STDMETHODCALLTYPE AddPicture(BSTR FileName, VARIANT* LinkToFile,
                                                 VARIANT* SaveWithDocument, VARIANT* Left,
                                                 VARIANT* Top, VARIANT* Width, VARIANT* Height,
                                                 VARIANT* Anchor, Shape** ppResult) = 0;
};

/// Some floating shapes; the set is fixed when it is made, so deleting some leaves the others
/// at their numbers.
struct ShapeRange : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Count(long* pValue) = 0;
    /// 1-based.
    virtual HRESULT STDMETHODCALLTYPE Item(VARIANT* Index, Shape** ppResult) = 0;
};

/// A floating shape. Once deleted, its members fail.
struct Shape : IDispatch
{
    /// An MsoShapeType.
    virtual HRESULT STDMETHODCALLTYPE get_Type(long* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* pValue) = 0;
    /// Points from the column and from the anchor's paragraph.
    virtual HRESULT STDMETHODCALLTYPE get_Left(float* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Top(float* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Width(float* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Height(float* pValue) = 0;
    /// The character the shape is anchored to.
    virtual HRESULT STDMETHODCALLTYPE get_Anchor(Range** ppResult) = 0;
    /// Makes the shape the selection: Selection.Copy then copies the shape, until the selection
    /// or the document changes.
    virtual HRESULT STDMETHODCALLTYPE Select(VARIANT* Replace) = 0;
    virtual HRESULT STDMETHODCALLTYPE Delete() = 0;
};

struct LinkFormat : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE BreakLink() = 0;
};

struct Hyperlinks : IDispatch
{
    /// Anchor is a Range or an InlineShape.
    virtual HRESULT STDMETHODCALLTYPE Add(IDispatch* Anchor, VARIANT* Address, VARIANT* SubAddress,
                                          VARIANT* ScreenTip, VARIANT* TextToDisplay,
                                          VARIANT* Target, Hyperlink** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Count(long* pValue) = 0;
    /// 1-based.
    virtual HRESULT STDMETHODCALLTYPE Item(VARIANT* Index, Hyperlink** ppResult) = 0;
};

struct Hyperlink : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Range(Range** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Address(BSTR* pValue) = 0;
    /// The place inside the target ("#" part of the address).
    virtual HRESULT STDMETHODCALLTYPE get_SubAddress(BSTR* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TextToDisplay(BSTR* pValue) = 0;
};

struct _Font : IDispatch
{
    /// A copy that no longer follows the text.
    virtual HRESULT STDMETHODCALLTYPE get_Duplicate(_Font** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Bold(long* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Size(float* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* pValue) = 0;
};

struct ListParagraphs : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Count(long* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE Item(long Index, Paragraph** ppResult) = 0;
};

struct Paragraph : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Range(Range** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_LeftIndent(float value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_LeftIndent(float* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Style(Style** ppResult) = 0;
    /// The paragraph Count further on; null after the last. A paragraph follows the edits of
    /// its document: when its text is deleted it is the paragraph that came next.
    virtual HRESULT STDMETHODCALLTYPE Next(long Count, Paragraph** ppResult) = 0;
};

struct Paragraphs : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Count(long* pValue) = 0;
    /// 1-based.
    virtual HRESULT STDMETHODCALLTYPE Item(long Index, Paragraph** ppResult) = 0;
};

struct ListFormat : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_ListTemplate(ListTemplate** ppResult) = 0;
    /// ContinuePreviousList false starts the list's numbering afresh.
    virtual HRESULT STDMETHODCALLTYPE ApplyListTemplate(ListTemplate* pTemplate,
                                                        VARIANT* ContinuePreviousList,
                                                        VARIANT* ApplyTo) = 0;
};

struct ListTemplate : IDispatch
{
};

} // namespace Word

PLATFORM_DECLARE_IID(Word::_Application, IID__WordApplication);
PLATFORM_DECLARE_IID(Word::Options, IID_WordOptions);
PLATFORM_DECLARE_IID(Word::Documents, IID_WordDocuments);
PLATFORM_DECLARE_IID(Word::_Document, IID__WordDocument);
PLATFORM_DECLARE_IID(Word::Window, IID_WordWindow);
PLATFORM_DECLARE_IID(Word::View, IID_WordView);
PLATFORM_DECLARE_IID(Word::Styles, IID_WordStyles);
PLATFORM_DECLARE_IID(Word::Style, IID_WordStyle);
PLATFORM_DECLARE_IID(Word::Selection, IID_WordSelection);
PLATFORM_DECLARE_IID(Word::Range, IID_WordRange);
PLATFORM_DECLARE_IID(Word::Bookmarks, IID_WordBookmarks);
PLATFORM_DECLARE_IID(Word::Bookmark, IID_WordBookmark);
PLATFORM_DECLARE_IID(Word::Comments, IID_WordComments);
PLATFORM_DECLARE_IID(Word::Fields, IID_WordFields);
PLATFORM_DECLARE_IID(Word::TablesOfContents, IID_WordTablesOfContents);
PLATFORM_DECLARE_IID(Word::TableOfContents, IID_WordTableOfContents);
PLATFORM_DECLARE_IID(Word::InlineShapes, IID_WordInlineShapes);
PLATFORM_DECLARE_IID(Word::InlineShape, IID_WordInlineShape);
PLATFORM_DECLARE_IID(Word::Hyperlinks, IID_WordHyperlinks);
PLATFORM_DECLARE_IID(Word::Hyperlink, IID_WordHyperlink);
PLATFORM_DECLARE_IID(Word::_Font, IID__WordFont);
PLATFORM_DECLARE_IID(Word::LinkFormat, IID_WordLinkFormat);
PLATFORM_DECLARE_IID(Word::ListParagraphs, IID_WordListParagraphs);
PLATFORM_DECLARE_IID(Word::Paragraph, IID_WordParagraph);
PLATFORM_DECLARE_IID(Word::ListFormat, IID_WordListFormat);
PLATFORM_DECLARE_IID(Word::ListTemplate, IID_WordListTemplate);
PLATFORM_DECLARE_IID(Word::Paragraphs, IID_WordParagraphs);
PLATFORM_DECLARE_IID(Word::Comment, IID_WordComment);
PLATFORM_DECLARE_IID(Word::Field, IID_WordField);
PLATFORM_DECLARE_IID(Word::Tables, IID_WordTables);
PLATFORM_DECLARE_IID(Word::Table, IID_WordTable);
PLATFORM_DECLARE_IID(Word::Rows, IID_WordRows);
PLATFORM_DECLARE_IID(Word::Row, IID_WordRow);
PLATFORM_DECLARE_IID(Word::Cells, IID_WordCells);
PLATFORM_DECLARE_IID(Word::Cell, IID_WordCell);
PLATFORM_DECLARE_IID(Word::TablesOfAuthorities, IID_WordTablesOfAuthorities);
PLATFORM_DECLARE_IID(Word::TableOfAuthorities, IID_WordTableOfAuthorities);
PLATFORM_DECLARE_IID(Word::TablesOfFigures, IID_WordTablesOfFigures);
PLATFORM_DECLARE_IID(Word::TableOfFigures, IID_WordTableOfFigures);
PLATFORM_DECLARE_IID(Word::Shapes, IID_WordShapes);
PLATFORM_DECLARE_IID(Word::ShapeRange, IID_WordShapeRange);
PLATFORM_DECLARE_IID(Word::Shape, IID_WordShape);

#pragma GCC visibility push(default)

namespace platform {

/// Makes "Word.Application" known to CLSIDFromProgID and CoCreateInstance; runs once.
OFFICE_EXPORT int RegisterWordClasses();
inline const int g_wordClassesRegistered = RegisterWordClasses();

/// The class factory: a new application, the running object of its class until it quits or
/// its last reference goes.
OFFICE_EXPORT HRESULT CreateWordApplication(REFIID riid, void** ppv);

} // namespace platform

#pragma GCC visibility pop
