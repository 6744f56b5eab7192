#pragma once

#include <afxwin.h>
#include <gdiplus.h>

#include <memory>

class CDisplayableObject;
class CMindMapBaseDoc;
class CPrintInfo;
class IPrintableGantt;

/// The printing object of a map view: it measures the printer page, lays the map over a
/// spread of pages (rows by columns, at a zoom and offset) and prints the spread page by page
/// through the drawing engine, or the whole map fitted onto one page.
class CNodaraPrint
{
public:
    /// The spread's layout; page sizes in hundredths of an inch.
    struct PageLayout
    {
        float fPageWidth = 0;
        float fPageHeight = 0;
        /// Printer dots per hundredth of an inch.
        float fResolution = 3.0f;
        int nPortrait = 1;
        int nRows = 1;    // 1 to 15
        int nColumns = 1; // 1 to 15
        /// The map's top-left corner on the spread, in page units at zoom 1.
        int nOffsetX = 0;
        int nOffsetY = 0;
        /// Hundredths of an inch per map unit.
        float fZoom = 1.0f;
    };

    static constexpr int kMaxPagesPerSide = 15;
    // The error codes the print-failed message shows.
    static constexpr int kErrorNoObject = 20000;
    static constexpr int kErrorEmptyBounds = 20001;

    explicit CNodaraPrint(CWnd* pView);
    virtual ~CNodaraPrint();

    CNodaraPrint(const CNodaraPrint&) = delete;
    CNodaraPrint& operator=(const CNodaraPrint&) = delete;

    /// Renders the object (none: the other of whole and filtered map, which becomes the
    /// current object) once into the preview image, at one page unit per map unit. A document
    /// shown as a Gantt chart renders its task list and whole chart instead, 2000 units wide.
    virtual void RenderPreviewImage(CDisplayableObject* pObject);
    /// Prints everything on one page of the printer's size.
    virtual void PrintFitToPage(CDC* pDC);
    /// Prints the current page (1-based, the print information's) of the spread.
    virtual void PrintPage(CDC* pDC, CPrintInfo* pInfo);

    /// Takes the whole map and the part the view shows and asks the user to print it; true
    /// when the user chose to print. The current object is the part shown.
    bool DoPrintPreview(CDisplayableObject* pWholeMap, CDisplayableObject* pFilteredMap);
    /// The next print puts the object on one page, without asking.
    void BeginFitToPage(CDisplayableObject* pObject);
    void OnEndPrinting() { m_bPrinting = false; }

    /// Reads the page size and resolution of the default printer; false without a printer.
    bool UpdatePageSize();
    void SetPortrait(bool bPortrait);
    void SetCopies(int nCopies);
    void PrintSetup();

    /// The object's bounds grown by 10; a message with the print-failed code when there is no
    /// object or the bounds are empty.
    Gdiplus::Rect GetPrintBounds(CDisplayableObject* pObject);

    PageLayout& GetPageLayout() { return m_layout; }
    /// Renders the document-information strip of the map the object belongs to: the summary's
    /// footer text with its macros expanded, as wide as the page at least.
    void BuildDocumentInfoImage(CDisplayableObject* pFilteredMap);
    /// The text with "$(TITLE)", "$(FILENAME)" and the other macros replaced by the document's
    /// values; a value is not scanned again for its own macro.
    static CString ExpandMacros(const CString& text, CMindMapBaseDoc* pDocument);
    Gdiplus::Image* GetDocumentInfoImage() const { return m_pDocumentInfoImage.get(); }
    /// In page units.
    Gdiplus::SizeF GetDocumentInfoSize() const { return m_documentInfoSize; }
    /// Pixels of the Gantt picture per pixel of the task list and chart.
    float GetGanttImageScale() const { return m_fGanttImageScale; }
    /// The rendered map, or null; its size in page units at zoom 1.
    Gdiplus::Image* GetPreviewImage() const { return m_pPreviewImage.get(); }
    Gdiplus::SizeF GetPreviewSize() const { return m_previewSize; }
    bool GetShowDocumentInfo() const { return m_bShowDocumentInfo; }
    void SetShowDocumentInfo(bool bShow) { m_bShowDocumentInfo = bShow; }
    CDisplayableObject* GetWholeMap() const { return m_pWholeMap; }
    CDisplayableObject* GetFilteredMap() const { return m_pFilteredMap; }
    int GetPageCount() const { return m_layout.nRows * m_layout.nColumns; }
    bool IsPrinting() const { return m_bPrinting; }
    CDisplayableObject* GetCurrentObject() const { return m_pCurrent; }
    /// What the next page prints; the whole map adds the draw node's branch.
    void SetObjects(CDisplayableObject* pWholeMap, CDisplayableObject* pCurrent);

private:
    /// The chart of the view's document and the grid of its task list, when it is shown as a
    /// Gantt chart; the grid may be missing.
    IPrintableGantt* GetGanttView() const;
    void RenderGanttPreviewImage(IPrintableGantt* pChart);
    void PrintGanttPage(CDC* pDC, CPrintInfo* pInfo, IPrintableGantt* pChart);
    /// The task list and, right of it, the chart, at the scale in device pixels from the DC's
    /// origin; the logical width and height of the two together.
    CSize DrawGantt(CDC* pDC, IPrintableGantt* pChart, float fScale);
    /// Draws the current object and what it holds on the graphics, as the printer sees it.
    void DrawObject(Gdiplus::Graphics& graphics, DWORD nFlags);
    bool GradientsDisabled() const;

    bool m_bShowDocumentInfo = false;
    PageLayout m_layout;
    bool m_bPrinting = false;
    CDisplayableObject* m_pCurrent = nullptr;
    CDisplayableObject* m_pWholeMap = nullptr;
    CDisplayableObject* m_pFilteredMap = nullptr;
    bool m_bFitOnce = false;
    CWnd* m_pView = nullptr;
    std::unique_ptr<Gdiplus::Image> m_pDocumentInfoImage;
    Gdiplus::SizeF m_documentInfoSize;
    std::unique_ptr<Gdiplus::Image> m_pPreviewImage;
    Gdiplus::SizeF m_previewSize;
    float m_fGanttImageScale = 1.0f;
};
