/*
 * Reads the headers of a 64-bit ELF file and presents them as a LOADED_IMAGE. ImageLoad settles
 * the path with Locate, fills the headers with ReadHeaders and files the result in a locked table,
 * which owns it until ImageUnload erases it. The file is closed again before ImageLoad returns,
 * and hFile and MappedAddress stay null.
 */
#include <elf.h>
#include <errhandlingapi.h>
#include <imagehlp.h>
#include <winerror.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

namespace {

// What the loaded image owns: the headers it points at and its name.
struct Image
{
    // Points into the two members below, so an Image must stay at one address; the table therefore
    // holds it by unique_ptr.
    LOADED_IMAGE loaded{};
    IMAGE_NT_HEADERS headers{};
    std::string name;
};

std::mutex g_imagesMutex;
// Keyed by the address given to the caller, which is how ImageUnload finds the owner.
std::map<PLOADED_IMAGE, std::unique_ptr<Image>> g_images;

// A name containing '/' is returned unchecked and the folders are ignored; a bare name is looked
// for only in the folders. Empty means not found.
std::string Locate(const char* name, const char* folders)
{
    if (std::strchr(name, '/'))
        return name;
    std::string list = folders ? folders : "";
    for (char& c : list)
        if (c == ';')
            c = ':';
    std::stringstream stream(list);
    std::string folder;
    while (std::getline(stream, folder, ':')) {
        if (folder.empty())
            continue;
        const std::string path = folder + "/" + name;
        if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
            std::fclose(file);
            return path;
        }
    }
    return {};
}

// The ELF header and its program headers: the lowest loaded segment is where the image
// asks to be, its extent the image's size.
bool ReadHeaders(const std::string& path, IMAGE_NT_HEADERS& headers)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         std::fclose);
    // The program headers are read below as consecutive Elf64_Phdr records, so an entry size other
    // than that struct's is refused.
    Elf64_Ehdr header{};
    if (!file || std::fread(&header, sizeof(header), 1, file.get()) != 1
        || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0
        || header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_phentsize != sizeof(Elf64_Phdr)
        || header.e_phnum == 0 || header.e_phnum > 4096)
        return false;
    if (std::fseek(file.get(), static_cast<long>(header.e_phoff), SEEK_SET) != 0)
        return false;
    // The all-ones start value doubles as the mark that no loadable segment was seen.
    DWORD64 low = ~0ull, high = 0;
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment{};
        if (std::fread(&segment, sizeof(segment), 1, file.get()) != 1)
            return false;
        if (segment.p_type != PT_LOAD)
            continue;
        const DWORD64 align = segment.p_align ? segment.p_align : 1;
        // Rounds the address down to its alignment, a power of two: 0x3d10 with alignment 0x1000
        // gives 0x3000. ELF allows 0 for no alignment, which is turned into 1 so that the mask
        // keeps every bit.
        low = std::min<DWORD64>(low, segment.p_vaddr & ~(align - 1));
        high = std::max<DWORD64>(high, segment.p_vaddr + segment.p_memsz);
    }
    if (low == ~0ull)
        return false;
    // Written only after all checks have passed, so a failed read leaves the caller's headers
    // untouched.
    headers.Signature = 0x464C457F; // the file's own magic
    headers.FileHeader.Machine = header.e_machine;
    headers.FileHeader.NumberOfSections = header.e_shnum;
    headers.OptionalHeader.Magic = header.e_type;
    headers.OptionalHeader.ImageBase = low;
    headers.OptionalHeader.SizeOfImage = static_cast<DWORD>(high - low);
    return true;
}

} // namespace

extern "C" {

PLOADED_IMAGE WINAPI ImageLoad(PCSTR DllName, PCSTR DllPath)
{
    if (!DllName || !*DllName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto image = std::make_unique<Image>();
    const std::string path = Locate(DllName, DllPath);
    if (path.empty() || !ReadHeaders(path, image->headers)) {
        // A path containing '/' that cannot be opened also ends as ERROR_BAD_EXE_FORMAT, because
        // Locate does not test it.
        SetLastError(path.empty() ? ERROR_FILE_NOT_FOUND : ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    image->name = path;
    image->loaded.ModuleName = image->name.data();
    image->loaded.FileHeader = &image->headers;
    // Taken before the move, which leaves image empty.
    PLOADED_IMAGE loaded = &image->loaded;
    std::lock_guard lock(g_imagesMutex);
    g_images[loaded] = std::move(image);
    return loaded;
}

BOOL WINAPI ImageUnload(PLOADED_IMAGE LoadedImage)
{
    std::lock_guard lock(g_imagesMutex);
    // The pointer is only compared as a key, so an unknown or already unloaded one gives FALSE.
    return g_images.erase(LoadedImage) ? TRUE : FALSE;
}
}
