#include "Pictor.h"

#include "ImageLoader.h"
#include "ImageLoaderModule.h"
#include "PictorFileStream.h"
#include "PictorMemStream.h"

#include <cstring>
#include <memory>
#include <string>

CPictor* CPictor::s_pThis = nullptr;

namespace {

// The work text of the per-format filter parts is bounded as the dialogs expect.
constexpr size_t kMaxFormatText = 16896;

std::string OwnFolder()
{
    char path[MAX_PATH * 4] = {};
    HMODULE self = GetModuleHandleA("Pictor.dll");
    if (!self || !GetModuleFileNameA(self, path, sizeof(path)))
        return {};
    std::string folder = path;
    const size_t slash = folder.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : folder.substr(0, slash);
}

} // namespace

CPictor::CPictor()
{
    s_pThis = this;
}

CPictor::~CPictor()
{
    UnloadModules();
    if (s_pThis == this)
        s_pThis = nullptr;
}

void CPictor::Initialize()
{
    if (!s_pThis)
        new CPictor;
}

CPictor* CPictor::GetPictor()
{
    return s_pThis;
}

void CPictor::Shutdown()
{
    delete s_pThis;
    s_pThis = nullptr;
}

void CPictor::RegisterModules()
{
    if (!m_modules.IsEmpty())
        return;
    const std::string folder = OwnFolder();
    if (folder.empty())
        return;
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((folder + "/*.pc2").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        const std::string path = folder + "/" + found.cFileName;
        HMODULE library = LoadLibraryA(path.c_str());
        if (!library)
            continue;
        auto entry = reinterpret_cast<PictorEntryProc>(GetProcAddress(library, "PictorEntry"));
        if (!entry) {
            FreeLibrary(library);
            MessageBoxA(nullptr, "No Pictor Entry function", path.c_str(), MB_OK | MB_ICONERROR);
            continue;
        }
        CImageLoaderModule* module = entry(this);
        if (!module) {
            FreeLibrary(library);
            continue;
        }
        m_modules.Append(new CPictorModule(library, module));
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

void CPictor::UnloadModules()
{
    m_modules.RemoveAll();
}

void CPictor::AddModule(CImageLoaderModule* module)
{
    if (module)
        m_modules.Append(new CPictorModule(nullptr, module));
}

CImageLoader* CPictor::OpenLoader(CPictorStream* stream, const char* extension)
{
    RegisterModules();
    for (CPictorModule* module = m_modules.GetHead(); module; module = module->GetNext()) {
        std::unique_ptr<CImageLoader> loader(module->CreateLoader(extension));
        if (!loader)
            continue;
        // The first module that reads the extension decides, even when it fails.
        return stream && loader->Open(stream) ? loader.release() : nullptr;
    }
    return nullptr;
}

CImageLoader* CPictor::OpenLoaderFromPath(const char* path)
{
    if (!path)
        return nullptr;
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\')
            name = p + 1;
    const char* dot = std::strrchr(name, '.');
    const char* extension = dot ? dot : "";
    auto* stream = new CPictorFileStream;
    if (!stream->Open(path)) {
        stream->Release();
        return nullptr;
    }
    CImageLoader* loader = OpenLoader(stream, extension);
    stream->Release();
    return loader;
}

CImageLoader* CPictor::OpenLoaderFromMem(void* block, long size, const char* extension)
{
    if (!extension)
        return nullptr;
    auto* stream = new CPictorMemStream;
    if (!stream->Attach(block, size)) {
        stream->Release();
        return nullptr;
    }
    CImageLoader* loader = OpenLoader(stream, extension);
    stream->Release();
    return loader;
}

void CPictor::GetDlgFilter(char* buffer, int size, const char* allPictures, const char* anyFile)
{
    RegisterModules();
    if (!buffer || size <= 0)
        return;
    std::memset(buffer, 0, static_cast<size_t>(size));

    std::string text;
    if (allPictures) {
        text = allPictures;
        if (text.find('|') == std::string::npos)
            text += '|';
    }
    std::string patterns;
    std::string formats;
    for (CPictorModule* module = m_modules.GetHead(); module; module = module->GetNext())
        for (int index = 0;; ++index) {
            char extension[256] = {};
            char description[256] = {};
            if (!module->GetFormat(extension, description, index))
                break;
            extension[255] = description[255] = '\0';
            if (!*extension || !*description)
                break;
            if (allPictures) {
                if (!patterns.empty())
                    patterns += ';';
                patterns += std::string("*") + extension;
            }
            const std::string part = std::string(description) + "|*" + extension + "|";
            if (formats.size() + part.size() < kMaxFormatText)
                formats += part;
        }
    if (allPictures)
        text += patterns + "|";
    text += formats;
    if (anyFile)
        text += std::string(anyFile) + "|*.*|";
    std::memcpy(buffer, text.data(), std::min(text.size(), static_cast<size_t>(size - 1)));
}

void CPictor::RGB2BGR(BYTE* bytes, int pixels)
{
    if (!bytes)
        return;
    for (int i = 0; i < pixels; ++i, bytes += 3)
        std::swap(bytes[0], bytes[2]);
}
