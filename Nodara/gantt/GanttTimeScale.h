#pragma once

#include "gantt/GanttTier.h"
#include "gantt/GanttUnit.h"

#include <NdBase/TimeTask.h>

#include <afx.h>
#include <gdiplus.h>

#include <memory>
#include <vector>

class CGantView;
class CMindMapDoc;

/// The Gantt chart's time axis: the units, labels, zoom and fit levels of the GanttTime file,
/// the two header tiers chosen from them and the mapping between times and pixels.
class CGanttTimeScale
{
public:
    struct Level
    {
        CGanttLabel* pTop = nullptr;
        CGanttLabel* pBottom = nullptr;
    };

    /// Reads the GanttTime file of the program's language from the resource folder; a missing
    /// or damaged file is reported and replaced by weeks over days.
    explicit CGanttTimeScale(CGantView* pView = nullptr);
    ~CGanttTimeScale();

    /// Parses the file, shows the message of a failure and adds the fall-back units after
    /// whatever parsed.
    void LoadDefinitions(const CString& path);
    /// False with the reason in GetLastError; what was read before the failure stays.
    bool ParseFile(const CString& path);
    void AddFallbackDefinitions();

    void AddTier();
    void ArrangeTiers();
    CGanttTier* GetTier(int i) const;
    int GetHeaderHeight() const;
    CString GetBottomUnit() const;

    /// x is cut to whole pixels; a zero reference means the view start. Visible: x < chart width.
    int TimeToX(const CTimeTask& time, double reference, bool* pVisible = nullptr) const;
    int TimeToX(const CTimeTask& time, bool* pVisible = nullptr) const
    {
        return TimeToX(time, 0.0, pVisible);
    }
    CTimeTask XToTime(int x) const;
    int GetStepWidth() const;

    bool SelectTopTier(const CString& unitId, const CString& labelKey);
    bool SelectBottomTier(const CString& unitId, const CString& labelKey);
    bool SetCurrentLabels(CGanttLabel* pTop, CGanttLabel* pBottom);
    void ApplyTiers(bool bRecordUndo);
    /// The "Gantt Timescale" dialog over the view; OK applies the choice as one undo step.
    bool RunTierDialog();
    void LoadTiersFromProject();
    bool ZoomIn();
    bool ZoomOut();
    bool CanZoomIn() const;
    bool CanZoomOut() const;
    void FitToSpan(double spanSeconds);
    void DrawHeader(Gdiplus::Graphics& graphics);

    CGanttUnit* FindUnit(const CString& id) const;
    static CGanttLabel* FindLabel(CGanttUnit* pUnit, const CString& key);

    const std::vector<std::unique_ptr<CGanttUnit>>& GetUnits() const { return m_units; }
    const std::vector<Level>& GetZoomLevels() const { return m_zoomLevels; }
    const std::vector<Level>& GetFitLevels() const { return m_fitLevels; }
    const CString& GetLastError() const { return m_strLastError; }
    CGanttLabel* GetTopLabel() const { return m_pTopLabel; }
    CGanttLabel* GetBottomLabel() const { return m_pBottomLabel; }
    int GetCurrentZoomLevel() const { return m_nCurrentZoomLevel; }
    double GetPixelsPerSecond() const { return m_fPixelsPerSecond; }
    double GetPixelsPerBaseUnit() const { return m_fPixelsPerBaseUnit; }
    const CString& GetBaseUnit() const { return m_strBaseUnit; }
    int GetTierHeight() const { return m_nTierHeight; }
    void SetTierHeight(int height) { m_nTierHeight = height; }
    int GetChartWidth() const { return m_nChartWidth; }
    void SetChartWidth(int width) { m_nChartWidth = width; }
    void SetDocument(CMindMapDoc* pDocument) { m_pDocument = pDocument; }
    CMindMapDoc* GetDocument() const { return m_pDocument; }
    CGantView* GetView() const { return m_pView; }
    CTimeTask GetViewStart() const;

private:
    bool ParseLevels(const CString& path, bool bFit);
    bool FindLevel(bool bIn, int& index) const;

    std::vector<std::unique_ptr<CGanttUnit>> m_units;
    CString m_strDefaultTopUnit;
    std::vector<Level> m_zoomLevels;
    std::vector<Level> m_fitLevels;
    CString m_strLastError;
    CGanttLabel* m_pTopLabel = nullptr;
    CGanttLabel* m_pBottomLabel = nullptr;
    int m_nCurrentZoomLevel = -1; // -1: none, after a fit, a dialog choice or loading
    std::vector<std::unique_ptr<CGanttTier>> m_tiers;
    int m_nTierHeight = 12;
    int m_nChartWidth = 500;
    Gdiplus::ARGB m_HeaderColor = 0xFFFFFFFF;
    std::unique_ptr<Gdiplus::Bitmap> m_pHeaderBitmap;
    std::unique_ptr<Gdiplus::Graphics> m_pHeaderGraphics;
    CMindMapDoc* m_pDocument = nullptr;
    double m_fPixelsPerBaseUnit = 1.0;
    CString m_strBaseUnit = "D";
    double m_fPixelsPerSecond = 1.0;
    CGantView* m_pView;
};
