/*
 * Keeps a map's descriptive data and moves it to and from named properties of a storage. The
 * constructor fills in the values of a new map, and Load then replaces those the storage has.
 * Before writing, OnSerialize brings the save time, revision, last author and editing time up to
 * date; Save only writes what the members hold, so it has to come after. All times come from one
 * replaceable clock shared by every instance.
 */
#include "document/SummaryInfo.h"

#include "document/IDocumentApp.h"

#include <Vault/Storage.h>

#include <afx.h>

#include <cstdlib>
#include <ctime>

namespace {

int64_t SystemClock()
{
    return static_cast<int64_t>(std::time(nullptr));
}

int64_t (*g_pClock)() = SystemClock;

void LoadString(CStorage* pStorage, const char* pszName, CString& value)
{
    // Loading into a local keeps the caller's value when the property is absent or cannot be read,
    // so a map without it retains the default.
    CString text;
    if (pStorage->HasProperty(pszName) && pStorage->Load(pszName, text))
        value = text;
}

void LoadTime(CStorage* pStorage, const char* pszName, int64_t& value)
{
    long long nValue = 0;
    if (pStorage->HasProperty(pszName) && pStorage->Load(pszName, nValue))
        value = nValue;
}

} // namespace

CSummaryInfo::CSummaryInfo()
    : m_strFooterFont("arial\t12\t0")
    , m_strFooterFormat("$(TITLE) | $(AUTHOR) | $(CURRENTDATE)")
{
    // The call is virtual, but during construction it runs this class's version, not an override.
    // The footer defaults must be set first, because the reset hands them on to
    // GetHeaderFooterDefaults.
    ResetSummary();
}

CSummaryInfo::~CSummaryInfo() = default;

int64_t CSummaryInfo::Now()
{
    return g_pClock();
}

void CSummaryInfo::SetClockForTesting(int64_t (*pClock)())
{
    // Null brings the system clock back, so g_pClock can be called without a check.
    g_pClock = pClock ? pClock : SystemClock;
}

void CSummaryInfo::ResetSummary()
{
    IDocumentApp& app = GetDocumentApp();
    m_strAppName = "Tarnvale Nodara 2.0 BE";
    m_nEditingStart = m_nCreatedTime = m_nAccessedTime = Now();
    m_strAuthor = app.GetCurrentUserName();
    m_strTitle.Empty();
    m_strSubject.Empty();
    m_strKeywords.Empty();
    m_strComments.Empty();
    m_strRevisionNumber.Empty();
    m_strLastAuthor.Empty();
    m_strManager.Empty();
    m_strCategory.Empty();
    m_nEditTime = m_nLastPrintedTime = m_nLastSaveTime = 0;
    m_strCompany = app.GetProfileString("About", "Company", "");
    app.GetHeaderFooterDefaults(m_strFooterFont, m_strFooterFormat, m_nFooterAlignment);
    // Footer formats may hold the misspelt field $(AUTHER); it becomes $(AUTHOR) here and again
    // after loading.
    m_strFooterFormat.Replace("AUTHER", "AUTHOR");
}

bool CSummaryInfo::GetEditTime(int64_t& seconds)
{
    const int64_t now = Now();
    // Adds only the span since the last call and moves the start on, so no second counts twice.
    // With a start of 100 and a clock of 160 it adds 60; another call at 160 adds 0.
    m_nEditTime += now - m_nEditingStart;
    m_nEditingStart = now;
    seconds = m_nEditTime;
    return true;
}

void CSummaryInfo::OnSerialize(CArchive& ar)
{
    if (!ar.m_pDocument)
        return;
    if (ar.IsLoading()) {
        m_nAccessedTime = Now();
        return;
    }
    m_nLastSaveTime = Now();
    // Text that does not start with a number counts as 0: "7" becomes "8", and an empty revision
    // becomes "1".
    m_strRevisionNumber.Format("%ld", std::strtol(m_strRevisionNumber, nullptr, 10) + 1);
    m_strLastAuthor = GetDocumentApp().GetCurrentUserName();
    int64_t nIgnored = 0;
    // Called for its side effect of bringing m_nEditTime up to date before it is stored.
    GetEditTime(nIgnored);
}

bool CSummaryInfo::Save(CStorage* pStorage, bool)
{
    pStorage->Save("SummaryTitle", m_strTitle.GetString());
    pStorage->Save("Subject", m_strSubject.GetString());
    pStorage->Save("Author", m_strAuthor.GetString());
    pStorage->Save("Keywords", m_strKeywords.GetString());
    pStorage->Save("Comments", m_strComments.GetString());
    pStorage->Save("RevisionNumber", m_strRevisionNumber.GetString());
    pStorage->Save("LastAuthor", m_strLastAuthor.GetString());
    // The property names and value types must match those in Load; LoadTime reads times as long
    // long.
    pStorage->Save("CreatedTime", static_cast<long long>(m_nCreatedTime));
    pStorage->Save("LastSaveTime", static_cast<long long>(m_nLastSaveTime));
    pStorage->Save("LastPrintedTime", static_cast<long long>(m_nLastPrintedTime));
    pStorage->Save("AccessedTime", static_cast<long long>(m_nAccessedTime));
    pStorage->Save("EditTime", static_cast<long long>(m_nEditTime));
    pStorage->Save("AppName", m_strAppName.GetString());
    pStorage->Save("Manager", m_strManager.GetString());
    pStorage->Save("Category", m_strCategory.GetString());
    pStorage->Save("Company", m_strCompany.GetString());
    pStorage->Save("PrintFooterFont", m_strFooterFont.GetString());
    pStorage->Save("PrintFooterFormatString", m_strFooterFormat.GetString());
    pStorage->Save("PrintFooterAlignment", static_cast<LONG>(m_nFooterAlignment));
    return true;
}

bool CSummaryInfo::Load(CStorage* pStorage)
{
    LoadString(pStorage, "SummaryTitle", m_strTitle);
    LoadString(pStorage, "Subject", m_strSubject);
    LoadString(pStorage, "Author", m_strAuthor);
    LoadString(pStorage, "Keywords", m_strKeywords);
    LoadString(pStorage, "Comments", m_strComments);
    LoadString(pStorage, "RevisionNumber", m_strRevisionNumber);
    LoadString(pStorage, "LastAuthor", m_strLastAuthor);
    LoadTime(pStorage, "CreatedTime", m_nCreatedTime);
    LoadTime(pStorage, "LastSaveTime", m_nLastSaveTime);
    LoadTime(pStorage, "LastPrintedTime", m_nLastPrintedTime);
    LoadTime(pStorage, "AccessedTime", m_nAccessedTime);
    LoadTime(pStorage, "EditTime", m_nEditTime);
    LoadString(pStorage, "AppName", m_strAppName);
    LoadString(pStorage, "Manager", m_strManager);
    LoadString(pStorage, "Category", m_strCategory);
    LoadString(pStorage, "Company", m_strCompany);
    LoadString(pStorage, "PrintFooterFont", m_strFooterFont);
    LoadString(pStorage, "PrintFooterFormatString", m_strFooterFormat);
    LONG nAlignment = 0;
    if (pStorage->HasProperty("PrintFooterAlignment")
        && pStorage->Load("PrintFooterAlignment", nAlignment))
        m_nFooterAlignment = nAlignment;
    m_strFooterFormat.Replace("AUTHER", "AUTHOR");
    return true;
}

void CSummaryInfo::Set(CString& member, const CString& value)
{
    if (member == value)
        return;
    // Equal values return earlier, so setting a field to what it already holds does not mark the
    // map changed.
    SetDirty();
    member = value;
}

void CSummaryInfo::Set(int64_t& member, int64_t value)
{
    if (member == value)
        return;
    SetDirty();
    member = value;
}

bool CSummaryInfo::Get(int64_t member, int64_t& time)
{
    if (member == 0)
        return false;
    time = member;
    return true;
}
