#pragma once

#include "OfficeDispatch.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::office {

class ProjectFile;

/// The application object: its open projects, the active one, and its entry in the running
/// objects while it runs. Quit ends that entry and closes every project unsaved.
class ProjectApplication : public DispatchObject
{
public:
    /// A new running application, entered as the running object of its class.
    static ProjectApplication* Start();

protected:
    HRESULT Call(DISPID id, WORD flags, const std::vector<const VARIANT*>& args,
                 VARIANT* pResult) override;

private:
    ProjectApplication();
    ~ProjectApplication() override;

    void FileOpen(const std::vector<const VARIANT*>& args);
    void FileSaveAs(const std::vector<const VARIANT*>& args);
    void FileClose();
    void Quit();
    /// Throws unless the format is one the application reads and writes here.
    static void CheckFormat(const std::string& format);

    std::vector<std::unique_ptr<ProjectFile>> m_projects;
    ProjectFile* m_pActive = nullptr;
    bool m_visible = false;
    DWORD m_cookie = 0;
    bool m_running = false;
};

} // namespace platform::office
