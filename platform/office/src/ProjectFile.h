#pragma once

#include <memory>
#include <string>

struct _xmlDoc;

namespace platform::office {

/// One open project: its Project XML document and the full name of its file.
class ProjectFile
{
public:
    ~ProjectFile();
    ProjectFile(const ProjectFile&) = delete;
    ProjectFile& operator=(const ProjectFile&) = delete;

    /// Null, with the reason in error, when the file cannot be read or is no Project XML.
    static std::unique_ptr<ProjectFile> Read(const std::string& path, std::string& error);
    /// Parses Project XML text; null when it is none. Never follows external references.
    static std::unique_ptr<ProjectFile> Parse(const char* data, size_t size);

    /// Writes the project as Project XML through a temporary file beside the target, so a
    /// failed write keeps what was there; false, with the reason in error, on failure.
    bool Write(const std::string& path, std::string& error) const;

    /// Sets the project's Name element, which holds the name of its file, and returns the one
    /// it had; a project without one is left so.
    std::string SetName(const std::string& name);

    const std::string& GetFullName() const { return m_fullName; }
    void SetFullName(const std::string& fullName) { m_fullName = fullName; }

    /// The absolute form of a path, as the application names its files.
    static std::string FullPath(const std::string& path);

private:
    explicit ProjectFile(_xmlDoc* pDocument);

    _xmlDoc* m_pDocument;
    std::string m_fullName;
};

} // namespace platform::office
