#include "CommDlgState.h"

#include <strings.h>
#include <windows.h>

#include <QFileDialog>

#include <platform/Text.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace platform::internal;

namespace {

using Filters = std::vector<std::pair<std::string, std::string>>;

std::string Slashed(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

Filters ParseFilters(LPCSTR filter)
{
    Filters filters;
    if (!filter)
        return filters;
    for (const char* p = filter; *p;) {
        std::string description = p;
        p += description.size() + 1;
        std::string patterns = p;
        // A list cut short after a description ends at the NUL that ended it.
        const bool last = patterns.empty();
        p += patterns.size() + (last ? 0 : 1);
        filters.emplace_back(std::move(description), std::move(patterns));
        if (last)
            break;
    }
    return filters;
}

std::string CurrentFolder()
{
    std::error_code ec;
    return std::filesystem::current_path(ec).string();
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool AskQt(bool save, const platform::CommonDialogRequest& request, LPCSTR defExt,
           platform::CommonDialogAnswer& answer)
{
    QFileDialog dialog(OwnerWidget(request.owner), QString::fromStdString(request.title));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (save)
        dialog.setFileMode(QFileDialog::AnyFile);
    else if (request.flags & OFN_ALLOWMULTISELECT)
        dialog.setFileMode(QFileDialog::ExistingFiles);
    else
        dialog.setFileMode((request.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                               : QFileDialog::AnyFile);
    if (!(request.flags & OFN_OVERWRITEPROMPT))
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    QStringList names;
    for (const auto& [description, patterns] : request.filters) {
        QString qPatterns = QString::fromStdString(patterns);
        qPatterns.replace(';', ' ');
        names << QString::fromStdString(description) + " (" + qPatterns + ")";
    }
    if (!names.isEmpty()) {
        // The descriptions already say what they match, as Windows shows them.
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setNameFilters(names);
        dialog.selectNameFilter(names.value(answer.filterIndex - 1));
    }
    if (defExt && *defExt)
        dialog.setDefaultSuffix(QString::fromUtf8(defExt));
    dialog.setDirectory(QString::fromStdString(request.folder));
    if (!request.fileName.empty())
        dialog.selectFile(QString::fromStdString(request.fileName));
    if (!RunCommonDialog(dialog))
        return false;
    answer.files.clear();
    for (const QString& file : dialog.selectedFiles())
        answer.files.push_back(file.toStdString());
    const auto index = names.indexOf(dialog.selectedNameFilter());
    if (index >= 0)
        answer.filterIndex = static_cast<int>(index) + 1;
    return true;
}

bool Exists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// Writes what the user chose into the caller's structure; false (with the error set) when the
// caller's buffer cannot hold it.
bool Fill(LPOPENFILENAMEA ofn, std::vector<std::string> files, int filterIndex)
{
    const bool multi = (ofn->Flags & OFN_ALLOWMULTISELECT) && files.size() > 1;
    std::string out;
    WORD offset = 0;
    WORD extension = 0;
    if (multi) {
        // Explorer-style list: the folder, then each name, the whole ended by a second NUL.
        const std::string folder = FolderOf(files.front());
        out = folder;
        out.push_back('\0');
        for (const auto& file : files) {
            out += FolderOf(file) == folder ? NameOf(file) : file;
            out.push_back('\0');
        }
        offset = static_cast<WORD>(folder.size() + 1);
    } else {
        out = files.front();
        const std::string name = NameOf(out);
        offset = static_cast<WORD>(out.size() - name.size());
        const auto dot = name.rfind('.');
        extension = static_cast<WORD>(dot == std::string::npos ? out.size() : offset + dot + 1);
    }
    out.push_back('\0');
    if (out.size() > 0xFFFF || out.size() > ofn->nMaxFile) {
        if (ofn->nMaxFile >= 2) {
            const WORD needed = static_cast<WORD>(std::min<size_t>(out.size(), 0xFFFF));
            std::memcpy(ofn->lpstrFile, &needed, sizeof(needed));
        }
        SetCommDlgError(FNERR_BUFFERTOOSMALL);
        return false;
    }
    std::memcpy(ofn->lpstrFile, out.data(), out.size());
    ofn->nFileOffset = offset;
    ofn->nFileExtension = extension;
    ofn->nFilterIndex = static_cast<DWORD>(filterIndex);
    ofn->Flags &= ~(OFN_READONLY | OFN_EXTENSIONDIFFERENT);
    if (!multi && ofn->lpstrDefExt && *ofn->lpstrDefExt) {
        const char* ext = extension < out.size() - 1 ? out.c_str() + extension : "";
        if (strcasecmp(ext, ofn->lpstrDefExt) != 0)
            ofn->Flags |= OFN_EXTENSIONDIFFERENT;
    }
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
        const std::string title = NameOf(files.front());
        const size_t n = std::min<size_t>(title.size(), ofn->nMaxFileTitle - 1);
        std::memcpy(ofn->lpstrFileTitle, title.data(), n);
        ofn->lpstrFileTitle[n] = '\0';
    }
    return true;
}

BOOL RunFileDialog(LPOPENFILENAMEA ofn, bool save)
{
    SetCommDlgError(0);
    if (!ofn) {
        SetCommDlgError(CDERR_INITIALIZATION);
        return FALSE;
    }
    if (ofn->lStructSize != sizeof(OPENFILENAMEA)
        && ofn->lStructSize != OPENFILENAME_SIZE_VERSION_400) {
        SetCommDlgError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
        SetCommDlgError(CDERR_INITIALIZATION);
        return FALSE;
    }

    platform::CommonDialogRequest request;
    request.kind = save ? platform::CommonDialog::Save : platform::CommonDialog::Open;
    request.owner = ofn->hwndOwner;
    request.flags = ofn->Flags;
    request.title = ofn->lpstrTitle ? ofn->lpstrTitle : (save ? "Save As" : "Open");
    request.filters = ParseFilters(ofn->lpstrFilter);
    const std::string initial =
        Slashed(std::string(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile)));
    request.fileName = NameOf(initial);
    request.folder = FolderOf(initial);
    if (request.folder.empty() && ofn->lpstrInitialDir && *ofn->lpstrInitialDir)
        request.folder = Slashed(ofn->lpstrInitialDir);
    if (request.folder.empty())
        request.folder = CurrentFolder();

    platform::CommonDialogAnswer answer;
    const int count = static_cast<int>(request.filters.size());
    answer.filterIndex =
        std::clamp<int>(static_cast<int>(ofn->nFilterIndex), 1, std::max(count, 1));
    answer.folder = request.folder;
    if (!request.fileName.empty())
        answer.files.push_back(request.folder + "/" + request.fileName);

    const bool confirmed =
        AskUser(request, answer, [&] { return AskQt(save, request, ofn->lpstrDefExt, answer); });
    if (!confirmed || answer.files.empty())
        return FALSE;

    for (auto& file : answer.files) {
        file = Slashed(file);
        if (file.empty() || file.back() == '/') {
            SetCommDlgError(FNERR_INVALIDFILENAME);
            return FALSE;
        }
        if (file.front() != '/')
            file = request.folder + "/" + file;
    }
    if (answer.files.size() == 1 && ofn->lpstrDefExt && *ofn->lpstrDefExt
        && NameOf(answer.files.front()).find('.') == std::string::npos)
        answer.files.front() += std::string(".") + ofn->lpstrDefExt;
    if (!(ofn->Flags & OFN_ALLOWMULTISELECT))
        answer.files.resize(1);

    // The dialog refuses such names and stays open; an answer that slipped through is a cancel.
    for (const auto& file : answer.files) {
        if ((ofn->Flags & OFN_FILEMUSTEXIST) && !Exists(file))
            return FALSE;
        if ((ofn->Flags & OFN_PATHMUSTEXIST) && !Exists(FolderOf(file)))
            return FALSE;
    }
    return Fill(ofn, std::move(answer.files), std::clamp(answer.filterIndex, 1, std::max(count, 1)))
               ? TRUE
               : FALSE;
}

} // namespace

BOOL GetOpenFileNameA(LPOPENFILENAMEA lpofn)
{
    return RunFileDialog(lpofn, false);
}

BOOL GetSaveFileNameA(LPOPENFILENAMEA lpofn)
{
    return RunFileDialog(lpofn, true);
}

short GetFileTitleA(LPCSTR lpszFile, LPSTR lpszTitle, WORD cchSize)
{
    if (!lpszFile || !*lpszFile)
        return -1;
    const std::string name = NameOf(Slashed(lpszFile));
    if (name.empty())
        return -1;
    if (!lpszTitle || cchSize < name.size() + 1)
        return static_cast<short>(std::min<size_t>(name.size() + 1, 0x7FFF));
    std::memcpy(lpszTitle, name.c_str(), name.size() + 1);
    return 0;
}
