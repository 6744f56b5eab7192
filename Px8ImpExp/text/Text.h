#pragma once

#include "TextLine.h"

#include <Px8ImpExp/StringEx.h>
#include <Vault/Child.h>

#include <vector>

class CJInStream;
class CLayoutObjectList;
class CRichEditCtrl;
class CJOutStream;

/// The formatted text of a rich text object: lines of runs, tabs and hyperlink runs, and
/// the tab stops (pixels from a line's left edge, ascending).
class PX8IMPEXP_EXPORT CText : public pravex::JDList<CTextLine>, public CChild
{
public:
    CText();
    ~CText() override;
    static const char* _GetType() { return "CText"; }

    // Insertions and unlinks keep the cached line count.
    void Insert(CTextLine* pAfter, CTextLine* pLine) override;
    void UnLink(CTextLine* pLine) override;
    void DeleteAll() override;
    void UnLinkAll() override;
    int DeleteElement(CTextLine* pLine) override;

    /// Throws CHResultExcept (E_FAIL) on a short read or a bad element kind; what was read
    /// before stays.
    virtual void SaveM7(CJOutStream* pStream);
    virtual void LoadM7(CJInStream* pStream, WORD version);
    /// Each line followed by "\r".
    virtual CStringEx GetText() const;
    /// Counts the lines when the cached count is 0.
    virtual int GetLineCount();
    /// One line, or all for null. A deleted paragraph start hands its start to the next line.
    virtual void DeleteLine(CTextLine* pLine);
    /// The first stop beyond x; x itself past the last one.
    virtual int GetNextTabStop(int x) const;
    /// From the DC's current position, the text's top-left, and the given line (null: the
    /// first); stops after the line that takes the current y below yLimit.
    virtual void Draw(HDC hdc, CTextLine* pFirst, int yLimit);
    virtual void Render(CAdvSurface* pSurface, CTextRender& render, CTextLine* pFirst, int yLimit);
    virtual void MapColors(CPx8View* pView);
    /// Rebuilds the text from the control's display lines, so that the control's wrapping at
    /// its width decides the lines; each is laid out for width.
    virtual void ReadFromRichEdit(CRichEditCtrl& edit, int width);
    /// Writes the lines at the control's selection, then the tab stops (at most 32) for the
    /// whole text. The caller empties the control first.
    virtual void WriteToRichEdit(CRichEditCtrl& edit);
    /// Lays the hyperlink objects of the lines shown from pFirst within visibleHeight over
    /// their runs, moved by (dx, dy), and takes the others off the page.
    virtual void PlaceHyperTextObjects(int unused, int dx, int dy, CTextLine* pFirst,
                                       int visibleHeight);
    /// Puts the hyperlink objects at the head of the list in text order, moving those it holds
    /// already. The list takes no ownership: the elements keep their objects.
    virtual void OrderHyperTextObjects(CLayoutObjectList* pList);

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    CTextLine* GetFirst() const { return m_pHead; }
    CTextLine* GetLast() const { return m_pTail; }
    const std::vector<short>& GetTabStops() const { return m_tabs; }
    void SetTabStops(std::vector<short> tabs) { m_tabs = std::move(tabs); }

protected:
    void Destroy() override;

private:
    std::vector<short> m_tabs;
    int m_nLines = 0;
};
