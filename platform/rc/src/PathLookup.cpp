#include "PathLookup.h"

#include <strings.h>

#include <sstream>
#include <system_error>

namespace platform::rc {

namespace fs = std::filesystem;

fs::path FindFile(const fs::path& dir, std::string relative)
{
    for (char& c : relative)
        if (c == '\\')
            c = '/';
    std::error_code ec;
    const fs::path written =
        dir.empty() || fs::path(relative).is_absolute() ? fs::path(relative) : dir / relative;
    if (fs::is_regular_file(written, ec))
        return written;

    fs::path found = fs::path(relative).is_absolute() ? fs::path("/") : dir;
    std::stringstream parts(relative);
    std::string part;
    while (std::getline(parts, part, '/')) {
        if (part.empty() || part == ".")
            continue;
        if (part == ".." || fs::exists(found.empty() ? fs::path(part) : found / part, ec)) {
            found = found.empty() ? fs::path(part) : found / part;
            continue;
        }
        bool matched = false;
        for (fs::directory_iterator it(found.empty() ? fs::path(".") : found, ec), end;
             !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (strcasecmp(name.c_str(), part.c_str()) == 0) {
                found = found.empty() ? fs::path(name) : found / name;
                matched = true;
                break;
            }
        }
        if (!matched)
            return {};
    }
    return fs::is_regular_file(found, ec) ? found : fs::path();
}

} // namespace platform::rc
