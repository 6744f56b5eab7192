#pragma once

#include <Tools/ProgressHandler.h>

#include <afxstr.h>

namespace Word {
struct _Application;
}

/// The major version of the registered word processor from "Word.Application\CurVer"; -1 when
/// the key or its value cannot be read.
int GetInstalledWordVersion();

/// The word processor for the Word import: attaching to a running instance or starting one, and
/// whether this job started it.
class CWord : public CProgressHandler
{
public:
    CWord() = default;
    ~CWord() override;
    CWord(const CWord&) = delete;
    CWord& operator=(const CWord&) = delete;

    void CleanUp() override;
    virtual bool AttachToWord();
    virtual bool IsAttached();
    virtual int GetInstalledVersion();

    Word::_Application* GetApplication() const { return m_pApplication; }
    bool IsStartedByUs() const { return m_bStartedByUs; }

    /// The attach procedure on any job: finds the running instance or starts one, reporting
    /// two tics on `progress`. Null, after telling the person why where there is a reason to
    /// give, when there is no usable application.
    static Word::_Application* Attach(CProgressHandler& progress, bool& bStartedByUs);

    /// The version text's last two characters without dots, as a number: "Word.Application.12"
    /// gives 12, "8.9" gives 9; no digits give 0.
    static int VersionFromCurVer(const CString& value);

private:
    Word::_Application* m_pApplication = nullptr;
    bool m_bStartedByUs = false;
};

/// Switches the word processor's checking as you type off for a job and back on at its end,
/// touching only the options that were on.
class CWordCheckingPause
{
public:
    /// `bGrammar`: the grammar check too (the import), not only spelling (the export).
    void Suspend(Word::_Application* pApplication, bool bGrammar);
    void Resume(Word::_Application* pApplication);

private:
    bool m_bSpelling = false;
    bool m_bGrammar = false;
};
