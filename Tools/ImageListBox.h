#pragma once

#include "FontInfo.h"
#include "VertScrollImageListBox.h"

#include <tools_export.h>

#include <memory>

/// The picture grid painted with GDI+ off screen: each cell has a picture area over a caption
/// area, each with its own normal and selected colours. Items may carry a GDI+ bitmap instead
/// of a file.
class TOOLS_EXPORT CImageListBox : public CVertScrollImageListBox
{
public:
    CImageListBox();
    ~CImageListBox() override;

    /// Draws the whole grid into the off-screen bitmap, which follows the client size.
    virtual void CreateBitmap();
    virtual void SetCellBorder(int x, int y);
    virtual void SetCellGap(int x, int y);
    virtual void SetImageBkColor(COLORREF colour) { m_imageBk = colour; }
    virtual COLORREF GetImageBkColor() { return m_imageBk; }
    virtual void SetImageBkSelectedColor(COLORREF colour) { m_imageBkSelected = colour; }
    virtual COLORREF GetImageBkSelectedColor() { return m_imageBkSelected; }
    virtual void SetTextColor(COLORREF colour) { m_text = colour; }
    virtual COLORREF GetTextColor() { return m_text; }
    virtual void SetTextSelectionColor(COLORREF colour) { m_textSelected = colour; }
    virtual COLORREF GetTextSelectionColor() { return m_textSelected; }
    virtual void SetTextBkSelectionColor(COLORREF colour) { m_textBkSelected = colour; }
    virtual COLORREF GetTextBkSelectionColor() { return m_textBkSelected; }
    virtual void SetTextBkColor(COLORREF colour) { m_textBk = colour; }
    virtual COLORREF GetTextBkColor() { return m_textBk; }
    virtual void SetImageTextDivition(double division) { m_division = division; }
    virtual double GetImageTextDivition() { return m_division; }
    virtual void SetFontInfo(CString face, int size, int style);
    /// Takes the bitmap; 0 for a null one, else 1.
    virtual int AddImageObject(Gdiplus::Bitmap* bitmap, CString name, CString path);

    /// The cell's picture and caption areas (grid coordinates before scrolling).
    void GetCellAreas(CRect cell, Gdiplus::RectF* picture, Gdiplus::RectF* caption) const;
    /// Where a picture of that size goes in the area: the aspect kept, centred.
    static Gdiplus::Rect FitPicture(const Gdiplus::RectF& area, int width, int height);
    const Gdiplus::Bitmap* GetOffscreenBitmap() const { return m_offscreen.get(); }

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    double m_division = 2.0 / 3.0;
    CFontInfo m_captionFont{"Arial", 8, 0};
    int m_borderX = 10;
    int m_borderY = 10;
    int m_gapX = 0;
    int m_gapY = 0;
    COLORREF m_imageBk;
    COLORREF m_imageBkSelected;
    COLORREF m_textBk;
    COLORREF m_textBkSelected;
    COLORREF m_text = 0;
    COLORREF m_textSelected = 0;
    std::unique_ptr<Gdiplus::Bitmap> m_offscreen;
};
