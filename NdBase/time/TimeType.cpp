/*
 * Loads text formats, tick steps and splitters from an INI file, then uses them to write times as
 * text and to choose the tick distances of a time axis. Most of the work goes through one shared
 * m_pTimeValue, which is set to a time before it formats, floors or measures, so its value means
 * nothing between calls. It must exist before Init, or no tick step is accepted. InitializeTicks
 * also picks the text format that GetTimeText falls back on. The remaining methods create, delete
 * and correct the time infos held by the POM.
 */
#include "TimeType.h"

#include "BaseNode.h"
#include "NdBaseDocument.h"
#include "Node.h"
#include "TimeBase.h"
#include "TimeData.h"
#include "TimeInfo.h"

#include <Vault/POM.h>
#include <Vault/Storage.h>

#include <afxwin.h>
#include <fileapi.h>
#include <winprofile.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

constexpr DWORD kValueSize = 260; // 259 characters and the terminator

bool FileExists(const CString& path)
{
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A missing file, section or key gives an empty text, which is what ends the numbered loops in
// LoadSettingsFromIniFile. Longer values are cut to 259 characters.
CString ReadValue(const char* pszSection, const CString& key, const CString& path)
{
    char buffer[kValueSize] = {};
    GetPrivateProfileStringA(pszSection, key, "", buffer, kValueSize, path);
    return buffer;
}

// Deleting one object can take others with it, so the time infos are collected by id first.
std::vector<GUID> TimeInfoIds(CPOM* pPOM)
{
    std::vector<GUID> ids;
    // Without a POM the list stays empty, so callers may use their pointer inside the loop over
    // the ids without testing it.
    CPersistentObjectList objects;
    if (pPOM)
        pPOM->GetAllObjects(objects);
    for (CPersistentObject* pObject : objects) {
        if (dynamic_cast<CTimeInfo*>(pObject))
            ids.push_back(pObject->GetObjectId());
    }
    return ids;
}

CString ProfileValue(const char* pszEntry)
{
    CWinApp* pApp = AfxGetApp();
    return pApp ? pApp->GetProfileString("Options", pszEntry, "") : CString();
}

} // namespace

CTimeType::CTimeType() = default;

CTimeType::~CTimeType()
{
    // The time value is owned here and must not be deleted by anyone else.
    delete m_pTimeValue;
}

// A configured file wins and is returned unchecked. Otherwise "res" with language "DE" gives
// res/timeformatsDE.ini if that exists, else res/timeformats.ini.
CString CTimeType::LocateTimeFormatsFile(CString file, CString resourcePath, CString language)
{
    if (!file.IsEmpty())
        return file;
    // Stored settings may come from Windows and end in a backslash.
    const int length = resourcePath.GetLength();
    if (length == 0 || (resourcePath[length - 1] != '/' && resourcePath[length - 1] != '\\'))
        resourcePath += '/';
    const CString localised = resourcePath + "timeformats" + language + ".ini";
    if (FileExists(localised))
        return localised;
    return resourcePath + "timeformats.ini";
}

void CTimeType::Init()
{
    LoadSettingsFromIniFile(LocateTimeFormatsFile(
        ProfileValue("TimeFormatsFile"), ProfileValue("ResourcePath"), ProfileValue("Language")));
}

void CTimeType::LoadSettingsFromIniFile(CString path)
{
    // Leaving before the lists are cleared keeps the settings loaded earlier when the file is
    // missing.
    if (!FileExists(path))
        return;
    m_Formats.clear();
    m_TickResolutions.clear();
    m_Splitters.clear();
    const CString section = GetTypeName();
    CString key;
    // Numbering must start at 0 without gaps: with FormatRes0, FormatRes1 and FormatRes3 only the
    // first two are read.
    for (int i = 0;; ++i) {
        key.Format("FormatRes%d", i);
        const CString format = ReadValue(section, key, path);
        if (format.IsEmpty())
            break;
        m_Formats.push_back(format);
    }
    // Must follow the formats, because ParseTimeRes checks each format index against the number
    // loaded. A rejected step is skipped and does not end the loop.
    for (int i = 0;; ++i) {
        key.Format("TickRes%d", i);
        const CString resolution = ReadValue(section, key, path);
        if (resolution.IsEmpty())
            break;
        ParseTimeRes(resolution);
    }
    m_bUseTruncatedText = ReadValue("Settings", "UseTruncatedText", path).Left(1) == "1";
    for (int i = 0;; ++i) {
        key.Format("Splitter%d", i);
        const CString splitter = ReadValue("Splitters", key, path);
        if (splitter.IsEmpty())
            break;
        m_Splitters.push_back(splitter);
    }
}

// Reads count, unit, format index and small tick flag, in that order; a missing flag allows small
// ticks.
bool CTimeType::ParseTimeRes(CString text)
{
    if (text.IsEmpty() || !m_pTimeValue)
        return false;
    CString fields[4];
    int nFields = 0;
    int position = 0;
    while (nFields < 4) {
        // Tokenize skips empty fields, so in "5,,2" the 2 lands in the place of the unit.
        const CString field = text.Tokenize(",", position);
        if (position < 0)
            break;
        if (!field.IsEmpty())
            fields[nFields++] = field;
    }
    TickResolution resolution;
    resolution.count = nFields > 0 ? std::atoi(fields[0]) : 0;
    resolution.unit = nFields > 1 ? fields[1] : CString();
    const int format = nFields > 2 ? std::atoi(fields[2]) : 0;
    resolution.format = format >= 0 && format < static_cast<int>(m_Formats.size()) ? format : 0;
    resolution.bSmallTick = nFields > 3 ? std::atoi(fields[3]) != 0 : true;

    // The length measured from time 0 serves only as the sort key. Units such as months vary in
    // length, so InitializeTicks measures the chosen step again from the start of its data.
    m_pTimeValue->SetTime(0);
    const double step = m_pTimeValue->Add(resolution.count, resolution.unit);
    // A step that is not a number would break the order of the table.
    if (step == 0 || !std::isfinite(step))
        return false;
    // Two entries of equal length share one key, and the later one replaces the earlier.
    m_TickResolutions[step] = resolution;
    return true;
}

CTimeInfo* CTimeType::CreateTimeInfo(CBaseNode* pNode)
{
    CPOM* pPOM = GetPOM();
    auto* pInfo = pPOM ? pPOM->CreateTypedObject<CTimeInfo>() : nullptr;
    if (!pInfo)
        return nullptr;
    if (pNode)
        pNode->SetTimeInfo(pInfo);
    InitializeTimeInfo(pInfo);
    return pInfo;
}

CTimeInfo* CTimeType::GetTimeInfo(CBaseNode*)
{
    return nullptr;
}

// No time is carried over from the other type: converting means dropping the existing infos.
void CTimeType::ConvertTimeInfos(CTimeType*)
{
    DeleteAllTimeInfoObjects();
}

void CTimeType::InitializeTimeType() {}

void CTimeType::DeleteAllTimeInfoObjects()
{
    CPOM* pPOM = GetPOM();
    for (const GUID& id : TimeInfoIds(pPOM)) {
        // An earlier deletion may have taken this object along, so it is looked up anew and a null
        // result is skipped.
        if (CPersistentObject* pInfo = pPOM->GetObjectA(id))
            pInfo->Delete();
    }
}

// Fits stored infos to the current maximum and formats. A start beyond the maximum resets both
// ends, while an end beyond it resets the end alone. SetDirty is called by hand because the direct
// writes bypass the setters.
void CTimeType::VerifyAllTimeInfoObjects()
{
    CPOM* pPOM = GetPOM();
    const int nFormats = static_cast<int>(m_Formats.size());
    const double max = GetMax();
    for (const GUID& id : TimeInfoIds(pPOM)) {
        auto* pInfo = dynamic_cast<CTimeInfo*>(pPOM->GetObjectA(id));
        if (!pInfo)
            continue;
        // Written directly: the setters of task infos would plan again on every change.
        if (pInfo->m_dStartTime > max) {
            pInfo->SetDirty();
            pInfo->m_nStartFormatResolution = -1;
            pInfo->m_dStartTime = 0;
            pInfo->m_nEndFormatResolution = -1;
            pInfo->m_dEndTime = 0;
        } else if (pInfo->GetEndTime() > max) {
            pInfo->SetDirty();
            pInfo->m_nEndFormatResolution = -1;
            pInfo->m_dEndTime = 0;
        }
        // With 4 formats a resolution of 6 becomes 3; with none loaded it becomes -1, the same
        // value a reset leaves.
        if (pInfo->m_nStartFormatResolution >= nFormats) {
            pInfo->SetDirty();
            pInfo->m_nStartFormatResolution = nFormats - 1;
        }
        if (pInfo->m_nEndFormatResolution >= nFormats) {
            pInfo->SetDirty();
            pInfo->m_nEndFormatResolution = nFormats - 1;
        }
    }
}

double CTimeType::GetMin()
{
    return m_dMin;
}

double CTimeType::GetMax()
{
    return m_dMax;
}

double CTimeType::GetInitTime()
{
    return m_dInitTime;
}

double CTimeType::GetStartGap()
{
    return m_dStartGap;
}

double CTimeType::GetEndGap()
{
    return m_dEndGap;
}

CString CTimeType::GetTimeText(CTimeInfo* pInfo)
{
    // Taken once for the whole process, from the first map that asks.
    static bool s_bLabels = false;
    static CString s_strStart;
    static CString s_strEnd;
    if (!s_bLabels) {
        s_bLabels = true;
        if (auto* pDocument = dynamic_cast<CNdBaseDocument*>(GetPOM())) {
            s_strStart = pDocument->LoadResourceString(515);
            s_strEnd = pDocument->LoadResourceString(516);
        } else {
            s_strStart = "Start:";
            s_strEnd = "End:";
        }
    }
    if (!pInfo)
        return CString();
    // The empty format selects the current tick format. The end follows after a single backslash,
    // and only when the span is not zero.
    CString text = s_strStart + GetTimeText(pInfo->GetStartTime(), CString());
    if (pInfo->GetTimeSpan() != 0)
        text += "\\" + s_strEnd + GetTimeText(pInfo->GetEndTime(), CString());
    return text;
}

CString CTimeType::GetTimeText(double time, CString format)
{
    if (!m_pTimeValue)
        return "MISSING";
    m_pTimeValue->SetTime(time);
    return m_pTimeValue->Format(format.IsEmpty() ? m_strTickTextFormat : format);
}

CString CTimeType::GetTruncatedTimeText(double time, double)
{
    return GetTimeText(time, CString());
}

// An index of -1 gives an empty text, which GetInfoGroupText relies on to leave out an unset end.
CString CTimeType::GetFormattedTime(double time, int index)
{
    if (index < 0 || index >= static_cast<int>(m_Formats.size()) || !m_pTimeValue)
        return CString();
    m_pTimeValue->SetTime(time);
    return m_pTimeValue->Format(m_Formats[index]);
}

CString CTimeType::GetInfoGroupText(CNode* pNode)
{
    CTimeInfo* pInfo = pNode ? pNode->GetTimeInfo() : nullptr;
    if (!pInfo)
        return CString();
    const int startRes = pInfo->GetStartFormatResolution();
    const int endRes = pInfo->GetEndFormatResolution();
    const CString start = GetFormattedTime(pInfo->GetStartTime(), startRes);
    const CString end = GetFormattedTime(pInfo->GetEndTime(), endRes);
    if (end.IsEmpty())
        return start;
    // Resolutions 2 and 1 stay on one line, while 3 and 1 are split over two.
    return start + (startRes > 2 || endRes > 2 ? "\n" : " - ") + end;
}

void CTimeType::InitializeTicks(CTimeData* pData)
{
    if (!pData)
        return;
    const double bigMin = pData->GetBigTickMinTimeResolution();
    const double smallMin = pData->GetSmallTickMinTimeResolution();
    if (m_TickResolutions.empty() || !m_pTimeValue)
        return;

    // Takes the shortest step that is at least bigMin: of 3600, 86400 and 604800, a minimum of
    // 90000 picks 604800. If all are shorter, the longest is taken and enlarged below.
    auto big = m_TickResolutions.lower_bound(bigMin);
    const bool bExhausted = big == m_TickResolutions.end();
    if (bExhausted)
        big = std::prev(m_TickResolutions.end());
    const TickResolution& r = big->second;
    const double minTime = pData->GetMinTime();

    m_pTimeValue->SetTime(minTime);
    pData->SetBigTickStartTime(m_pTimeValue->GetFloor(r.count, r.unit));
    double bigStep = m_pTimeValue->Add(r.count, r.unit);
    m_strBigTickUnit = r.unit;

    if (bExhausted) {
        // Multiples of 5, 10, 50, 100 ... of the largest step until one is wide enough.
        double u = bigStep;
        // A step of 10 with a minimum of 120 grows to 50, 100 and then 500. A step of zero or less
        // would never get there, hence the guard.
        if (u > 0) {
            while (u <= bigMin && std::isfinite(u)) {
                u *= 5;
                if (u <= bigMin)
                    u *= 2;
            }
        }
        const double unit = m_pTimeValue->Add(1, r.unit);
        if (unit != 0 && std::isfinite(u)) {
            // Turns the enlarged length back into a count of units, so that the start is floored
            // to the new step and not to the table's.
            const double count = u / unit;
            m_pTimeValue->SetTime(minTime);
            pData->SetBigTickStartTime(m_pTimeValue->GetFloor(count, r.unit));
            bigStep = m_pTimeValue->Add(count, r.unit);
        }
    }

    pData->SetBigTick(bigStep);
    if (r.format >= 0 && r.format < static_cast<int>(m_Formats.size()))
        m_strTickTextFormat = m_Formats[r.format];

    double small = 0;
    // No table step fits here, so the big one is divided: 500 with a minimum of 60 rejects 50 and
    // takes 100.
    if (bExhausted) {
        small = bigStep * 0.1;
        if (small < smallMin)
            small = bigStep * 0.2;
    } else if (big == m_TickResolutions.begin()) {
        // ChooseSmallTick steps back from the big entry, so it must not be called for the first
        // one.
        pData->SetSmallTickCount(0);
        return;
    } else if (!ChooseSmallTick(big, minTime, smallMin, small)) {
        pData->SetSmallTickCount(0);
        return;
    }
    SetSmallTicks(pData, bigStep, small);
}

bool CTimeType::ChooseSmallTick(TickResolutionMap::const_iterator big, double minTime,
                                double smallMin, double& small)
{
    // The finest run of resolutions in the unit just below the big one; the first resolution of
    // the table ends the walk whatever its unit.
    auto candidate = std::prev(big);
    const CString unit = candidate->second.unit;
    while (candidate != m_TickResolutions.cbegin() && candidate->second.unit == unit)
        --candidate;
    if (candidate != m_TickResolutions.cbegin())
        ++candidate;
    // Lengths rise along the table, so the first one above the minimum is the finest usable: of
    // 3600 and 21600, a minimum of 7200 picks 21600.
    for (; candidate != big; ++candidate) {
        const TickResolution& c = candidate->second;
        if (!c.bSmallTick)
            continue;
        m_pTimeValue->SetTime(minTime);
        const double length = m_pTimeValue->Add(c.count, c.unit);
        if (length > smallMin) {
            // The result and both members are written only on success; otherwise they keep their
            // former values.
            small = length;
            m_strSmallTickUnit = c.unit;
            m_nSmallTickCount = c.count;
            return true;
        }
    }
    return false;
}

void CTimeType::SetSmallTicks(CTimeData* pData, double big, double small)
{
    pData->SetSmallTick(small);
    double n = 0;
    if (small != 0) {
        // Counts the small ticks strictly between two big ones and keeps the last at least half a
        // step from the next big one. For 10 and 3, ceil gives 4, so n is 3; 3.5 * 3 = 10.5
        // exceeds 10, so 2 remain.
        n = std::ceil(big / small) - 1;
        if ((n + 0.5) * small > big)
            n -= 1;
    }
    // A step far below the big one would not fit an int, and none could be drawn anyway.
    if (!(n > 0))
        n = 0;
    // The limit has to come before the cast, since converting a double outside the int range is
    // undefined.
    n = std::min(n, static_cast<double>(std::numeric_limits<int>::max()));
    pData->SetSmallTickCount(static_cast<int>(n));
}

double CTimeType::GetValidatedBigTick(double, double step)
{
    return step;
}

double CTimeType::GetValidatedSmallTick(double, double step)
{
    return step;
}

// Formats, steps and splitters are not written here; they come from the INI file through Init.
bool CTimeType::Save(CStorage* pStorage, bool bDeep)
{
    return CChild::Save(pStorage, bDeep);
}

bool CTimeType::Load(CStorage* pStorage)
{
    return CChild::Load(pStorage);
}
