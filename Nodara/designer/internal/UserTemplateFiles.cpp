/*
 * Checks names for user templates and copies their files into the user template folder without
 * replacing what is there. CopyIntoUserFolder relies on AreFilesIdentical to tell a file already
 * brought in from a mere clash of names.
 */
#include "UserTemplateFiles.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace nodara::internal {

bool AreFilesIdentical(const CString& first, const CString& second)
{
    std::ifstream a(first.GetString(), std::ios::binary);
    std::ifstream b(second.GetString(), std::ios::binary);
    if (!a || !b)
        return false;
    std::istreambuf_iterator<char> end;
    std::istreambuf_iterator<char> pa(a);
    std::istreambuf_iterator<char> pb(b);
    for (; pa != end && pb != end; ++pa, ++pb)
        if (*pa != *pb)
            return false;
    // Files of different length leave one iterator short of the end, so a mere prefix does not
    // pass.
    return pa == end && pb == end;
}

bool IsUserTemplateName(const CString& name)
{
    if (name.IsEmpty())
        return false;
    // The cast matters: isalnum is undefined for the negative values a plain char can hold.
    for (int n = 0; n < name.GetLength(); ++n)
        if (!std::isalnum(static_cast<unsigned char>(name[n])))
            return false;
    return true;
}

CString CopyIntoUserFolder(const CString& source, const CString& name, const CString& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    CString target = name;
    while (fs::exists((folder + target).GetString(), error)) {
        // Each candidate name is compared as well: a.png leads to a_.png, then a__.png, so a copy
        // renamed earlier is found again.
        if (AreFilesIdentical(source, folder + target))
            return folder + target;
        const int nDot = target.ReverseFind('.');
        if (nDot < 0)
            target += "_";
        else
            target.Insert(nDot, '_');
    }
    // Never overwrites: another writer may have taken the name meanwhile.
    if (!fs::copy_file(source.GetString(), (folder + target).GetString(), fs::copy_options::none,
                       error))
        return CString();
    return folder + target;
}

} // namespace nodara::internal
