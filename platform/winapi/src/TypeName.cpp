#include <cxxabi.h>

#include <platform/TypeName.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>

namespace platform {

namespace {

// MSVC writes template arguments without a space after the comma; names are compared as
// stored, so ours must match.
std::string ToMsvcSpelling(const char* demangled)
{
    std::string name;
    for (const char* p = demangled; *p; ++p) {
        if (*p == ' ' && p > demangled && p[-1] == ',')
            continue;
        name += *p;
    }
    return name;
}

std::string Demangle(const char* mangled)
{
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    if (status != 0 || !demangled)
        return mangled;
    return ToMsvcSpelling(demangled.get());
}

struct NameCache
{
    std::shared_mutex mutex;
    // Keyed by the mangled text, not the type_info address: each shared library may hold its
    // own type_info for the same class.
    std::unordered_map<std::string, std::string> names;
};

NameCache& Cache()
{
    static NameCache* cache = new NameCache; // never destroyed: names may be asked for at exit
    return *cache;
}

} // namespace

const char* TypeName(const std::type_info& type)
{
    const char* mangled = type.name();
    if (*mangled == '*') // GCC marks types local to a translation unit this way
        ++mangled;
    NameCache& cache = Cache();
    {
        std::shared_lock lock(cache.mutex);
        auto it = cache.names.find(mangled);
        if (it != cache.names.end())
            return it->second.c_str();
    }
    std::string name = Demangle(mangled);
    std::unique_lock lock(cache.mutex);
    // Nodes of an unordered_map never move, so the returned pointer survives later insertions.
    return cache.names.try_emplace(mangled, std::move(name)).first->second.c_str();
}

} // namespace platform
