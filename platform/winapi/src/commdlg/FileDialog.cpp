/*
 * Runs the ANSI open and save dialogs, and picks the title out of a path, using Qt and hand-built
 * Windows controls. Both dialog calls meet in RunFileDialog, which turns the caller's structure
 * into a request and a prefilled answer. An Explorer-style call with a hook or template then gets
 * the layer's own window, driven by FileProc over one shared FileWindow; other calls go through
 * AskUser and a Qt dialog. An accepted name from either route passes through Fill, which writes
 * the caller's buffer and remembers the folder for later calls. Paths are split at forward
 * slashes, so names from outside must be converted first.
 */
#include "../internal/FileUtil.h"
#include "CommDlgState.h"
#include "TemplateWriter.h"

#include <dlgs.h>
#include <fnmatch.h>
#include <shlobj.h>
#include <strings.h>
#include <windows.h>

#include <QFileDialog>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>

#include <platform/Text.h>
#include <platform/WidgetWindow.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace platform::internal;

namespace {

using Filters = std::vector<std::pair<std::string, std::string>>;

// FolderOf and NameOf look for '/' alone, so a caller's path goes through here before it is split:
// "docs\a.txt" becomes "docs/a.txt".
std::string Slashed(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Reads the Windows list of NUL-terminated pairs that an empty string ends: "Text\0*.txt\0\0"
// gives one pair, "Text" and "*.txt". Types are numbered from 1 in this order, so pairs must not
// be dropped or moved. A null filter gives an empty list.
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
        // After a normal pair this steps over the NUL that ends the patterns. In a list cut short,
        // p already stands on the last NUL and one more step would read past the caller's string.
        // The half pair is kept with empty patterns.
        p += patterns.size() + (last ? 0 : 1);
        filters.emplace_back(std::move(description), std::move(patterns));
        if (last)
            break;
    }
    return filters;
}

// The extension a name typed without one gets: that of the chosen type when the type names a
// single extension ("*.xml"), the caller's default otherwise, and none without a default.
std::string AppendedExtension(const Filters& filters, int filterIndex, std::string defExt)
{
    if (!defExt.empty() && defExt.front() == '.')
        defExt.erase(0, 1); // callers write ".mpp" as often as "mpp"
    // Without a default the result is empty even when the type names an extension. An index
    // outside 1 to the number of types, such as the 0 that stands for an unknown type, falls back
    // to the default.
    if (defExt.empty() || filterIndex < 1 || filterIndex > static_cast<int>(filters.size()))
        return defExt;
    const std::string& patterns = filters[static_cast<size_t>(filterIndex - 1)].second;
    // The pattern before the first ';' decides: "*.htm;*.html" gives "htm". "*.*" has a wildcard
    // after the dot and so falls through to the default.
    const std::string first = patterns.substr(0, patterns.find(';'));
    if (first.size() > 2 && first.compare(0, 2, "*.") == 0
        && first.find_first_of("*?", 2) == std::string::npos)
        return first.substr(2);
    return defExt;
}

std::string CurrentFolder()
{
    // The error_code form does not throw for a file system error; a current folder that cannot be
    // read comes back as an empty string.
    std::error_code ec;
    return std::filesystem::current_path(ec).string();
}

std::string FolderOf(const std::string& path)
{
    // The result has no trailing slash except for the root: "/docs/a.txt" gives "/docs", "/a.txt"
    // gives "/", and a bare "a.txt" gives an empty string. Since "/" gives "/" again, a loop that
    // climbs with this function must stop at the root itself.
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    // A path that ends in a slash has an empty name, which is how a folder alone is told from a
    // file: "/docs/" splits into "/docs" and "".
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool Exists(const std::string& path)
{
    // A path that cannot be examined counts as missing, and a folder counts as existing.
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

bool IsFolder(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

// Why the dialog cannot take path under the caller's flags, as the Windows dialog says it; empty
// when it can.
std::string Refusal(const std::string& path, DWORD flags)
{
    // The file is checked before its folder, so with both flags set a name in a missing folder is
    // reported as a file not found. Callers pass a full path, because the folder check needs one
    // to work on.
    const std::string name = NameOf(path);
    if ((flags & OFN_FILEMUSTEXIST) && !Exists(path))
        return name + "\nFile not found.\nCheck the file name and try again.";
    if ((flags & OFN_PATHMUSTEXIST) && !IsFolder(FolderOf(path)))
        return name + "\nPath does not exist.\nCheck the path and try again.";
    return {};
}

// The folder of the file last chosen in a file dialog of this process.
std::string& LastFolder()
{
    // Allocated once and not deleted, so the reference stays valid even while other static objects
    // are destroyed at exit. Fill assigns through it and StartFolder reads it.
    static auto* folder = new std::string;
    return *folder;
}

bool HoldsMatchingFiles(const std::string& folder, const std::string& patterns)
{
    std::error_code ec;
    // With an error code, a folder that cannot be opened yields no entries, so the answer is
    // simply false.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file(ec) || IsHiddenFileName(name))
            continue;
        // Walks the list between semicolons. The last piece has no ';', so end becomes the size
        // and start moves one past it, which ends the loop.
        for (size_t start = 0; start <= patterns.size();) {
            size_t end = patterns.find(';', start);
            if (end == std::string::npos)
                end = patterns.size();
            std::string pattern = patterns.substr(start, end - start);
            // Allows for lists written as "*.txt; *.log". A piece of nothing but spaces becomes
            // empty here and is skipped below.
            pattern.erase(0, pattern.find_first_not_of(' '));
            if (!pattern.empty() && fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0)
                return true;
            start = end + 1;
        }
    }
    return false;
}

// Where a dialog opens when its caller names no folder, as Windows decides it: the folder last
// chosen from, else the current folder when it holds files of the first type, else the user's
// documents.
std::string StartFolder(const Filters& filters)
{
    // The remembered folder is tested again at each call, since it may have been removed or
    // renamed after the last choice.
    if (!LastFolder().empty() && IsFolder(LastFolder()))
        return LastFolder();
    const std::string current = CurrentFolder();
    if (!filters.empty() && HoldsMatchingFiles(current, filters.front().second))
        return current;
    char documents[MAX_PATH] = "";
    // A documents path that is reported but does not exist on disk is passed over, which leaves
    // the current folder as the last resort.
    if (SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, 0, documents))
        && IsFolder(documents))
        return documents;
    return current;
}

// Hides what the file system keeps out of sight beyond dot files (Qt hides those itself).
class HiddenFilesFilter : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    // Qt asks this for each row of the file system model, and a false answer drops the row from
    // the view. The row number belongs to the source model, so the name is looked up there and not
    // in the proxy.
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        const auto* model = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!model)
            return true;
        const QString name = model->fileName(model->index(row, 0, parent));
        return !IsHiddenFileName(name.toStdString());
    }
};

// Qt's dialog takes a name in a folder that does not exist, or a file that does not; the
// Windows dialog refuses it, says why and stays open.
class CheckingFileDialog : public QFileDialog
{
public:
    CheckingFileDialog(QWidget* parent, const QString& caption, DWORD flags)
        : QFileDialog(parent, caption)
        , m_flags(flags)
    {}
    // Checks each selected file before handing over to Qt. Returning without calling the base
    // method is what keeps the dialog open, so the user can correct the name; the first file that
    // fails ends the check.
    void accept() override
    {
        const QStringList files = selectedFiles();
        for (const QString& file : files) {
            if (QFileInfo(file).isDir())
                break; // the dialog opens it
            const std::string refusal = Refusal(file.toStdString(), m_flags);
            if (!refusal.empty()) {
                Tell(refusal, MB_OK | MB_ICONWARNING);
                return;
            }
            // Asked here rather than by Qt, whose question would be a window of the desktop's.
            if (acceptMode() == AcceptSave && (m_flags & OFN_OVERWRITEPROMPT)
                && QFileInfo::exists(file)
                && Tell(NameOf(file.toStdString()) + " already exists.\nDo you want to replace it?",
                        MB_YESNO | MB_ICONWARNING)
                       != IDYES)
                return;
        }
        QFileDialog::accept();
    }

private:
    // A message box of the layer's over the window the dialog lives in.
    int Tell(const std::string& text, UINT type)
    {
        // The dialog's widget may sit inside a larger window, so the box is owned by the top-level
        // one. Without a window the box has no owner.
        HWND frame = platform::WindowFromWidget(this);
        if (frame)
            frame = GetAncestor(frame, GA_ROOT);
        // The temporary title string lives until the end of this full expression, so its pointer
        // is valid for the whole time the box is open.
        return MessageBoxA(frame, text.c_str(), windowTitle().toStdString().c_str(), type);
    }

    // The caller's OFN_ flags as they stood when the dialog was made; accept reads them to decide
    // what to refuse and when to ask.
    DWORD m_flags;
};

// Which of the dialog's types Qt names: with their details hidden, Qt gives a type without the
// patterns it was set with.
int NameFilterIndex(const QStringList& names, const QString& filter)
{
    // Compares the full name first, then the part before the last " (": for "Logs (old) (*.log)"
    // Qt may report "Logs (old)", and both forms find the same type. The index counts from 0, and
    // -1 means no type matched.
    for (int i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        if (name == filter || name.left(name.lastIndexOf(" (")) == filter.trimmed())
            return i;
    }
    return -1;
}

// Sets up the Qt dialog from the request, runs it and copies the choice into the answer. A cancel
// returns false before the answer is touched.
bool AskQtFile(bool save, const platform::CommonDialogRequest& request, LPCSTR defExt,
               platform::CommonDialogAnswer& answer)
{
    CheckingFileDialog dialog(OwnerWidget(request.owner), QString::fromStdString(request.title),
                              request.flags);
    // Qt's own dialog, so that what it lists and accepts follows the rules above everywhere.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The proxy model has the dialog as its parent and is deleted with it. When the caller wants
    // hidden files shown, no proxy is set and Qt's own filter is widened instead.
    if (!(request.flags & OFN_FORCESHOWHIDDEN))
        dialog.setProxyModel(new HiddenFilesFilter(&dialog));
    else
        dialog.setFilter(dialog.filter() | QDir::Hidden);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // The mode settles which names Qt lets through. AnyFile admits a name that does not exist yet,
    // which saving needs, and so does opening without OFN_FILEMUSTEXIST.
    if (save)
        dialog.setFileMode(QFileDialog::AnyFile);
    else if (request.flags & OFN_ALLOWMULTISELECT)
        dialog.setFileMode(QFileDialog::ExistingFiles);
    else
        dialog.setFileMode((request.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                               : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite); // the dialog asks itself
    QStringList names;
    for (const auto& [description, patterns] : request.filters) {
        QString qPatterns = QString::fromStdString(patterns);
        // Qt separates patterns with spaces inside the brackets, so "Web" with "*.htm;*.html"
        // becomes "Web (*.htm *.html)".
        qPatterns.replace(';', ' ');
        names << QString::fromStdString(description) + " (" + qPatterns + ")";
    }
    if (!names.isEmpty()) {
        // The descriptions already say what they match, as Windows shows them.
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setNameFilters(names);
        // The answer counts types from 1 and the list from 0. QStringList::value gives an empty
        // string for an index out of range, where operator[] would not allow it.
        dialog.selectNameFilter(names.value(answer.filterIndex - 1));
    }
    if (defExt && *defExt) {
        // A type that is not found gives -1, which becomes 0 here and makes AppendedExtension
        // return the default. The request is captured by reference, which holds because the dialog
        // is gone before this function returns.
        const auto suffixFor = [&request, defExt, names](const QString& filter) {
            const int index = NameFilterIndex(names, filter) + 1;
            return QString::fromStdString(AppendedExtension(request.filters, index, defExt));
        };
        dialog.setDefaultSuffix(suffixFor(dialog.selectedNameFilter()));
        // Qt holds a single suffix for the whole dialog, so it is worked out again at each change
        // of type; otherwise a name typed after the change would get the extension of the earlier
        // type.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog, suffixFor](const QString& filter) {
                             dialog.setDefaultSuffix(suffixFor(filter));
                         });
    }
    // The folder is set before the name, so that the bare file name is selected inside it.
    dialog.setDirectory(QString::fromStdString(request.folder));
    if (!request.fileName.empty())
        dialog.selectFile(QString::fromStdString(request.fileName));
    if (!RunCommonDialog(dialog))
        return false;
    // The answer came in holding the suggested name, which must go before the chosen files are
    // added.
    answer.files.clear();
    for (const QString& file : dialog.selectedFiles())
        answer.files.push_back(file.toStdString());
    const auto index = NameFilterIndex(names, dialog.selectedNameFilter());
    // An unknown type leaves the index the answer came in with.
    if (index >= 0)
        answer.filterIndex = static_cast<int>(index) + 1;
    return true;
}

// Writes what the user chose into the caller's structure; false (with the error set) when the
// caller's buffer cannot hold it.
bool Fill(LPOPENFILENAMEA ofn, std::vector<std::string> files, int filterIndex)
{
    // One file is written as a plain path even when the caller allows several, so the list layout
    // appears from two files on.
    const bool multi = (ofn->Flags & OFN_ALLOWMULTISELECT) && files.size() > 1;
    std::string out;
    WORD offset = 0;
    WORD extension = 0;
    if (multi) {
        // Explorer-style list: the folder, then each name, the whole ended by a second NUL.
        const std::string folder = FolderOf(files.front());
        // For "/docs/a.txt" and "/docs/b.txt" the buffer becomes "/docs\0a.txt\0b.txt\0\0" and the
        // offset is 6, where the first name starts.
        out = folder;
        out.push_back('\0');
        for (const auto& file : files) {
            // A file from a folder other than the first one's keeps its full path, since its bare
            // name would be read as lying in the first folder.
            out += FolderOf(file) == folder ? NameOf(file) : file;
            out.push_back('\0');
        }
        offset = static_cast<WORD>(folder.size() + 1);
    } else {
        out = files.front();
        const std::string name = NameOf(out);
        // Worked for "/docs/a.txt": 11 characters less the 5 of "a.txt" gives offset 6, and the
        // dot at 1 in the name gives extension 6 + 1 + 1 = 8, the "t" after the dot. Without a dot
        // the extension offset is 11, the terminating NUL.
        offset = static_cast<WORD>(out.size() - name.size());
        const auto dot = name.rfind('.');
        extension = static_cast<WORD>(dot == std::string::npos ? out.size() : offset + dot + 1);
    }
    // Ends the single path, or adds the second NUL that closes the list. From here on out.size()
    // counts the terminators, so it can be compared directly with nMaxFile.
    out.push_back('\0');
    // The offsets and the reported size are 16-bit, so a result above 65535 bytes is refused
    // however large the buffer is.
    if (out.size() > 0xFFFF || out.size() > ofn->nMaxFile) {
        // The caller learns the needed size from the first two bytes of its buffer: "/docs/a.txt"
        // with room for 8 leaves the number 12 there. A buffer of one byte has no room for it and
        // is left alone.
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
    // Both bits are results here, so whatever the caller passed in is cleared before the extension
    // is judged afresh.
    ofn->Flags &= ~(OFN_READONLY | OFN_EXTENSIONDIFFERENT);
    if (!multi && ofn->lpstrDefExt && *ofn->lpstrDefExt) {
        // The last byte of out is the NUL, so an extension offset equal to out.size() - 1 means
        // there is none and compares as an empty string.
        const char* ext = extension < out.size() - 1 ? out.c_str() + extension : "";
        // A default written as ".txt" is compared without its dot, and letter case does not count:
        // "A.TXT" with the default "txt" does not set the flag.
        const char* defExt = ofn->lpstrDefExt + (*ofn->lpstrDefExt == '.' ? 1 : 0);
        if (strcasecmp(ext, defExt) != 0)
            ofn->Flags |= OFN_EXTENSIONDIFFERENT;
    }
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
        const std::string title = NameOf(files.front());
        // The title is cut to fit and still terminated, unlike the path, which fails when it is
        // too long. The test for a size above 0 keeps the subtraction from wrapping round.
        const size_t n = std::min<size_t>(title.size(), ofn->nMaxFileTitle - 1);
        std::memcpy(ofn->lpstrFileTitle, title.data(), n);
        ofn->lpstrFileTitle[n] = '\0';
    }
    LastFolder() = FolderOf(files.front());
    return true;
}

// The layer's own file dialog, for callers that hook it or add a template of controls: the
// hook is the dialog procedure of a child dialog (the template's, or an empty one) and hears
// WM_INITDIALOG and the CDN_ notifications; the dialog answers the CDM_ messages.

constexpr UINT kScript = WM_APP + 0x3F0; // a test hook's answer, applied once the dialog runs

std::vector<BYTE> StandardFileTemplate(bool save, const std::string& title)
{
    // Predefined class numbers that a dialog template may hold in place of a window class name.
    constexpr WORD button = 0x80, edit = 0x81, stat = 0x82, list = 0x83, combo = 0x85;
    TemplateWriter w;
    // The 10 matches the ten items added below, as the 0 matches the childless template further
    // down; adding or removing an item means changing it too.
    w.Header(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 10, 280, 146, title);
    w.Item(SS_LEFT, 7, 8, 40, 8, stc4, stat, "Look &in:");
    w.Item(CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 50, 6, 223, 100, cmb2, combo, "");
    // The list has no LBS_SORT style on purpose of order: SelectedEntry uses the list's index in
    // w.entries, so the box must keep the items as they were added.
    w.Item(LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7, 24, 266, 80, lst1, list, "");
    w.Item(SS_LEFT, 7, 110, 50, 8, stc3, stat, "File &name:");
    w.Item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 60, 108, 150, 12, edt1, edit, "");
    w.Item(SS_LEFT, 7, 128, 50, 8, stc2, stat, save ? "Save as &type:" : "Files of &type:");
    w.Item(CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 60, 126, 150, 100, cmb1, combo, "");
    w.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 220, 107, 53, 14, IDOK, button, save ? "&Save" : "&Open");
    w.Item(BS_PUSHBUTTON | WS_TABSTOP, 220, 125, 53, 14, IDCANCEL, button, "Cancel");
    w.Item(BS_PUSHBUTTON | WS_TABSTOP, 220, 6, 0, 0, pshHelp, button, "&Help");
    return w.Bytes();
}

// A hook without a template still needs a child dialog to be the procedure of. This one is a
// single dialog unit each way, so it adds next to nothing to the window's height.
std::vector<BYTE> EmptyChildTemplate()
{
    TemplateWriter w;
    w.Header(WS_CHILD | DS_CONTROL | DS_SETFONT, 0, 1, 1, "");
    return w.Bytes();
}

// The state of one dialog run. It lives on RunFileWindow's stack and FileProc reaches it through
// DWLP_USER, which is sound because the modal call returns before the object goes away.
struct FileWindow
{
    // The caller's own structure, not a copy: the hook receives this pointer, and the type index
    // and accepted name are written into it while the dialog is still open.
    LPOPENFILENAMEA ofn = nullptr;
    bool save = false;
    std::string title;
    // After Navigate this has no trailing slash unless it is the root; Resolve counts on that when
    // it joins names to it.
    std::string folder;
    std::string fileName; // the initial name
    std::string defExt;
    Filters filters;
    // Counts from 1 and stays 1 when there are no types.
    int filterIndex = 1;
    HWND hDlg = nullptr;
    HWND hChild = nullptr;
    std::vector<std::string> entries; // the list's items: folders end with '/'
    bool scripted = false;            // a test hook answered: apply its answer, then close
    bool confirmed = false;
    std::string answerFile;
    // Stays 0 unless a confirmed answer sets it, and 0 fails the range test in FileProc, so the
    // type is then left as it is.
    int answerFilter = 0;
    bool filled = false; // lpstrFile holds the accepted name
};

std::string DialogText(HWND hDlg, int id)
{
    HWND control = GetDlgItem(hDlg, id);
    if (!control)
        return {};
    // One byte more than the reported length leaves room for the NUL. The reported length can be
    // larger than the text, so the string is cut back at the first NUL afterwards.
    std::string text(static_cast<size_t>(GetWindowTextLengthA(control)) + 1, '\0');
    GetWindowTextA(control, text.data(), static_cast<int>(text.size()));
    text.resize(strlen(text.c_str()));
    return text;
}

// Without types every name matches. A type with empty patterns matches none, which leaves the list
// showing folders alone.
bool Matches(const FileWindow& w, const std::string& name)
{
    if (w.filters.empty())
        return true;
    const std::string& patterns =
        w.filters[static_cast<size_t>(std::clamp<int>(w.filterIndex, 1, w.filters.size()) - 1)]
            .second;
    size_t start = 0;
    while (start <= patterns.size()) {
        size_t end = patterns.find(';', start);
        if (end == std::string::npos)
            end = patterns.size();
        std::string pattern = patterns.substr(start, end - start);
        pattern.erase(0, pattern.find_first_not_of(' '));
        // "*.*" matches every name, with or without an extension, as the Windows dialog does.
        if (pattern == "*.*" || pattern == "*"
            || (!pattern.empty() && fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0))
            return true;
        start = end + 1;
    }
    return false;
}

// With the folder "/docs", "sub\a.txt" becomes "/docs/sub/a.txt", while a name starting with a
// slash is kept as a full path. The root is treated apart so that the result does not start with
// two slashes. Parts such as ".." stay in the text.
std::string Resolve(const FileWindow& w, std::string text)
{
    text = Slashed(text);
    if (text.empty() || text.front() == '/')
        return text;
    return w.folder == "/" ? "/" + text : w.folder + "/" + text;
}

// Sends a CDN_ code to the hook's child dialog and returns its verdict, which matters for
// CDN_FILEOK, where nonzero means refused. Without a child the result is 0, so the dialog carries
// on as if the hook agreed.
LRESULT Notify(FileWindow& w, UINT code)
{
    if (!w.hChild || !IsWindow(w.hChild))
        return 0;
    OFNOTIFYA n{};
    n.hdr.hwndFrom = w.hDlg;
    n.hdr.idFrom = 0;
    n.hdr.code = code;
    n.lpOFN = w.ofn;
    // A dialog procedure may handle the message without setting a result. Clearing the slot keeps
    // an earlier refusal from being returned as the answer to this notification.
    SetWindowLongPtrA(w.hChild, DWLP_MSGRESULT, 0);
    return SendMessageA(w.hChild, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

// Rebuilds the list box and w.entries together, folders first. The two must stay in the same
// order, since a selection is turned back into a name by its index.
void FillList(FileWindow& w)
{
    HWND list = GetDlgItem(w.hDlg, lst1);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    w.entries.clear();
    std::vector<std::string> folders, files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(w.folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || (IsHiddenFileName(name) && !(w.ofn->Flags & OFN_FORCESHOWHIDDEN)))
            continue;
        // The slash added to a folder's name is what later tells it from a file in the selection
        // and double-click handling. The type's patterns apply to files alone, so folders stay
        // reachable.
        if (entry.is_directory(ec))
            folders.push_back(name + "/");
        else if (Matches(w, name))
            files.push_back(name);
    }
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());
    w.entries = folders;
    w.entries.insert(w.entries.end(), files.begin(), files.end());
    for (const std::string& entry : w.entries)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
}

// Moves the dialog to a folder and refreshes both the folder box and the list. A path that is no
// folder returns false with nothing changed.
bool Navigate(FileWindow& w, const std::string& path, bool notify)
{
    if (!IsFolder(path))
        return false;
    std::error_code ec;
    // Resolves ".." and links, so "/docs/sub/.." is stored as "/docs". If that fails, the path is
    // used as given.
    std::string folder = std::filesystem::weakly_canonical(path, ec).string();
    if (ec || folder.empty())
        folder = path;
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    w.folder = folder;
    HWND look = GetDlgItem(w.hDlg, cmb2);
    SendMessageA(look, CB_RESETCONTENT, 0, 0);
    // Lists the folder and its parents: "/docs/work" gives "/docs/work", "/docs" and "/". The test
    // for the root ends the climb, and the test for an empty string ends it for a path that does
    // not start at the root.
    for (std::string at = folder;;) {
        SendMessageA(look, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(at.c_str()));
        if (at == "/")
            break;
        at = FolderOf(at);
        if (at.empty())
            break;
    }
    // Setting the selection by message sends no CBN_SELCHANGE, so this does not lead back into
    // Navigate.
    SendMessageA(look, CB_SETCURSEL, 0, 0);
    FillList(w);
    if (notify)
        Notify(w, CDN_FOLDERCHANGE);
    return true;
}

std::string SelectedEntry(const FileWindow& w)
{
    // With nothing selected the list returns a negative value, and the result is an empty string.
    const auto sel = SendDlgItemMessageA(w.hDlg, lst1, LB_GETCURSEL, 0, 0);
    if (sel < 0 || static_cast<size_t>(sel) >= w.entries.size())
        return {};
    return w.entries[static_cast<size_t>(sel)];
}

// Typed text comes before the list's selection. A selected folder is given without its marking
// slash, and the result is empty when there is neither text nor selection.
std::string CurrentPath(const FileWindow& w)
{
    std::string text = DialogText(w.hDlg, edt1);
    if (text.empty()) {
        text = SelectedEntry(w);
        if (!text.empty() && text.back() == '/')
            text.pop_back();
    }
    return text.empty() ? std::string() : Resolve(w, text);
}

// The dialog's OK: a folder opens, a name is checked, filled in and offered to the hook.
void Accept(FileWindow& w)
{
    std::string text = DialogText(w.hDlg, edt1);
    // With no name typed, OK opens a selected folder and otherwise does nothing.
    if (text.empty()) {
        const std::string entry = SelectedEntry(w);
        if (!entry.empty() && entry.back() == '/')
            Navigate(w, Resolve(w, entry), true);
        return;
    }
    std::string path = Resolve(w, text);
    if (IsFolder(path)) {
        Navigate(w, path, true);
        // The typed folder is now the current one; left in the box, the next OK would resolve the
        // same text again from inside it.
        SetDlgItemTextA(w.hDlg, edt1, "");
        return;
    }
    const std::string extension = AppendedExtension(w.filters, w.filterIndex, w.defExt);
    // "notes" becomes "notes.txt" when the extension is "txt". When opening, an existing "notes"
    // is taken as typed. This comes before the checks below, so they test and name the final path.
    if (!extension.empty() && NameOf(path).find('.') == std::string::npos
        && (w.save || !Exists(path)))
        path += "." + extension;
    const std::string name = NameOf(path);
    if (const std::string refusal = Refusal(path, w.ofn->Flags); !refusal.empty()) {
        MessageBoxA(w.hDlg, refusal.c_str(), w.title.c_str(), MB_OK | MB_ICONWARNING);
        return;
    }
    if (w.save && (w.ofn->Flags & OFN_OVERWRITEPROMPT) && Exists(path)) {
        const std::string message = name + " already exists.\nDo you want to replace it?";
        if (MessageBoxA(w.hDlg, message.c_str(), w.title.c_str(), MB_YESNO | MB_ICONWARNING)
            != IDYES)
            return;
    }
    // The hook reads the name from the structure, so it is filled before it is asked.
    if (!Fill(w.ofn, {path}, w.filterIndex)) {
        // Fill has already set the error, so the dialog closes and RunFileWindow returns FALSE
        // with that error left for the caller to read.
        EndDialog(w.hDlg, IDABORT);
        return;
    }
    if (Notify(w, CDN_FILEOK))
        return; // the hook refused the name: the dialog stays
    // EndDialog does not destroy the window at once, so the script handler looks at this flag to
    // see that the name was taken. RunFileWindow needs it as well as IDOK.
    w.filled = true;
    EndDialog(w.hDlg, IDOK);
}

// Returns the size needed with the NUL, whether or not anything was copied, and does not cut the
// text: "/docs" with room for 4 copies nothing and returns 6.
LRESULT CopyOut(const std::string& text, WPARAM size, LPARAM buffer)
{
    if (!buffer || size == 0 || text.size() + 1 > size)
        return static_cast<LRESULT>(text.size() + 1);
    std::memcpy(reinterpret_cast<char*>(buffer), text.c_str(), text.size() + 1);
    return static_cast<LRESULT>(text.size() + 1);
}

// A dialog procedure hands back a message's result through DWLP_MSGRESULT and returns TRUE;
// returning the value itself would show as no more than handled or not.
bool Answer(HWND hDlg, LRESULT result)
{
    SetWindowLongPtrA(hDlg, DWLP_MSGRESULT, result);
    return true;
}

// The state arrives as the lParam of WM_INITDIALOG and is kept in DWLP_USER. Messages sent before
// that find a null pointer and are left to the default handling.
INT_PTR CALLBACK FileProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* w = reinterpret_cast<FileWindow*>(GetWindowLongPtrA(hDlg, DWLP_USER));
    if (msg == WM_INITDIALOG) {
        w = reinterpret_cast<FileWindow*>(lParam);
        SetWindowLongPtrA(hDlg, DWLP_USER, lParam);
        w->hDlg = hDlg;
        HWND types = GetDlgItem(hDlg, cmb1);
        for (const auto& [description, patterns] : w->filters)
            SendMessageA(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(description.c_str()));
        SendMessageA(types, CB_SETCURSEL, static_cast<WPARAM>(w->filterIndex - 1), 0);
        SetDlgItemTextA(hDlg, edt1, w->fileName.c_str());
        if (!(w->ofn->Flags & OFN_SHOWHELP))
            ShowWindow(GetDlgItem(hDlg, pshHelp), SW_HIDE);
        // The child dialog does not exist yet, so no notification is asked for; CDN_FOLDERCHANGE
        // is sent below, once the hook can hear it.
        Navigate(*w, w->folder, false);

        // The template's controls (or none, for a hook alone) go below the standard ones.
        std::vector<BYTE> empty;
        const void* data = nullptr;
        HINSTANCE instance = w->ofn->hInstance;
        // With this flag hInstance holds a memory handle to the template rather than a module, and
        // it takes precedence over a template name.
        if (w->ofn->Flags & OFN_ENABLETEMPLATEHANDLE) {
            data = GlobalLock(reinterpret_cast<HGLOBAL>(w->ofn->hInstance));
        } else if (w->ofn->Flags & OFN_ENABLETEMPLATE) {
            HRSRC found = FindResourceA(instance, w->ofn->lpTemplateName, RT_DIALOG);
            data = found ? LockResource(LoadResource(instance, found)) : nullptr;
        }
        if (!data) {
            empty = EmptyChildTemplate();
            data = empty.data();
        }
        const DLGPROC hook = (w->ofn->Flags & OFN_ENABLEHOOK)
                                 ? reinterpret_cast<DLGPROC>(w->ofn->lpfnHook)
                                 : nullptr;
        // The caller's structure goes along as the lParam, so the hook finds it in its own
        // WM_INITDIALOG. A template without a hook gets a null procedure.
        w->hChild = CreateDialogIndirectParamA(instance, static_cast<LPCDLGTEMPLATEA>(data), hDlg,
                                               hook, reinterpret_cast<LPARAM>(w->ofn));
        if (w->ofn->Flags & OFN_ENABLETEMPLATEHANDLE)
            GlobalUnlock(reinterpret_cast<HGLOBAL>(w->ofn->hInstance));
        if (w->hChild) {
            RECT client, child;
            GetClientRect(hDlg, &client);
            GetWindowRect(w->hChild, &child);
            const int childWidth = child.right - child.left;
            const int childHeight = child.bottom - child.top;
            // The child goes just below the present client area, and last in the Z order so that
            // Tab reaches its controls after the standard ones.
            SetWindowPos(w->hChild, HWND_BOTTOM, 0, client.bottom, 0, 0,
                         SWP_NOSIZE | SWP_NOACTIVATE);
            RECT frame;
            GetWindowRect(hDlg, &frame);
            // The window grows by the child's full height but in width just by what is lacking: a
            // child 450 wide in a client area of 400 adds 50, a narrower one adds 0.
            const int grow = std::max(0, childWidth - (client.right - client.left));
            SetWindowPos(hDlg, nullptr, 0, 0, frame.right - frame.left + grow,
                         frame.bottom - frame.top + childHeight,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            ShowWindow(w->hChild, SW_SHOW);
        }
        // Comes after the resizing, since centring depends on the final size.
        platform::internal::CentreOnOwner(hDlg);
        Notify(*w, CDN_INITDONE);
        Notify(*w, CDN_FOLDERCHANGE);
        if (!w->fileName.empty())
            Notify(*w, CDN_SELCHANGE);
        // Posted rather than sent, so it is handled after initialisation, when the dialog's
        // message loop is running and can be ended in the usual way.
        if (w->scripted)
            PostMessageA(hDlg, kScript, 0, 0);
        // A person types a name first, as in the dialog without a template.
        SetFocus(GetDlgItem(hDlg, edt1));
        // FALSE tells Windows that the focus has been set here; TRUE would move it to the default
        // control.
        return FALSE;
    }
    if (!w)
        return FALSE;

    switch (msg) {
    case kScript: {
        if (w->confirmed) {
            // The type is changed before the name is accepted, because the extension added in
            // Accept depends on it. CB_SETCURSEL does not notify, so the command a user's choice
            // would cause is sent by hand.
            if (w->answerFilter != w->filterIndex && w->answerFilter >= 1
                && w->answerFilter <= static_cast<int>(w->filters.size())) {
                SendDlgItemMessageA(hDlg, cmb1, CB_SETCURSEL,
                                    static_cast<WPARAM>(w->answerFilter - 1), 0);
                SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE),
                             reinterpret_cast<LPARAM>(GetDlgItem(hDlg, cmb1)));
            }
            SetDlgItemTextA(hDlg, edt1, w->answerFile.c_str());
            Notify(*w, CDN_SELCHANGE);
            Accept(*w);
        }
        // An answer the dialog does not take ends it as a cancel: no person is there to retry.
        if (IsWindow(hDlg) && !w->filled)
            EndDialog(hDlg, IDCANCEL);
        return TRUE;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        if (id == lst1 && code == LBN_SELCHANGE) {
            const std::string entry = SelectedEntry(*w);
            // A selected folder leaves the name box as it is, so clicking through folders does not
            // lose a typed name. The hook is told in both cases.
            if (!entry.empty() && entry.back() != '/')
                SetDlgItemTextA(hDlg, edt1, entry.c_str());
            Notify(*w, CDN_SELCHANGE);
            return TRUE;
        }
        if (id == lst1 && code == LBN_DBLCLK) {
            const std::string entry = SelectedEntry(*w);
            if (!entry.empty() && entry.back() == '/')
                Navigate(*w, Resolve(*w, entry), true);
            else if (!entry.empty())
                Accept(*w);
            return TRUE;
        }
        if (id == cmb1 && code == CBN_SELCHANGE) {
            const auto sel = SendDlgItemMessageA(hDlg, cmb1, CB_GETCURSEL, 0, 0);
            if (sel >= 0) {
                w->filterIndex = static_cast<int>(sel) + 1;
                // The structure is brought up to date before the hook hears of the change, so it
                // can read the new type from there.
                w->ofn->nFilterIndex = static_cast<DWORD>(w->filterIndex);
                FillList(*w);
                Notify(*w, CDN_TYPECHANGE);
            }
            return TRUE;
        }
        if (id == cmb2 && code == CBN_SELCHANGE) {
            // Copied before the call, as Navigate empties and refills this same box.
            const std::string folder = DialogText(hDlg, cmb2);
            if (!folder.empty())
                Navigate(*w, folder, true);
            return TRUE;
        }
        if (id == IDOK && code == BN_CLICKED) {
            Accept(*w);
            return TRUE;
        }
        if (id == IDCANCEL && code == BN_CLICKED) {
            EndDialog(hDlg, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }
    case CDM_GETSPEC:
        return Answer(hDlg, CopyOut(DialogText(hDlg, edt1), wParam, lParam));
    case CDM_GETFILEPATH:
        return Answer(hDlg, CopyOut(CurrentPath(*w), wParam, lParam));
    case CDM_GETFOLDERPATH:
        return Answer(hDlg, CopyOut(w->folder, wParam, lParam));
    case CDM_SETCONTROLTEXT: {
        // Explorer-style hooks address the file name box as cmb13, while this template has it as
        // edt1, so the number is translated.
        const int id = static_cast<int>(wParam) == cmb13 ? edt1 : static_cast<int>(wParam);
        SetDlgItemTextA(hDlg, id, lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
        return Answer(hDlg, 0);
    }
    case CDM_HIDECONTROL: {
        const int id = static_cast<int>(wParam) == cmb13 ? edt1 : static_cast<int>(wParam);
        if (HWND control = GetDlgItem(hDlg, id))
            ShowWindow(control, SW_HIDE);
        return Answer(hDlg, 0);
    }
    case CDM_SETDEFEXT:
        // The text is copied, so the hook need not keep its string. Accept uses the new extension
        // from the next OK on.
        w->defExt = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        return Answer(hDlg, 0);
    default:
        return FALSE;
    }
}

BOOL RunFileWindow(LPOPENFILENAMEA ofn, bool save, const platform::CommonDialogRequest& request,
                   platform::CommonDialogAnswer& answer)
{
    if ((ofn->Flags & OFN_ENABLEHOOK) && !ofn->lpfnHook) {
        SetCommDlgError(CDERR_NOHOOK);
        return FALSE;
    }
    // A missing template is reported before a window is made. A template handle is not looked up,
    // since it makes the name irrelevant.
    if ((ofn->Flags & OFN_ENABLETEMPLATE) && !(ofn->Flags & OFN_ENABLETEMPLATEHANDLE)
        && (!ofn->lpTemplateName
            || !FindResourceA(ofn->hInstance, ofn->lpTemplateName, RT_DIALOG))) {
        SetCommDlgError(CDERR_FINDRESFAILURE);
        return FALSE;
    }
    FileWindow w;
    w.ofn = ofn;
    w.save = save;
    w.title = request.title;
    w.folder = request.folder;
    w.fileName = request.fileName;
    w.defExt = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
    w.filters = request.filters;
    w.filterIndex = answer.filterIndex;
    // The test hook is asked first, but its answer is played through the real dialog by kScript,
    // so the caller's hook sees the same notifications and checks as with a person.
    if (const platform::CommonDialogHook hook = GetCommonDialogHook()) {
        w.scripted = true;
        w.confirmed = hook(request, answer) && !answer.files.empty();
        if (w.confirmed) {
            w.answerFile = answer.files.front();
            w.answerFilter = answer.filterIndex;
        }
    }
    const std::vector<BYTE> bytes = StandardFileTemplate(save, request.title);
    const INT_PTR result =
        DialogBoxIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()),
                                ofn->hwndOwner, FileProc, reinterpret_cast<LPARAM>(&w));
    // The value -1 means that the dialog could not be created, as against one that was closed.
    if (result == -1) {
        SetCommDlgError(CDERR_DIALOGFAILURE);
        return FALSE;
    }
    // A dialog ended with IDOK by other means than Accept has no name in the caller's buffer, so
    // it does not count as success.
    return result == IDOK && w.filled ? TRUE : FALSE;
}

BOOL RunFileDialog(LPOPENFILENAMEA ofn, bool save)
{
    // Cleared first, so that after a plain cancel the caller reads 0 and can tell it from a
    // failure.
    SetCommDlgError(0);
    if (!ofn) {
        SetCommDlgError(CDERR_INITIALIZATION);
        return FALSE;
    }
    // Callers built for the older, shorter structure are accepted as well as those with the full
    // one.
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
    // The folder comes from the suggested name first, then from the caller's initial folder, and
    // from StartFolder when both are empty.
    if (request.folder.empty() && ofn->lpstrInitialDir && *ofn->lpstrInitialDir)
        request.folder = Slashed(ofn->lpstrInitialDir);
    if (request.folder.empty())
        request.folder = StartFolder(request.filters);

    platform::CommonDialogAnswer answer;
    const int count = static_cast<int>(request.filters.size());
    // An index of 0 becomes 1, and 5 with three types becomes 3. The upper bound is at least 1,
    // because std::clamp needs a range that is not reversed even when there are no types.
    answer.filterIndex =
        std::clamp<int>(static_cast<int>(ofn->nFilterIndex), 1, std::max(count, 1));
    answer.folder = request.folder;
    if (!request.fileName.empty())
        answer.files.push_back(request.folder + "/" + request.fileName);

    // Hook and template flags count only together with OFN_EXPLORER; without it the call takes the
    // ordinary route below.
    if ((ofn->Flags & OFN_EXPLORER)
        && (ofn->Flags & (OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE)))
        return RunFileWindow(ofn, save, request, answer);

    const bool confirmed = AskUser(
        request, answer, [&] { return AskQtFile(save, request, ofn->lpstrDefExt, answer); });
    if (!confirmed || answer.files.empty())
        return FALSE;

    for (auto& file : answer.files) {
        file = Slashed(file);
        // An empty answer or one ending in a slash names no file, so the call fails with an error
        // instead of passing as a cancel.
        if (file.empty() || file.back() == '/') {
            SetCommDlgError(FNERR_INVALIDFILENAME);
            return FALSE;
        }
        if (file.front() != '/')
            file = request.folder + "/" + file;
    }
    const std::string extension = AppendedExtension(request.filters, answer.filterIndex,
                                                    ofn->lpstrDefExt ? ofn->lpstrDefExt : "");
    // A name that already has a dot is left alone, so an extension the dialog has added is not
    // added twice. This must come before the existence checks, which look at the final name.
    if (answer.files.size() == 1 && !extension.empty()
        && NameOf(answer.files.front()).find('.') == std::string::npos)
        answer.files.front() += "." + extension;
    // The list was found not to be empty above, so this can cut it to its first file and does not
    // add an empty one.
    if (!(ofn->Flags & OFN_ALLOWMULTISELECT))
        answer.files.resize(1);

    // The dialog refuses such names and stays open; an answer that slipped through is a cancel.
    for (const auto& file : answer.files) {
        if ((ofn->Flags & OFN_FILEMUSTEXIST) && !Exists(file))
            return FALSE;
        if ((ofn->Flags & OFN_PATHMUSTEXIST) && !Exists(FolderOf(file)))
            return FALSE;
    }
    // The index is clamped again because the answer may have changed it since the first time.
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

// Returns 0 when the title was copied, -1 for a null or empty path or one ending in a slash, and
// otherwise the buffer size needed: "docs\a.txt" asks for 6, five characters and the NUL. The
// extension stays in the title.
short GetFileTitleA(LPCSTR lpszFile, LPSTR lpszTitle, WORD cchSize)
{
    if (!lpszFile || !*lpszFile)
        return -1;
    const std::string name = NameOf(Slashed(lpszFile));
    if (name.empty())
        return -1;
    // The size is capped at 32767, the largest short, so that a long name cannot come out negative
    // and be taken for the error value.
    if (!lpszTitle || cchSize < name.size() + 1)
        return static_cast<short>(std::min<size_t>(name.size() + 1, 0x7FFF));
    std::memcpy(lpszTitle, name.c_str(), name.size() + 1);
    return 0;
}
