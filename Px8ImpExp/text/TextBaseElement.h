#pragma once

#include <Px8ImpExp/JDList.h>
#include <Vault/PersistentObject.h>

#include <px8impexp_export.h>
#include <windows.h>

class CAdvSurface;
class CRichEditCtrl;
class CJInStreamWrapper;
class CPx8View;
class CTextRender;
class CJOutStreamWrapper;
class CTextLine;

/// One element of a text line: a run of characters, a tab or a hyperlink run. The line that
/// holds it is set by the list hooks.
class PX8IMPEXP_EXPORT CTextBaseElement : public pravex::JDListElement<CTextBaseElement>,
                                          public CPersistentObject
{
public:
    static constexpr BYTE kKindText = 1;
    static constexpr BYTE kKindTab = 2;
    static constexpr BYTE kKindHyperText = 5;

    void InsertHook(pravex::JDList<CTextBaseElement>* pList) override;
    void UnLinkHook(pravex::JDList<CTextBaseElement>* pList) override;
    /// Deletes the element through its table.
    int DeleteHook(pravex::JDList<CTextBaseElement>* pList) override;

    /// The record's fields; the version is the enclosing object record's.
    virtual void SaveM7(CJOutStreamWrapper& out) = 0;
    virtual void LoadM7(CJInStreamWrapper& in, WORD version) = 0;
    virtual BYTE GetKind() const = 0;
    virtual short GetAscent() const { return 0; }
    virtual short GetDescent() const { return 0; }
    /// In characters; a tab is one.
    virtual int GetLength() const = 0;
    /// Width in pixels when the element starts at x.
    virtual int Measure(HDC hdc, int x) = 0;
    /// At the DC's current position on the baseline, which moves past the element.
    virtual void Draw(HDC hdc) {}
    /// The same through the renderer, whose DC holds the current position.
    virtual void Render(CAdvSurface* pSurface, CTextRender& render) {}
    virtual void MapColors(CPx8View* pView) {}
    /// Inserts the element at the control's selection, which ends after it.
    virtual void WriteToRichEdit(CRichEditCtrl& edit) = 0;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    bool IsTextBearing() const { return (GetKind() & 1) != 0; }
    CTextLine* GetLine() const { return m_pLine; }

protected:
    /// Leaves the line, so that a table deleting elements in any order leaves no line
    /// holding a freed one.
    void Destroy() override;

private:
    friend class CTextLine;
    CTextLine* m_pLine = nullptr;
};
