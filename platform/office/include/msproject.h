#pragma once

#include <office_export.h>

// The project-planning application's automation object ("MSProject.Application"). It keeps its
// projects as Project XML files: FileOpen reads one, FileSaveAs writes the active project in
// that form whatever format is asked for, as there is no binary writer. Clients call it through
// IDispatch::Invoke by dispatch id.

#include <objbase.h>
#include <oleauto.h>

// The application's dispatch interface.
DEFINE_GUID(IID__MSProject, 0x00020AFF, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x46);
// A project's dispatch interface.
DEFINE_GUID(IID__IProjectDoc, 0x00020B00, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x46);
// The application's interface that closes the active project.
DEFINE_GUID(IID__EProjectApp2, 0x78E9F620, 0xEBC0, 0x11CF, 0xA5, 0x23, 0x00, 0xA0, 0xC9, 0x04, 0xDE,
            0x55);
DEFINE_GUID(CLSID_MSProjectApplication, 0x5B7D2A10, 0x4C61, 0x4E0B, 0x9A, 0x52, 0x31, 0x0F, 0x6E,
            0x84, 0xC2, 0x17);

#pragma GCC visibility push(default)

namespace platform {

/// The application's dispatch ids.
enum ProjectDispatchId : DISPID {
    kProjectIdPrepare = 101,    // method: four optional arguments, changes nothing
    kProjectIdWindow = 5001,    // property get: an object answering kProjectIdWindowPane
    kProjectIdWindowPane = 51,  // property get on that object: an object answering Refresh
    kProjectIdRefresh = 9,      // method on the pane: changes nothing
    kProjectIdFileOpen = 102,   // method: Name, ReadOnly, Merge, …, FormatID (10th), …
    kProjectIdFileSaveAs = 107, // method: Name, Format, …, FormatID (10th), …
    kProjectIdProjects = 5000,  // property get: the collection of open projects
    kProjectIdFileClose = 103,  // method: Save, NoAuto; closes the active project
    kProjectIdAlerts = 5022,    // property put: accepted, changes nothing
    kProjectIdVisible = 5006,   // property get and put
    kProjectIdQuit = 5008,      // method: SaveChanges; ends the application
    kProjectIdFullName = 42,    // property get on a project: its full file name
    kProjectIdCount = 1,        // property get on the collection
};

/// Makes the application class known to CoCreateInstance; runs once, whoever calls. Called from
/// this header so that a module creating the object only by ProgID still links this library.
OFFICE_EXPORT int RegisterProjectClasses();
inline const int g_projectClassesRegistered = RegisterProjectClasses();

/// The class factory of the application: a new running application.
OFFICE_EXPORT HRESULT CreateProjectApplication(REFIID riid, void** ppv);

/// Whether the text is a Project XML file: a well-formed document whose root element is
/// "Project" in the Project namespace. Never follows external references.
OFFICE_EXPORT bool IsProjectXml(const char* data, size_t size);

} // namespace platform

#pragma GCC visibility pop
