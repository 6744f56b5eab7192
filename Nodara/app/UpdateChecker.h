#pragma once

// Asks the maker's update service whether a newer build exists, on a worker thread of its own:
// an answer ending in "OK" records the day of the check, anything else is an address that opens
// in the user's web browser.

#include <afxwin.h>
#include <wininet.h>

#include <ctime>

class CUpdateChecker
{
public:
    CUpdateChecker() = default;
    ~CUpdateChecker();
    CUpdateChecker(const CUpdateChecker&) = delete;
    CUpdateChecker& operator=(const CUpdateChecker&) = delete;

    /// The form data sent: the program, its build and the language setting, unescaped.
    static CString BuildRequestBody(const CString& programName, int build, const CString& language);
    /// Whole days from the local midnight of "LastCheck" ("year month day") to now.
    static long long DaysSince(const CString& lastCheck, std::time_t now);
    /// Today's local date as "LastCheck" stores it.
    static CString FormatCheckDate(std::time_t now);

    /// Starts the worker, which deletes the checker when the exchange ends; false (and the
    /// checker still the caller's) when no thread could start.
    bool Start();
    /// Whether a worker started by Start still runs.
    static bool IsRunning();
    /// Waits up to the time for running workers to end; whether none runs afterwards.
    static bool WaitForWorkers(DWORD milliseconds);

    /// The whole exchange.
    bool Run();
    bool Connect();
    bool PostRequest(const CString& object, const CString& body, CString& reply);
    bool ReadReply(HINTERNET hRequest, CString& reply);
    void CloseHandles();
    /// What an answer asks for: "OK" at its end records today, anything else opens.
    void TakeReply(const CString& reply);
    /// Whether text is a whole http or https address with a host, safe to hand to a browser.
    static bool IsWebAddress(const CString& text);

    CWinThread* m_pThread = nullptr;
    CString m_strBody;
    CString m_strHost;
    CString m_strObject;
    HINTERNET m_hSession = nullptr;
    HINTERNET m_hConnection = nullptr;
};

/// A header of the answer as text, or null; the caller frees it with delete[].
char* QueryHttpInfo(HINTERNET hRequest, DWORD infoLevel);
