/*
 * Implements the COM shell link object on top of symbolic links, for reading them. Load reads a
 * link and works out its target, GetPath hands the target out and Resolve checks that it exists;
 * SetPath changes the object in memory alone. Until Load or SetPath has succeeded the target is
 * empty, and GetPath answers S_FALSE. The class registers its factory for CLSID_ShellLink during
 * static initialisation.
 */
#include <errhandlingapi.h>
#include <fileapi.h>
#include <objbase.h>
#include <shobjidl.h>
#include <unistd.h>

#include <platform/ComObject.h>
#include <platform/Paths.h>
#include <platform/Text.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

namespace {

// A link is a symbolic link; its target, relative to the link's folder when not absolute, is
// what the link names.
class CShellLinkObject : public platform::ComObject<IShellLinkA, IPersistFile>
{
public:
    HRESULT STDMETHODCALLTYPE GetPath(LPSTR pszFile, int cch, WIN32_FIND_DATAA* pfd,
                                      DWORD fFlags) override
    {
        if (!pszFile || cch <= 0)
            return E_INVALIDARG;
        if (pfd)
            *pfd = WIN32_FIND_DATAA{};
        const std::string& path = (fFlags & SLGP_RAWPATH) ? m_raw : m_target;
        // A path too long for the buffer is cut and still gives S_OK: with cch 5 the caller gets
        // four characters and the null.
        const size_t n = std::min(path.size(), static_cast<size_t>(cch - 1));
        std::memcpy(pszFile, path.data(), n);
        pszFile[n] = '\0';
        // The buffer already holds an empty string at this point.
        if (path.empty())
            return S_FALSE;
        if (pfd) {
            const size_t slash = path.rfind('/');
            const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
            // The structure was zeroed above, so leaving out the last byte keeps the name
            // terminated.
            std::strncpy(pfd->cFileName, name.c_str(), sizeof(pfd->cFileName) - 1);
            struct stat st
            {
            };
            // If the target does not exist, the name is still filled in and the attributes stay 0.
            if (stat(path.c_str(), &st) == 0)
                pfd->dwFileAttributes =
                    S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetPath(LPCSTR pszFile) override
    {
        if (!pszFile)
            return E_INVALIDARG;
        // The raw text is kept beside the resolved path, so SLGP_RAWPATH returns what the caller
        // passed in.
        m_raw = pszFile;
        m_target = platform::ResolvePath(pszFile);
        m_bDirty = true;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Resolve(HWND, DWORD) override
    {
        struct stat st
        {
        };
        // stat follows a chain of links to its end. A missing target is reported, not searched
        // for, and the window and flags play no part.
        if (m_target.empty() || stat(m_target.c_str(), &st) != 0)
            return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* pClassID) override
    {
        if (!pClassID)
            return E_POINTER;
        *pClassID = CLSID_ShellLink;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IsDirty() override { return m_bDirty ? S_OK : S_FALSE; }
    HRESULT STDMETHODCALLTYPE Load(LPCOLESTR pszFileName, DWORD) override
    {
        if (!pszFileName)
            return E_INVALIDARG;
        const std::string utf8 = platform::Utf8FromUtf16(pszFileName);
        const std::string link = platform::ResolvePath(utf8.c_str());
        struct stat st
        {
        };
        // lstat looks at the link itself; an ordinary file is refused even though it exists.
        if (lstat(link.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        // For a link st_size is the length of its target, but some file systems, such as /proc,
        // report 0; 4096 bytes are then set aside.
        std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096), '\0');
        const ssize_t n = readlink(link.c_str(), target.data(), target.size());
        if (n <= 0)
            return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        // readlink adds no null and returns the length, so the string is cut to that.
        target.resize(static_cast<size_t>(n));
        // The members change only from here on, so a failed Load keeps the earlier state.
        m_raw = target;
        // A relative target counts from the link's folder: "/home/u/a" holding "docs/b" names
        // "/home/u/docs/b".
        if (target[0] != '/') {
            const size_t slash = link.rfind('/');
            target = (slash == std::string::npos ? std::string(".") : link.substr(0, slash)) + "/"
                     + target;
        }
        m_target = target;
        m_file = link;
        m_bDirty = false;
        return S_OK;
    }
    // Making links is nobody's need here.
    HRESULT STDMETHODCALLTYPE Save(LPCOLESTR, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SaveCompleted(LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetCurFile(LPOLESTR* ppszFileName) override
    {
        if (!ppszFileName)
            return E_POINTER;
        const std::u16string name = platform::Utf16FromUtf8(m_file);
        // The caller owns this memory and frees it with CoTaskMemFree, also when the result is
        // S_FALSE and the name is empty. The extra unit holds the null.
        auto* text = static_cast<LPOLESTR>(CoTaskMemAlloc((name.size() + 1) * sizeof(OLECHAR)));
        if (!text)
            return E_OUTOFMEMORY;
        std::memcpy(text, name.c_str(), (name.size() + 1) * sizeof(OLECHAR));
        *ppszFileName = text;
        return m_file.empty() ? S_FALSE : S_OK;
    }

private:
    // Private, so code outside cannot delete the object directly; its life ends through Release.
    ~CShellLinkObject() override = default;

    std::string m_raw;    // as the link holds it
    std::string m_target; // the file it names
    std::string m_file;   // the link loaded
    bool m_bDirty = false;
};

HRESULT CreateShellLinkInstance(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    auto* pObject = new CShellLinkObject;
    const HRESULT hr = pObject->QueryInterface(riid, ppv);
    // Gives up the creating reference once QueryInterface has taken its own. The caller then holds
    // the sole reference, or the object goes away if the interface was refused.
    pObject->Release();
    return hr;
}

} // namespace

namespace platform::internal {

// The comma expression runs the registration for its effect and leaves 0 in the constant.
const int g_shellLinkRegistered =
    (platform::RegisterComClass(CLSID_ShellLink, nullptr, CreateShellLinkInstance), 0);

} // namespace platform::internal
