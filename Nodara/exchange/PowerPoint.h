#pragma once

#include <Tools/ProgressHandler.h>

#include <afxstr.h>

class CRichEditCtrl;

namespace PowerPoint {
struct _Application;
struct DocumentWindow;
struct Selection;
struct _Presentation;
} // namespace PowerPoint

/// The major version of the registered presentation program from
/// "PowerPoint.Application\CurVer"; -1 when the key or its value cannot be read.
int GetPowerPointVersion();

/// The presentation program for the PowerPoint export and import: started or attached, hidden
/// while a job runs, and the objects both directions work through.
class CPowerPoint : public CProgressHandler
{
public:
    CPowerPoint() = default;
    ~CPowerPoint() override;
    CPowerPoint(const CPowerPoint&) = delete;
    CPowerPoint& operator=(const CPowerPoint&) = delete;

    /// Releases window, presentation, selection and application.
    void CleanUp() override;
    /// Attaches to the running program or starts one; true at once when already started. Tells
    /// the person why where there is a reason to give.
    virtual bool Start();
    /// Takes the active window and its selection and hides the program; false without a window.
    virtual bool AttachWindow();
    /// The program's design-template folder; empty when the program cannot be started.
    virtual CString GetTemplatesFolder();

    /// Copies the source's text line by line into the target's selection with the runs'
    /// character formats and the paragraphs' alignment (right and centre kept, all else left);
    /// bullets, indents and tab stops stay behind. A last line without a break gets one.
    static void CopyRichTextRuns(CRichEditCtrl& source, CRichEditCtrl& target);

    PowerPoint::_Application* m_pApplication = nullptr;
    bool m_bCreated = false;
    PowerPoint::DocumentWindow* m_pWindow = nullptr;
    PowerPoint::Selection* m_pSelection = nullptr;
    PowerPoint::_Presentation* m_pPresentation = nullptr;

protected:
    /// Minimises and hides the program.
    void Hide();
};
