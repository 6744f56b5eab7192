/*
 * Holds the units, labels and zoom levels of the chart's time axis and converts between time and
 * pixels. Definitions come from an ini file, or from a built-in pair if that fails. Choosing a
 * tier, a zoom level or a fit first sets only the current top and bottom labels; ApplyTiers() then
 * derives the pixel scale, updates the drawn rows and stores the choice in the project. The zoom
 * methods leave that call to their caller. DrawHeader() paints the rows through an off-screen
 * bitmap.
 */
#include "gantt/GanttTimeScale.h"

#include "document/MindMapDoc.h"
#include "gantt/GantView.h"
#include "gantt/TierResolutionDlg.h"
#include "res/OutlineRes.h"
#include "tasks/NdProject.h"
#include "tasks/TimeScaleUnits.h"

#include <afxwin.h>
#include <winprofile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>

namespace {

CString GanttTimeScaleRead(const CString& path, const CString& section, const CString& key)
{
    char buffer[260] = {};
    // A missing key reads as an empty string, which the parsing loops use as the end of a list.
    // Values longer than 259 characters are cut off.
    GetPrivateProfileString(section, key, "", buffer, sizeof buffer, path);
    return buffer;
}

bool GanttTimeScaleFileExists(const CString& path)
{
    std::error_code error;
    // The error_code overload reports a bad path as false instead of throwing.
    return !path.IsEmpty() && std::filesystem::is_regular_file(path.GetString(), error);
}

double GanttTimeScaleSecondsPerPixel(const CGanttLabel* pLabel)
{
    // A label without width ranks as the coarsest scale instead of dividing by zero. A day of
    // 86400 seconds at 19 pixels gives about 4547 seconds per pixel.
    if (pLabel->m_nWidth <= 0)
        return std::numeric_limits<double>::infinity();
    return GetUnitSeconds(pLabel->m_pUnit->m_strSpan, false) / pLabel->m_nWidth;
}

} // namespace

CGanttTimeScale::CGanttTimeScale(CGantView* pView)
    : m_pView(pView)
{
    CString folder;
    CString language;
    if (CWinApp* pApp = AfxGetApp()) {
        folder = pApp->GetProfileString("Options", "ResourcePath", "");
        language = pApp->GetProfileString("Options", "Language", "");
    }
    // With language "DE" the name is GanttTimeDE.ini, and GanttTime.ini is tried if that is not a
    // file. The folder is simply prefixed, so it must end with its own separator.
    CString path = folder + "GanttTime" + language + ".ini";
    if (!GanttTimeScaleFileExists(path))
        path = folder + "GanttTime.ini";
    LoadDefinitions(path);
}

CGanttTimeScale::~CGanttTimeScale() = default;

void CGanttTimeScale::LoadDefinitions(const CString& path)
{
    const bool bExists = GanttTimeScaleFileExists(path);
    if (bExists && ParseFile(path))
        return;
    if (bExists)
        AfxMessageBox("Your Gantttime.ini file is corrupt :\n" + m_strLastError, MB_OK);
    else
        AfxMessageBox("Your Gantttime.ini file does not exist.", MB_OK);
    // Reached when the file is absent or rejected, so the chart still has units to choose from.
    AddFallbackDefinitions();
}

void CGanttTimeScale::AddFallbackDefinitions()
{
    const struct
    {
        const char *id, *span, *bottomTiers, *pattern, *sample;
        int width;
    } units[] = {{"Weeks", "1W", "Days", "%D %M1 '%Y1", "28 Jan '07, ...", 64},
                 {"Days", "1D", "", "%D4", "M, T, W, ...", 19}};
    for (const auto& u : units) {
        auto pUnit = std::make_unique<CGanttUnit>();
        pUnit->m_strId = pUnit->m_strUnitLabel = u.id;
        pUnit->m_strSpan = u.span;
        // Weeks names Days as its default bottom tier, so selecting Weeks at the end sets both
        // labels. Days has none and would leave the bottom tier alone.
        pUnit->m_strBottomTiers = pUnit->m_strDefBottomTier = u.bottomTiers;
        pUnit->m_strDefTopLabel = pUnit->m_strDefBottomLabel = "L0";
        auto pLabel = std::make_unique<CGanttLabel>();
        pLabel->m_strKey = "L0";
        pLabel->m_strPattern = u.pattern;
        pLabel->m_strSample = u.sample;
        pLabel->m_nWidth = u.width;
        // The back pointer stays valid when m_units grows, because the vector moves the unique_ptr
        // and not the unit.
        pLabel->m_pUnit = pUnit.get();
        pUnit->m_labels.push_back(std::move(pLabel));
        m_units.push_back(std::move(pUnit));
    }
    SelectTopTier("Weeks", "");
}

bool CGanttTimeScale::ParseFile(const CString& path)
{
    m_units.clear();
    m_zoomLevels.clear();
    m_fitLevels.clear();
    // The current labels and the levels point into the units, so they are cleared along with them.
    m_pTopLabel = m_pBottomLabel = nullptr;
    m_strLastError.Empty();

    // Sections are read as Unit0, Unit1 and so on up to the first without an ID; a gap in the
    // numbers hides all later ones.
    for (int n = 0;; ++n) {
        CString section;
        section.Format("Unit%d", n);
        auto pUnit = std::make_unique<CGanttUnit>();
        pUnit->m_strId = GanttTimeScaleRead(path, section, "ID");
        if (pUnit->m_strId.IsEmpty())
            break;
        // Each key is paired with the field it fills, so one loop can read and check all the
        // required values.
        const std::pair<const char*, CString*> required[] = {
            {"UnitLabel", &pUnit->m_strUnitLabel},
            {"DefTopLabel", &pUnit->m_strDefTopLabel},
            {"DefBottomLabel", &pUnit->m_strDefBottomLabel},
            {"Span", &pUnit->m_strSpan}};
        for (const auto& [key, pValue] : required) {
            *pValue = GanttTimeScaleRead(path, section, key);
            if (pValue->IsEmpty()) {
                m_strLastError = "Section " + section + " is missing value for " + key;
                return false;
            }
        }
        // These two may be empty: an empty default bottom tier makes SelectBottomTier() keep the
        // current one.
        pUnit->m_strBottomTiers = GanttTimeScaleRead(path, section, "BottomTiers");
        pUnit->m_strDefBottomTier = GanttTimeScaleRead(path, section, "DefBottomTier");
        // The raw pointer is taken before the move and stays usable, as the unit itself does not
        // change address.
        CGanttUnit* pAdded = pUnit.get();
        m_units.push_back(std::move(pUnit));
        for (int l = 0;; ++l) {
            CString key;
            key.Format("L%d", l);
            const CString value = GanttTimeScaleRead(path, section, key);
            if (value.IsEmpty())
                break;
            // A label has the form pattern#width#sample: "%D4#19#M, T, W" gives pattern "%D4",
            // width 19 and sample "M, T, W". Only the first two marks split, so the sample may
            // contain more.
            const int first = value.Find('#');
            const int second = first < 0 ? -1 : value.Find('#', first + 1);
            if (second < 0)
                return false;
            auto pLabel = std::make_unique<CGanttLabel>();
            pLabel->m_strKey = key;
            pLabel->m_strPattern = value.Left(first);
            // Text that is not a number gives width 0, which the scale calculations guard against.
            pLabel->m_nWidth = std::atoi(value.Mid(first + 1, second - first - 1).GetString());
            pLabel->m_strSample = value.Mid(second + 1);
            pLabel->m_pUnit = pAdded;
            pAdded->m_labels.push_back(std::move(pLabel));
        }
        if (pAdded->m_labels.empty()) {
            m_strLastError = "Section " + section + " has no labels";
            return false;
        }
    }

    m_strDefaultTopUnit = GanttTimeScaleRead(path, "General", "DefaultTopUnit");
    if (m_strDefaultTopUnit.IsEmpty())
        m_strDefaultTopUnit = "Weeks";
    // Levels are read after the units because they name them by id.
    if (!ParseLevels(path, false) || !ParseLevels(path, true))
        return false;
    SelectTopTier(m_strDefaultTopUnit, "");
    return true;
}

// Reads Zoom0, Zoom1 and so on, or the Fit keys, until the first empty one. A value such as
// "Weeks#Days" names the top and then the bottom unit, and any bad entry rejects the file.
bool CGanttTimeScale::ParseLevels(const CString& path, bool bFit)
{
    const CString prefix = bFit ? "Fit to screen section has " : "Zoom section has ";
    for (int n = 0;; ++n) {
        CString key;
        key.Format(bFit ? "Fit%d" : "Zoom%d", n);
        const CString value = GanttTimeScaleRead(path, "General", key);
        if (value.IsEmpty())
            return true;
        const int hash = value.Find('#');
        if (hash < 0) {
            if (!bFit)
                m_strLastError = "Zoom section has wrong format on line : " + key;
            return false;
        }
        CGanttUnit* pTop = FindUnit(value.Left(hash));
        if (!pTop) {
            m_strLastError = prefix + "unknown top tier on line : " + key;
            return false;
        }
        CGanttUnit* pBottom = FindUnit(value.Mid(hash + 1));
        if (!pBottom) {
            m_strLastError = prefix + "unknown bottom tier on line : " + key;
            return false;
        }
        // A level stores the default labels of both units. FindLabel() falls back to a unit's
        // first label, so an unknown default key still gives a usable level.
        Level level{FindLabel(pTop, pTop->m_strDefTopLabel),
                    FindLabel(pBottom, pBottom->m_strDefBottomLabel)};
        if (!level.pTop || !level.pBottom) {
            m_strLastError = prefix + "unknown bottom tier default label on line : " + key;
            return false;
        }
        (bFit ? m_fitLevels : m_zoomLevels).push_back(level);
    }
}

void CGanttTimeScale::AddTier()
{
    // Order gives a tier its role: the first added is the top row, and the second is the bottom
    // row that GetBottomUnit() reads.
    m_tiers.push_back(std::make_unique<CGanttTier>(this));
    ArrangeTiers();
}

// Stacks the rows and resets their fonts, alignment and colours. It covers every tier each time,
// so an earlier row is simply set up again when one is added.
void CGanttTimeScale::ArrangeTiers()
{
    for (size_t i = 0; i < m_tiers.size(); ++i) {
        CGanttTier& tier = *m_tiers[i];
        const bool bTop = i == 0;
        // With a tier height of 20 the rows start at y 1 and y 21.
        tier.m_Rect =
            Gdiplus::Rect(0, 1 + static_cast<int>(i) * m_nTierHeight, m_nChartWidth, m_nTierHeight);
        tier.m_pFont = std::make_unique<Gdiplus::Font>(u"arial", 8.0f);
        tier.m_pFormat = std::make_unique<Gdiplus::StringFormat>(Gdiplus::StringFormatFlagsNoWrap);
        tier.m_pFormat->SetLineAlignment(Gdiplus::StringAlignmentCenter);
        tier.m_pFormat->SetAlignment(bTop ? Gdiplus::StringAlignmentNear
                                          : Gdiplus::StringAlignmentCenter);
        if (bTop) {
            tier.m_pWorkingBrush =
                std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(0xFF3F445A));
            // The top row uses the same colour for both brushes, so it does not show free time;
            // the other rows do.
            tier.m_pNonWorkingBrush =
                std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(0xFF3F445A));
            tier.m_WorkingTextColor = tier.m_NonWorkingTextColor = Gdiplus::Color(0xFFFFFFFF);
        } else {
            tier.m_pWorkingBrush =
                std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(0xFFFFFFFF));
            tier.m_pNonWorkingBrush =
                std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(0xFF757887));
            tier.m_WorkingTextColor = Gdiplus::Color(0xFF000000);
            tier.m_NonWorkingTextColor = Gdiplus::Color(0xFFFFFFFF);
        }
    }
}

CGanttTier* CGanttTimeScale::GetTier(int i) const
{
    return i >= 0 && i < static_cast<int>(m_tiers.size()) ? m_tiers[i].get() : nullptr;
}

int CGanttTimeScale::GetHeaderHeight() const
{
    // Two tiers of height 20 give 42 pixels: one above the rows, 40 for them and one for the
    // closing line that DrawHeader() draws at y 41.
    return static_cast<int>(m_tiers.size()) * (m_nTierHeight + 1);
}

CString CGanttTimeScale::GetBottomUnit() const
{
    const CGanttTier* pBottom = GetTier(1);
    // Until a second tier exists, the step is one day.
    return pBottom ? pBottom->m_strUnit : CString("1D");
}

CTimeTask CGanttTimeScale::GetViewStart() const
{
    return m_pView ? m_pView->GetViewStart() : CTimeTask(0.0);
}

int CGanttTimeScale::TimeToX(const CTimeTask& time, double reference, bool* pVisible) const
{
    // A reference of 0 stands for the view start.
    if (reference == 0.0)
        reference = GetViewStart().GetTime();
    // A scale from a damaged file can be far off; x stays a pixel position all the same.
    const double x = std::trunc(m_fPixelsPerSecond * (time.GetTime() - reference));
    // Half the int range on either side means that the difference of two positions plus one, as
    // CGanttTier::Draw() computes it, still fits in an int.
    constexpr double kLimit = std::numeric_limits<int>::max() / 2;
    const int result = std::isnan(x) ? 0 : static_cast<int>(std::clamp(x, -kLimit, kLimit));
    // Only the right edge is tested, so a time left of the chart counts as visible. The header
    // rows need this, as their first cell may start there.
    if (pVisible)
        *pVisible = result < m_nChartWidth;
    return result;
}

CTimeTask CGanttTimeScale::XToTime(int x) const
{
    // The added second moves the time just past the pixel's left edge, so a small rounding error
    // cannot drop it into the step before.
    return CTimeTask(GetViewStart().GetTime() + (x / m_fPixelsPerSecond + 1.0));
}

int CGanttTimeScale::GetStepWidth() const
{
    const CTimeTask start = GetViewStart();
    // Measures the step beginning at the view start; where steps differ in length, others may be
    // wider or narrower.
    return TimeToX(AddUnitSteps(start, GetBottomUnit())) - TimeToX(start);
}

// An empty id takes the default unit with its default label and ignores labelKey. An unknown id
// returns false and changes nothing.
bool CGanttTimeScale::SelectTopTier(const CString& unitId, const CString& labelKey)
{
    const bool bDefault = unitId.IsEmpty();
    CGanttUnit* pUnit = FindUnit(bDefault ? m_strDefaultTopUnit : unitId);
    if (!pUnit)
        return false;
    const CString key = bDefault || labelKey.IsEmpty() ? pUnit->m_strDefTopLabel : labelKey;
    m_pTopLabel = FindLabel(pUnit, key);
    if (!m_pTopLabel)
        m_pTopLabel = FindLabel(pUnit, pUnit->m_strDefTopLabel);
    // Choosing a top tier also resets the bottom one to that unit's default, so a caller wanting
    // another bottom tier must select it afterwards.
    SelectBottomTier(pUnit->m_strDefBottomTier, "");
    return true;
}

bool CGanttTimeScale::SelectBottomTier(const CString& unitId, const CString& labelKey)
{
    // No id means no preference: the current bottom label is kept and the call succeeds.
    if (unitId.IsEmpty())
        return true;
    CGanttUnit* pUnit = FindUnit(unitId);
    if (!pUnit)
        return false;
    m_pBottomLabel = FindLabel(pUnit, labelKey.IsEmpty() ? pUnit->m_strDefBottomLabel : labelKey);
    if (!m_pBottomLabel)
        m_pBottomLabel = FindLabel(pUnit, pUnit->m_strDefBottomLabel);
    return true;
}

bool CGanttTimeScale::SetCurrentLabels(CGanttLabel* pTop, CGanttLabel* pBottom)
{
    // The labels change as a pair or not at all. The pixel scale follows only when ApplyTiers()
    // runs.
    if (!pTop || !pBottom)
        return false;
    m_pTopLabel = pTop;
    m_pBottomLabel = pBottom;
    return true;
}

// Turns the current labels into a scale on which both tiers have at least their label width. Both
// widths are compared per common base unit, and the tier that needs more pixels decides.
void CGanttTimeScale::ApplyTiers(bool bRecordUndo)
{
    CGanttTier* pTop = GetTier(0);
    CGanttTier* pBottom = GetTier(1);
    if (!m_pTopLabel || !m_pBottomLabel)
        return;
    const CGanttUnit& topUnit = *m_pTopLabel->m_pUnit;
    const CGanttUnit& bottomUnit = *m_pBottomLabel->m_pUnit;
    if (pTop)
        pTop->m_strLabelPattern = m_pTopLabel->m_strPattern;
    if (pBottom)
        pBottom->m_strLabelPattern = m_pBottomLabel->m_strPattern;

    m_strBaseUnit = GetCommonUnitGranularity(topUnit.m_strSpan, bottomUnit.m_strSpan);
    // Counts of 0 come only from damaged files; they must not divide the scale into infinity.
    const double a = std::max(CountBaseUnits(topUnit.m_strSpan, m_strBaseUnit), 1);
    const double b = std::max(CountBaseUnits(bottomUnit.m_strSpan, m_strBaseUnit), 1);
    // If weeks of 64 pixels and days of 19 share a base of one day, the top needs 64 / 7, about
    // 9.1, and the bottom 19. The bottom decides, the scale is 19 / 86400 pixels per second, and a
    // week becomes 133 pixels wide.
    const double g = m_pTopLabel->m_nWidth / a;
    const bool bTopDecides = m_pBottomLabel->m_nWidth / b < g;
    const CGanttLabel* pDecides = bTopDecides ? m_pTopLabel : m_pBottomLabel;
    const double seconds = GetUnitSeconds(pDecides->m_pUnit->m_strSpan, false);
    m_fPixelsPerBaseUnit = bTopDecides ? g : m_pBottomLabel->m_nWidth / b;
    // With a zero width or an unknown span the previous scale stays, so XToTime() does not get a
    // zero to divide by from here.
    if (seconds > 0 && pDecides->m_nWidth > 0)
        m_fPixelsPerSecond = pDecides->m_nWidth / seconds;

    if (pTop)
        pTop->m_strUnit = topUnit.m_strSpan;
    if (pBottom)
        pBottom->m_strUnit = bottomUnit.m_strSpan;

    if (!m_pDocument)
        return;
    // The ids and label keys stored here are what LoadTiersFromProject() reads back.
    if (auto* pProject = dynamic_cast<CNdProject*>(m_pDocument->GetProject())) {
        pProject->SetTopTierUnitId(topUnit.m_strId);
        pProject->SetBottomTierUnitId(bottomUnit.m_strId);
        pProject->SetTopTierFormatId(m_pTopLabel->m_strKey);
        pProject->SetBottomTierFormatId(m_pBottomLabel->m_strKey);
    }
    // Undo is left out when tiers are merely loaded, as that is not an edit.
    if (bRecordUndo && m_pDocument->IsUndoEnabled()) {
        m_pDocument->UpdateDirtyObjects();
        m_pDocument->SaveState(m_pDocument->GetAppString(IDS_GANTT_TIER_CHANGED));
    }
}

bool CGanttTimeScale::RunTierDialog()
{
    CTierResolutionDlg dialog(this, m_pView);
    if (dialog.DoModal() != IDOK)
        return false;
    ApplyTiers(true);
    // -1 means that the labels need not match any zoom level, so the next zoom searches by scale
    // instead of stepping to a neighbour.
    m_nCurrentZoomLevel = -1;
    return true;
}

void CGanttTimeScale::LoadTiersFromProject()
{
    if (m_pDocument) {
        if (auto* pProject = dynamic_cast<CNdProject*>(m_pDocument->GetProject())) {
            // The top tier must come first, because selecting it overwrites the bottom label with
            // its default.
            SelectTopTier(pProject->GetTopTierUnitId(), pProject->GetTopTierFormatId());
            SelectBottomTier(pProject->GetBottomTierUnitId(), pProject->GetBottomTierFormatId());
        }
    }
    ApplyTiers(false);
    m_nCurrentZoomLevel = -1;
}

// Finds the nearest finer or coarser zoom level by seconds per pixel of the bottom label. It
// relies on the levels being listed from coarse to fine.
bool CGanttTimeScale::FindLevel(bool bIn, int& index) const
{
    if (!m_pBottomLabel || m_zoomLevels.size() < 2)
        return false;
    const double current = GanttTimeScaleSecondsPerPixel(m_pBottomLabel);
    const int count = static_cast<int>(m_zoomLevels.size());
    for (int i = 0; i < count; ++i) {
        // With levels at 9450, 4547 and 600 seconds per pixel and a current scale of 4547, zooming
        // in scans forwards to 600 and zooming out scans backwards to 9450. The margin of 0.1
        // skips the level already in use.
        const int n = bIn ? i : count - 1 - i;
        const double spp = GanttTimeScaleSecondsPerPixel(m_zoomLevels[n].pBottom);
        if (bIn ? spp < current - 0.1 : spp > current + 0.1) {
            index = n;
            return true;
        }
    }
    return false;
}

bool CGanttTimeScale::ZoomIn()
{
    if (!m_pBottomLabel || m_zoomLevels.size() < 2)
        return false;
    // From a known level the next index is used directly; otherwise FindLevel() replaces it. At
    // the last level the call returns false and nothing changes.
    int index = m_nCurrentZoomLevel + 1;
    if (m_nCurrentZoomLevel < 0) {
        if (!FindLevel(true, index))
            return false;
    } else if (index >= static_cast<int>(m_zoomLevels.size())) {
        return false;
    }
    m_nCurrentZoomLevel = index;
    return SetCurrentLabels(m_zoomLevels[index].pTop, m_zoomLevels[index].pBottom);
}

bool CGanttTimeScale::ZoomOut()
{
    if (!m_pBottomLabel || m_zoomLevels.size() < 2)
        return false;
    // Mirrors ZoomIn(): one index down, or a search when the level is unknown, and false below
    // level 0.
    int index = m_nCurrentZoomLevel - 1;
    if (m_nCurrentZoomLevel < 0) {
        if (!FindLevel(false, index))
            return false;
    } else if (index < 0) {
        return false;
    }
    m_nCurrentZoomLevel = index;
    return SetCurrentLabels(m_zoomLevels[index].pTop, m_zoomLevels[index].pBottom);
}

bool CGanttTimeScale::CanZoomIn() const
{
    // The index is needed only for the call; the test goes by scale and leaves the current level
    // alone.
    int index = 0;
    return FindLevel(true, index);
}

bool CGanttTimeScale::CanZoomOut() const
{
    int index = 0;
    return FindLevel(false, index);
}

// Chooses the fit level that makes the span as wide as possible without exceeding the chart.
void CGanttTimeScale::FitToSpan(double spanSeconds)
{
    double best = 0;
    const Level* pBest = nullptr;
    for (const Level& level : m_fitLevels) {
        const double step = GetUnitSeconds(level.pBottom->m_pUnit->m_strSpan, false);
        // A unit without a length cannot be measured and would divide by zero below.
        if (step <= 0)
            continue;
        // One step is added as room for a partly used one: ten days at 19 pixels need 11 * 19 =
        // 209.
        const double needed = std::trunc((spanSeconds / step + 1) * level.pBottom->m_nWidth);
        // Of levels needing the same width, the first listed wins.
        if (needed > best + 0.1 && needed <= m_nChartWidth) {
            best = needed;
            pBest = &level;
        }
    }
    // If no level fits, the current labels are kept and applied again.
    if (pBest)
        SetCurrentLabels(pBest->pTop, pBest->pBottom);
    ApplyTiers(true);
    m_nCurrentZoomLevel = -1;
}

void CGanttTimeScale::DrawHeader(Gdiplus::Graphics& graphics)
{
    const int height = GetHeaderHeight();
    if (m_nChartWidth <= 0 || height <= 0)
        return;
    // The bitmap is kept between paints and rebuilt only when the chart width or the header height
    // changes.
    if (!m_pHeaderBitmap || static_cast<int>(m_pHeaderBitmap->GetWidth()) != m_nChartWidth
        || static_cast<int>(m_pHeaderBitmap->GetHeight()) != height) {
        // The graphics object draws into the old bitmap, so it has to go before that bitmap is
        // replaced.
        m_pHeaderGraphics.reset();
        m_pHeaderBitmap =
            std::make_unique<Gdiplus::Bitmap>(m_nChartWidth, height, Gdiplus::PixelFormat32bppARGB);
        m_pHeaderGraphics = std::make_unique<Gdiplus::Graphics>(m_pHeaderBitmap.get());
    }
    m_pHeaderGraphics->Clear(Gdiplus::Color(m_HeaderColor));
    // Index 1 is the bottom tier, the only one allowed the gradient for narrow cells.
    for (size_t i = 0; i < m_tiers.size(); ++i)
        m_tiers[i]->Draw(*m_pHeaderGraphics, i == 1);
    const Gdiplus::Pen line(Gdiplus::Color(0xFF3E445A), 1.0f);
    m_pHeaderGraphics->DrawLine(&line, 0, height - 1, m_nChartWidth, height - 1);
    graphics.DrawImage(m_pHeaderBitmap.get(), 0, 0);
}

// Ids must match exactly, including case. With duplicates the first wins, and an unknown id gives
// null.
CGanttUnit* CGanttTimeScale::FindUnit(const CString& id) const
{
    for (const auto& pUnit : m_units)
        if (pUnit->m_strId == id)
            return pUnit.get();
    return nullptr;
}

CGanttLabel* CGanttTimeScale::FindLabel(CGanttUnit* pUnit, const CString& key)
{
    if (!pUnit || pUnit->m_labels.empty())
        return nullptr;
    for (const auto& pLabel : pUnit->m_labels)
        if (pLabel->m_strKey == key)
            return pLabel.get();
    // An unknown key gives the first label, so a stored key that no longer exists still selects
    // something. Null comes back only for a null unit or one without labels.
    return pUnit->m_labels.front().get();
}
