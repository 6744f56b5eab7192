/*
 * Posts one form to an update service over WinINet and acts on the answer. Host, object and body
 * have to be set before Start, since the worker then runs Run on its own thread and deletes the
 * checker. Run goes through Connect, PostRequest and TakeReply, and a failure at one stage skips
 * those after it. The only state shared between checkers is an atomic count of workers, which
 * IsRunning and WaitForWorkers read.
 */
#include "app/UpdateChecker.h"

#include "app/FileHelpers.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

std::atomic<int> g_running{0};

UINT UpdateThreadProc(LPVOID pParam)
{
    auto* pChecker = static_cast<CUpdateChecker*>(pParam);
    pChecker->Run();
    // The checker is deleted before the count drops, so once WaitForWorkers reports none running,
    // the handles are closed too.
    delete pChecker;
    --g_running;
    return 0;
}

} // namespace

CUpdateChecker::~CUpdateChecker()
{
    CloseHandles();
}

CString CUpdateChecker::BuildRequestBody(const CString& programName, int build,
                                         const CString& language)
{
    CString body;
    body.Format("ProgName=" + programName + "&Build=%d&Language=" + language, build);
    return body;
}

long long CUpdateChecker::DaysSince(const CString& lastCheck, std::time_t now)
{
    int year = 1980;
    int month = 1;
    int day = 1;
    // Fields that cannot be read keep their defaults, so text without numbers counts from 1
    // January 1980 and gives a large result.
    std::sscanf(lastCheck, "%d %d %d", &year, &month, &day);
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    // With -1 mktime itself works out whether daylight saving time applied on that date.
    date.tm_isdst = -1;
    const std::time_t then = std::mktime(&date);
    // The division drops the part day: from "2024 6 10" to 9:00 on 12 June is 57 hours, which
    // gives 2.
    return static_cast<long long>(now - then) / 86400;
}

CString CUpdateChecker::FormatCheckDate(std::time_t now)
{
    std::tm local{};
    localtime_r(&now, &local);
    CString text;
    // The space flag in "% d" puts the blank before the day, so 7 May 2024 becomes "2024 5 7",
    // which DaysSince reads back.
    text.Format("%d %d% d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

bool CUpdateChecker::Start()
{
    // Counted before the thread exists, so that a worker ending at once cannot take the count
    // below zero; a failed start takes it back.
    ++g_running;
    m_pThread = AfxBeginThread(UpdateThreadProc, this, THREAD_PRIORITY_NORMAL, 0, 0, nullptr);
    if (!m_pThread) {
        --g_running;
        return false;
    }
    return true;
}

bool CUpdateChecker::IsRunning()
{
    return g_running > 0;
}

bool CUpdateChecker::WaitForWorkers(DWORD milliseconds)
{
    // The steady clock keeps the wait's length right if the system time is changed meanwhile. A
    // wait of 0 only reports the present state.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (IsRunning() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return !IsRunning();
}

bool CUpdateChecker::Run()
{
    // Connect has already closed its own handles when it fails.
    if (!Connect())
        return false;
    CString reply;
    if (PostRequest(m_strObject, m_strBody, reply))
        TakeReply(reply);
    CloseHandles();
    return true;
}

bool CUpdateChecker::IsWebAddress(const CString& text)
{
    // Only the scheme is compared in lower case; the length stays the same, so host indexes text
    // as well.
    CString lower = text;
    lower.MakeLower();
    int host = 0;
    if (lower.Left(7) == "http://")
        host = 7;
    else if (lower.Left(8) == "https://")
        host = 8;
    else
        return false;
    if (host >= text.GetLength() || text[host] == '/' || text[host] == ':')
        return false;
    // The address becomes one argument of the browser: nothing in it may read as more.
    for (int i = 0; i < text.GetLength(); ++i) {
        // As a signed char, a byte above 0x7F would be negative and pass for a control character.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c <= ' ' || c == '"' || c == 0x7F)
            return false;
    }
    return true;
}

void CUpdateChecker::TakeReply(const CString& reply)
{
    // The comparison is case-sensitive and looks at the last two characters only.
    if (reply.Right(2) == "OK") {
        if (CWinApp* pApp = AfxGetApp())
            pApp->WriteProfileString("AutoUpdate", "LastCheck",
                                     FormatCheckDate(std::time(nullptr)));
        return;
    }
    // An address is where the new build is; anything else (an error page, a cut reply) counts
    // as no update, and the next start asks again.
    if (IsWebAddress(reply))
        OpenWithHtmlHandler(reply);
}

bool CUpdateChecker::Connect()
{
    m_hSession = InternetOpenA("AutoUpdate", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (!m_hSession)
        return false;
    // Up to five attempts share one session, with no pause between them.
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_hConnection = InternetConnectA(m_hSession, m_strHost, INTERNET_DEFAULT_HTTP_PORT, "", "",
                                         INTERNET_SERVICE_HTTP, 0, 0);
        if (m_hConnection)
            return true;
    }
    CloseHandles();
    return false;
}

bool CUpdateChecker::PostRequest(const CString& object, const CString& body, CString& reply)
{
    if (!m_hConnection)
        return false;
    HINTERNET hRequest = HttpOpenRequestA(m_hConnection, "POST", object, "HTTP/1.0", nullptr,
                                          nullptr, INTERNET_FLAG_KEEP_CONNECTION, 0);
    if (!hRequest)
        return false;
    bool result = false;
    // The length of -1 passed with this header makes WinINet measure the zero-terminated text
    // itself.
    const char kContentType[] = "Content-Type: application/x-www-form-urlencoded";
    CString data(body);
    if (HttpAddRequestHeadersA(hRequest, kContentType, static_cast<DWORD>(-1),
                               HTTP_ADDREQ_FLAG_REPLACE | HTTP_ADDREQ_FLAG_ADD)
        && HttpSendRequestA(hRequest, nullptr, 0, data.GetBuffer(),
                            static_cast<DWORD>(data.GetLength()))) {
        if (char* status = QueryHttpInfo(hRequest, HTTP_QUERY_STATUS_CODE)) {
            // Only status 200 has its body read; otherwise the result stays false and reply is
            // left as it was.
            if (std::atoi(status) == 200)
                result = ReadReply(hRequest, reply);
            delete[] status;
        }
    }
    data.ReleaseBuffer();
    InternetCloseHandle(hRequest);
    return result;
}

bool CUpdateChecker::ReadReply(HINTERNET hRequest, CString& reply)
{
    // A reply may arrive in several parts: what is available now is only the first of them.
    std::string text;
    std::vector<char> buffer(4096);
    for (;;) {
        DWORD read = 0;
        // A failed read discards the parts already gathered, so a cut reply never reaches
        // TakeReply. A successful read of 0 bytes marks the end.
        if (!InternetReadFile(hRequest, buffer.data(), static_cast<DWORD>(buffer.size()), &read)) {
            reply.Empty();
            return false;
        }
        if (read == 0)
            break;
        text.append(buffer.data(), read);
    }
    // The text ends at the first zero byte; without one, find gives npos and substr keeps
    // everything.
    reply = text.substr(0, text.find('\0')).c_str();
    return true;
}

void CUpdateChecker::CloseHandles()
{
    // The connection goes before the session it was opened from. Clearing both members lets the
    // destructor call this again after Run without closing a handle twice.
    if (m_hConnection)
        InternetCloseHandle(m_hConnection);
    if (m_hSession)
        InternetCloseHandle(m_hSession);
    m_hConnection = nullptr;
    m_hSession = nullptr;
}

char* QueryHttpInfo(HINTERNET hRequest, DWORD infoLevel)
{
    DWORD length = 0;
    char* text = nullptr;
    // The first call passes no buffer and fails, leaving the needed size in length; the loop then
    // allocates that much and asks again. Other errors end it with null.
    while (!HttpQueryInfoA(hRequest, infoLevel, text, &length, nullptr)) {
        delete[] text;
        text = nullptr;
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            return nullptr;
        // The extra, zeroed byte keeps the text terminated.
        text = new char[length + 1]();
    }
    return text;
}
