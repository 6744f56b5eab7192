#pragma once

#include "TextBaseElement.h"

#include <Px8ImpExp/StringEx.h>

class CText;

/// One display line of a text: its elements and its vertical metrics. A line that continues
/// a paragraph after an automatic wrap has AutoLinefeed set.
class PX8IMPEXP_EXPORT CTextLine : public pravex::JDListElement<CTextLine>,
                                   public pravex::JDList<CTextBaseElement>,
                                   public CPersistentObject
{
public:
    static constexpr WORD kAlignLeft = 0;
    static constexpr WORD kAlignRight = 1;
    static constexpr WORD kAlignCenter = 2;

    CTextLine() = default;
    ~CTextLine() override;
    static const char* _GetType() { return "CTextLine"; }

    void InsertHook(pravex::JDList<CTextLine>* pList) override;
    void UnLinkHook(pravex::JDList<CTextLine>* pList) override;
    int DeleteHook(pravex::JDList<CTextLine>* pList) override;

    /// The stored spacing is read and dropped: Space is 0 afterwards.
    virtual void SaveM7(CJOutStreamWrapper& out);
    virtual void LoadM7(CJInStreamWrapper& in, WORD version);
    /// The heights of the lines from pFrom (the text's first line for null) up to this one.
    virtual int GetYOffset(const CTextLine* pFrom) const;
    /// The element holding the position and the offset in it; on an element's end the next
    /// one with offset 0 when bPreferNext. Null beyond the line.
    virtual CTextBaseElement* FindElementAtChar(int position, int& offset, BOOL bPreferNext);
    /// The elements' texts; a tab gives "\t".
    virtual CStringEx GetText() const;
    /// Only spaces, tabs and empty runs.
    virtual BOOL IsBlank() const;
    /// Ascent and descent from the elements, tab widths, and the offset the alignment gives
    /// in the width. Space is kept.
    virtual void Layout(int width);
    /// From the DC's current position, the line's top-left; ends at the next line's.
    virtual void Draw(HDC hdc);
    virtual void Render(CAdvSurface* pSurface, CTextRender& render);
    virtual void MapColors(CPx8View* pView);
    /// The elements, a line break unless the next line continues this paragraph, and the
    /// alignment with no indents or spacing.
    virtual void WriteToRichEdit(CRichEditCtrl& edit);

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    int GetHeight() const { return m_ascent + m_descent + m_space; }
    short GetAscent() const { return m_ascent; }
    short GetDescent() const { return m_descent; }
    short GetSpace() const { return m_space; }
    short GetXOffset() const { return m_xOffset; }
    WORD GetAlignment() const { return m_alignment; }
    int GetAutoLinefeed() const { return m_autoLinefeed; }
    void SetAutoLinefeed(int value) { m_autoLinefeed = value; }
    void SetAlignment(WORD value) { m_alignment = value; }
    void SetMetrics(short ascent, short descent, short space)
    {
        m_ascent = ascent;
        m_descent = descent;
        m_space = space;
    }
    CText* GetOwnerText() const { return m_pText; }
    CTextBaseElement* GetFirst() const { return m_pHead; }
    CTextBaseElement* GetLast() const { return m_pTail; }

protected:
    /// Leaves the text and deletes the elements.
    void Destroy() override;

private:
    friend class CText;
    CText* m_pText = nullptr;
    short m_ascent = 16;
    short m_descent = 0;
    short m_space = 0;
    WORD m_alignment = kAlignLeft;
    short m_xOffset = 0;
    int m_autoLinefeed = 0;
};
