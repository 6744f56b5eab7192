/*
 * Answers a COM client's calls to a project application: opening, saving, closing and listing
 * project files, and quitting. Start creates the object and enters it among the running objects;
 * after that Call picks the work by DISPID, and the file methods throw DispatchError when they
 * cannot do it. m_projects owns the open files, and m_pActive points at one of them or is null;
 * saving and closing act on that one. The collection, its enumerator and the project objects work
 * on copied names, so later opens and closes don't change a list already handed out.
 */
#include "ProjectApplication.h"

#include "ProjectFile.h"

#include <msproject.h>

#include <platform/Text.h>

#include <algorithm>
#include <filesystem>

namespace platform::office {

namespace {

// The flags are a bit mask, and a client may send get and method together (1 | 2 = 3) when its
// syntax does not tell them apart. Testing the single bit lets such a call pass both this check
// and ProjectIsMethod.
bool ProjectIsGet(WORD flags)
{
    return (flags & DISPATCH_PROPERTYGET) != 0;
}

bool ProjectIsMethod(WORD flags)
{
    return (flags & DISPATCH_METHOD) != 0;
}

/// An object whose members change nothing in this application: the window (5001), its pane
/// (51) and the pane's refresh (9).
class ProjectWindowObject : public DispatchObject
{
public:
    explicit ProjectWindowObject(bool bPane)
        : DispatchObject({})
        , m_bPane(bPane)
    {}

protected:
    HRESULT Call(DISPID id, WORD flags, const std::vector<const VARIANT*>&,
                 VARIANT* pResult) override
    {
        // One class plays both roles: only the window hands out a pane, and only the pane accepts
        // the refresh, so any other pairing ends as member not found.
        if (!m_bPane && id == kProjectIdWindowPane && ProjectIsGet(flags)) {
            SetObject(pResult, new ProjectWindowObject(true));
            return S_OK;
        }
        if (m_bPane && id == kProjectIdRefresh && ProjectIsMethod(flags))
            return S_OK;
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    bool m_bPane;
};

/// A project as the collection hands it out: its full name when it was listed.
class ProjectDocObject : public DispatchObject
{
public:
    explicit ProjectDocObject(std::string fullName)
        : DispatchObject({IID__IProjectDoc})
        , m_fullName(std::move(fullName))
    {}

protected:
    HRESULT Call(DISPID id, WORD flags, const std::vector<const VARIANT*>&,
                 VARIANT* pResult) override
    {
        if (id != kProjectIdFullName || !ProjectIsGet(flags))
            return DISP_E_MEMBERNOTFOUND;
        SetText(pResult, m_fullName);
        return S_OK;
    }

private:
    std::string m_fullName;
};

// Walks its own copy of the names and makes a project object for each as it is fetched. It counts
// its own references and deletes itself when the last one is released.
class ProjectEnumerator : public IEnumVARIANT
{
public:
    explicit ProjectEnumerator(std::vector<std::string> names, size_t next = 0)
        : m_names(std::move(names))
        , m_next(next)
    {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IEnumVARIANT))
            return E_NOINTERFACE;
        *ppv = static_cast<IEnumVARIANT*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count is kept in a local because m_refs is gone once the object has deleted itself.
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }
    // Hands out up to celt items and returns S_FALSE when fewer were left. With three names,
    // m_next at 2 and celt 2, it fills one slot, reports 1 and returns S_FALSE; a further call
    // reports 0.
    HRESULT STDMETHODCALLTYPE Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) override
    {
        if (celt > 0 && !rgVar)
            return E_POINTER;
        ULONG fetched = 0;
        for (; fetched < celt && m_next < m_names.size(); ++fetched, ++m_next) {
            VariantInit(&rgVar[fetched]);
            rgVar[fetched].vt = VT_DISPATCH;
            rgVar[fetched].pdispVal = new ProjectDocObject(m_names[m_next]);
        }
        if (pCeltFetched)
            *pCeltFetched = fetched;
        return fetched == celt ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG celt) override
    {
        // m_next never passes the size, so this subtraction cannot wrap. With one name left,
        // Skip(5) moves to the end and returns S_FALSE.
        const size_t left = m_names.size() - m_next;
        m_next += std::min<size_t>(celt, left);
        return celt <= left ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override
    {
        m_next = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** ppEnum) override
    {
        // The copy starts at the current position, and the two then advance independently.
        if (!ppEnum)
            return E_POINTER;
        *ppEnum = new ProjectEnumerator(m_names, m_next);
        return S_OK;
    }

private:
    // Private, so that outside code cannot delete the object past its reference count; Release is
    // the way to end it.
    virtual ~ProjectEnumerator() = default;

    std::vector<std::string> m_names;
    size_t m_next;
    // Starts at one for the creator, which is why a new enumerator is handed out without a further
    // AddRef.
    std::atomic<ULONG> m_refs{1};
};

/// The open projects when the collection was asked for.
class ProjectCollection : public DispatchObject
{
public:
    explicit ProjectCollection(std::vector<std::string> names)
        : DispatchObject({})
        , m_names(std::move(names))
    {}

protected:
    HRESULT Call(DISPID id, WORD flags, const std::vector<const VARIANT*>&,
                 VARIANT* pResult) override
    {
        if (!ProjectIsGet(flags) && !ProjectIsMethod(flags))
            return DISP_E_MEMBERNOTFOUND;
        // The enumerator is created only when there is a result to take its first reference;
        // otherwise nobody would release it.
        if (id == DISPID_NEWENUM) {
            if (pResult) {
                pResult->vt = VT_UNKNOWN;
                pResult->punkVal = new ProjectEnumerator(m_names);
            }
            return S_OK;
        }
        if (id == kProjectIdCount) {
            if (pResult) {
                pResult->vt = VT_I4;
                pResult->lVal = static_cast<LONG>(m_names.size());
            }
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    std::vector<std::string> m_names;
};

bool ProjectSameName(const std::string& a, const std::string& b)
{
    return CompareNoCaseUtf16(Utf16FromUtf8(a), Utf16FromUtf8(b)) == 0;
}

} // namespace

ProjectApplication::ProjectApplication()
    : DispatchObject({IID__MSProject, IID__EProjectApp2})
{}

ProjectApplication::~ProjectApplication() = default;

ProjectApplication* ProjectApplication::Start()
{
    auto* pApplication = new ProjectApplication();
    // Clients attach to a running application through the running objects, as to a separate
    // program; the strong entry keeps it alive until Quit.
    if (SUCCEEDED(RegisterActiveObject(static_cast<IDispatch*>(pApplication),
                                       CLSID_MSProjectApplication, ACTIVEOBJECT_STRONG,
                                       &pApplication->m_cookie)))
        pApplication->m_running = true;
    // The object is returned even if registration failed. m_running records that m_cookie is
    // valid, and Quit revokes only then.
    return pApplication;
}

// Cases that break out of the switch share the ending that returns True, while the others set
// their own result, or none, and return directly.
HRESULT ProjectApplication::Call(DISPID id, WORD flags, const std::vector<const VARIANT*>& args,
                                 VARIANT* pResult)
{
    const bool bPut = (flags & DISPATCH_PROPERTYPUT) != 0;
    switch (id) {
    case kProjectIdPrepare:
        return ProjectIsMethod(flags) ? S_OK : DISP_E_MEMBERNOTFOUND;
    case kProjectIdWindow:
        if (!ProjectIsGet(flags))
            return DISP_E_MEMBERNOTFOUND;
        SetObject(pResult, new ProjectWindowObject(false));
        return S_OK;
    case kProjectIdFileOpen:
        if (!ProjectIsMethod(flags))
            return DISP_E_MEMBERNOTFOUND;
        FileOpen(args);
        break;
    case kProjectIdFileSaveAs:
        if (!ProjectIsMethod(flags))
            return DISP_E_MEMBERNOTFOUND;
        FileSaveAs(args);
        break;
    case kProjectIdFileClose:
        if (!ProjectIsMethod(flags))
            return DISP_E_MEMBERNOTFOUND;
        FileClose();
        break;
    case kProjectIdProjects: {
        if (!ProjectIsGet(flags))
            return DISP_E_MEMBERNOTFOUND;
        std::vector<std::string> names;
        for (const auto& pProject : m_projects)
            names.push_back(pProject->GetFullName());
        SetObject(pResult, new ProjectCollection(std::move(names)));
        return S_OK;
    }
    case kProjectIdAlerts:
        // Writing is accepted and the value ignored; reading is refused.
        return bPut ? S_OK : DISP_E_MEMBERNOTFOUND;
    case kProjectIdVisible:
        if (bPut) {
            if (args.empty())
                return DISP_E_BADPARAMCOUNT;
            VARIANT value;
            // VariantChangeType clears its destination first, so the variant must be initialised.
            // A Boolean owns nothing, so no clearing is needed afterwards.
            VariantInit(&value);
            if (FAILED(VariantChangeType(&value, args.back(), 0, VT_BOOL)))
                return DISP_E_TYPEMISMATCH;
            m_visible = value.boolVal != VARIANT_FALSE;
            return S_OK;
        }
        if (!ProjectIsGet(flags))
            return DISP_E_MEMBERNOTFOUND;
        if (pResult) {
            pResult->vt = VT_BOOL;
            pResult->boolVal = m_visible ? VARIANT_TRUE : VARIANT_FALSE;
        }
        return S_OK;
    case kProjectIdQuit:
        if (!ProjectIsMethod(flags))
            return DISP_E_MEMBERNOTFOUND;
        Quit();
        break;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
    if (pResult) {
        pResult->vt = VT_BOOL;
        pResult->boolVal = VARIANT_TRUE;
    }
    return S_OK;
}

// An omitted format is accepted, and names match without regard to case. The format is only
// checked here; reading and writing get just the path.
void ProjectApplication::CheckFormat(const std::string& format)
{
    if (format.empty() || ProjectSameName(format, "MSProject.XML")
        || ProjectSameName(format, "MSProject.MPP"))
        return;
    throw DispatchError{E_FAIL, "The file format " + format + " is not available."};
}

void ProjectApplication::FileOpen(const std::vector<const VARIANT*>& args)
{
    const std::string path = TextArgument(args, 0);
    if (path.empty())
        throw DispatchError{E_INVALIDARG, "No file name was given."};
    CheckFormat(TextArgument(args, 9));
    const std::string fullName = ProjectFile::FullPath(path);
    // A file that is already open becomes active without being read again, and keeps its place in
    // the list.
    for (const auto& pProject : m_projects) {
        if (ProjectSameName(pProject->GetFullName(), fullName)) {
            m_pActive = pProject.get();
            return;
        }
    }
    std::string error;
    std::unique_ptr<ProjectFile> pFile = ProjectFile::Read(path, error);
    if (!pFile)
        throw DispatchError{E_FAIL, error};
    // The pointer is taken before the move empties pFile. It stays valid when the vector grows,
    // since only the owning pointers are relocated.
    m_pActive = pFile.get();
    m_projects.push_back(std::move(pFile));
}

void ProjectApplication::FileSaveAs(const std::vector<const VARIANT*>& args)
{
    if (!m_pActive)
        throw DispatchError{E_FAIL, "No project is open."};
    const std::string path = TextArgument(args, 0);
    if (path.empty())
        throw DispatchError{E_INVALIDARG, "No file name was given."};
    CheckFormat(TextArgument(args, 9));
    // The project takes the name of the file it is saved as, as a saved project's file says.
    const std::string oldName = m_pActive->SetName(std::filesystem::path(path).filename().string());
    std::string error;
    if (!m_pActive->Write(path, error)) {
        // The new name had to be set before writing, so a failed write puts the old one back.
        m_pActive->SetName(oldName);
        throw DispatchError{E_FAIL, error};
    }
    const std::string fullName = ProjectFile::FullPath(path);
    // The project now is that file; an earlier project of the same name gives way to it.
    std::erase_if(m_projects, [&](const std::unique_ptr<ProjectFile>& pProject) {
        return pProject.get() != m_pActive && ProjectSameName(pProject->GetFullName(), fullName);
    });
    // Reached only after a successful write. With A active and B also open, saving A over B's path
    // drops the earlier B and lists A under that path.
    m_pActive->SetFullName(fullName);
}

void ProjectApplication::FileClose()
{
    if (!m_pActive)
        throw DispatchError{E_FAIL, "No project is open."};
    std::erase_if(m_projects, [this](const std::unique_ptr<ProjectFile>& pProject) {
        return pProject.get() == m_pActive;
    });
    // The erased project left m_pActive dangling, so it is set again at once. The last project in
    // the list takes over, not the one active before: with A, B and C open and A active, closing A
    // activates C.
    m_pActive = m_projects.empty() ? nullptr : m_projects.back().get();
}

void ProjectApplication::Quit()
{
    m_projects.clear();
    m_pActive = nullptr;
    if (m_running) {
        // Cleared before revoking, so a second Quit, even one arriving during the revocation, does
        // not revoke the cookie again.
        m_running = false;
        // The running objects' reference may be the last one; keep this alive to return.
        AddRef();
        RevokeActiveObject(m_cookie, nullptr);
        Release();
    }
}

} // namespace platform::office
