// The clipboard: a table of formats kept by the layer and mirrored to Qt's clipboard, so that
// the desktop sees what our windows copy and our windows read what other programs copy.

#include "ClipboardOwner.h"
#include "Formats.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace platform::dataxfer;

namespace {

struct Entry
{
    UINT m_format = 0;
    HANDLE m_data = nullptr; // owned; null while a promised format is not rendered
    bool m_synthesized = false;
};

class ClipboardMime;

struct Clipboard
{
    bool m_open = false;
    HWND m_openWindow = nullptr;
    bool m_emptied = false; // EmptyClipboard was called since OpenClipboard
    bool m_changed = false;
    HWND m_owner = nullptr;
    std::vector<Entry> m_entries;
    DWORD m_sequence = 1;
    std::vector<HWND> m_listeners;
    UINT m_rendering = 0;        // the format the owner is asked to render
    bool m_renderingAll = false; // the owner renders everything before it goes
    QPointer<QMimeData> m_published;
    bool m_connected = false;
    bool m_foreignPending = false;
    std::vector<std::string> m_names; // registered formats from 0xC000 on
};

Clipboard& Clip()
{
    static Clipboard clip;
    return clip;
}

Entry* Find(UINT format)
{
    for (Entry& e : Clip().m_entries)
        if (e.m_format == format)
            return &e;
    return nullptr;
}

void FreeEntries()
{
    for (Entry& e : Clip().m_entries)
        FreeFormatData(e.m_format, e.m_data);
    Clip().m_entries.clear();
}

QClipboard* QtClipboard()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return nullptr;
    return QGuiApplication::clipboard();
}

void NotifyListeners()
{
    for (HWND h : Clip().m_listeners)
        if (IsWindow(h))
            PostMessageA(h, WM_CLIPBOARDUPDATE, 0, 0);
}

// The formats a present one stands in for, as the system makes them on request.
std::vector<UINT> SourcesOf(UINT format)
{
    switch (format) {
    case CF_TEXT:
        return {CF_UNICODETEXT, CF_OEMTEXT};
    case CF_OEMTEXT:
        return {CF_UNICODETEXT, CF_TEXT};
    case CF_UNICODETEXT:
        return {CF_TEXT, CF_OEMTEXT};
    case CF_DIB:
        return {CF_BITMAP};
    case CF_BITMAP:
        return {CF_DIB};
    default:
        return {};
    }
}

HANDLE Render(Entry& e)
{
    if (e.m_data)
        return e.m_data;
    Clipboard& c = Clip();
    if (!c.m_owner || !IsWindow(c.m_owner) || c.m_rendering)
        return nullptr;
    c.m_rendering = e.m_format;
    const UINT format = e.m_format;
    SendMessageA(c.m_owner, WM_RENDERFORMAT, format, 0);
    c.m_rendering = 0;
    Entry* after = Find(format); // the owner may have emptied the clipboard meanwhile
    return after ? after->m_data : nullptr;
}

HANDLE Synthesize(UINT format, HANDLE source, UINT sourceFormat)
{
    if (IsTextFormat(format))
        return GlobalFromText(TextFromGlobal(static_cast<HGLOBAL>(source), sourceFormat), format);
    if (format == CF_DIB)
        return DibFromBitmap(static_cast<HBITMAP>(source));
    if (format == CF_BITMAP)
        return BitmapFromDib(static_cast<HGLOBAL>(source));
    return nullptr;
}

HANDLE DataOf(UINT format)
{
    if (Entry* e = Find(format))
        return Render(*e);
    for (UINT source : SourcesOf(format)) {
        Entry* s = Find(source);
        if (!s || s->m_synthesized)
            continue;
        HANDLE from = Render(*s);
        if (!from)
            continue;
        HANDLE made = Synthesize(format, from, source);
        if (!made)
            return nullptr;
        Clip().m_entries.push_back({format, made, true});
        return made;
    }
    return nullptr;
}

// What Qt's clipboard hands other programs: each MIME type rendered from our table when asked.
class ClipboardMime : public QMimeData
{
public:
    explicit ClipboardMime(QStringList formats)
        : m_formats(std::move(formats))
    {}

    QStringList formats() const override { return m_formats; }
    bool hasFormat(const QString& mimeType) const override { return m_formats.contains(mimeType); }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType) const override
    {
        if (Clip().m_published.data() != this)
            return {};
        for (UINT format : FormatsOfMimeType(mimeType)) {
            if (!Find(format))
                continue;
            if (HANDLE h = DataOf(format))
                return MimeValue(mimeType, format, h);
        }
        return {};
    }

private:
    QStringList m_formats;
};

void Publish()
{
    QClipboard* qc = QtClipboard();
    if (!qc)
        return;
    QStringList types;
    for (const Entry& e : Clip().m_entries) {
        const QString type = MimeTypeOfFormat(e.m_format);
        if (!type.isEmpty() && !types.contains(type))
            types.append(type);
    }
    auto* mime = new ClipboardMime(types);
    Clip().m_published = mime;
    qc->setMimeData(mime); // Qt owns it from here on
    Clip().m_foreignPending = false;
}

// Takes another program's content into the table, each format converted now: its owner may be
// gone by the time a window asks.
void Import(const QMimeData& mime)
{
    Clipboard& c = Clip();
    HWND oldOwner = c.m_owner;
    FreeEntries();
    c.m_owner = nullptr;
    ++c.m_sequence;
    if (oldOwner && IsWindow(oldOwner))
        SendMessageA(oldOwner, WM_DESTROYCLIPBOARD, 0, 0);
    std::vector<UINT> formats;
    for (const QString& type : mime.formats())
        for (UINT f : FormatsOfMimeType(type))
            if (std::find(formats.begin(), formats.end(), f) == formats.end())
                formats.push_back(f);
    for (UINT f : formats) {
        if (f == CF_TEXT || f == CF_OEMTEXT || f == CF_BITMAP)
            continue; // made from CF_UNICODETEXT and CF_DIB on request
        if (HANDLE h = DataFromMime(mime, f))
            c.m_entries.push_back({f, h, false});
    }
}

// Brings the table up to date with Qt's clipboard when another program changed it.
void Sync()
{
    Clipboard& c = Clip();
    QClipboard* qc = QtClipboard();
    if (!qc)
        return;
    if (!c.m_connected) {
        c.m_connected = true;
        QObject::connect(qc, &QClipboard::dataChanged, qc, [] {
            if (QClipboard* q = QtClipboard(); q && q->mimeData() != Clip().m_published) {
                Clip().m_foreignPending = true;
                NotifyListeners();
            }
        });
        c.m_foreignPending = qc->mimeData() != nullptr && !qc->mimeData()->formats().isEmpty();
    }
    if (!c.m_foreignPending || c.m_open)
        return;
    c.m_foreignPending = false;
    const QMimeData* mime = qc->mimeData();
    if (mime && mime != c.m_published)
        Import(*mime);
}

} // namespace

BOOL WINAPI OpenClipboard(HWND hWndNewOwner)
{
    Clipboard& c = Clip();
    if (c.m_open)
        return FALSE;
    if (hWndNewOwner && !IsWindow(hWndNewOwner))
        return FALSE;
    Sync();
    c.m_open = true;
    c.m_openWindow = hWndNewOwner;
    c.m_emptied = false;
    c.m_changed = false;
    return TRUE;
}

BOOL WINAPI CloseClipboard()
{
    Clipboard& c = Clip();
    if (!c.m_open)
        return FALSE;
    c.m_open = false;
    c.m_openWindow = nullptr;
    if (c.m_changed) {
        c.m_changed = false;
        Publish();
        NotifyListeners();
    }
    return TRUE;
}

void platform::dataxfer::ReleaseClipboardOwner(HWND hwnd)
{
    Clipboard& c = Clip();
    if (!hwnd || c.m_owner != hwnd || c.m_renderingAll)
        return;
    const auto pending = [&c] {
        return std::any_of(c.m_entries.begin(), c.m_entries.end(),
                           [](const Entry& e) { return !e.m_data; });
    };
    if (!pending()) {
        c.m_owner = nullptr;
        return;
    }
    c.m_renderingAll = true;
    SendMessageA(hwnd, WM_RENDERALLFORMATS, 0, 0);
    c.m_renderingAll = false;
    if (c.m_owner != hwnd)
        return; // it emptied the clipboard or another owner took it meanwhile
    if (c.m_open && c.m_openWindow == hwnd) { // the window forgot to close it
        c.m_open = false;
        c.m_openWindow = nullptr;
        c.m_changed = false;
    }
    // Nobody is left to render a promise.
    c.m_entries.erase(std::remove_if(c.m_entries.begin(), c.m_entries.end(),
                                     [](const Entry& e) { return !e.m_data; }),
                      c.m_entries.end());
    c.m_owner = nullptr;
    ++c.m_sequence;
    Publish();
    NotifyListeners();
}

BOOL WINAPI EmptyClipboard()
{
    Clipboard& c = Clip();
    if (!c.m_open)
        return FALSE;
    HWND oldOwner = c.m_owner;
    if (oldOwner && IsWindow(oldOwner))
        SendMessageA(oldOwner, WM_DESTROYCLIPBOARD, 0, 0);
    FreeEntries();
    c.m_owner = c.m_openWindow;
    c.m_emptied = true;
    c.m_changed = true;
    ++c.m_sequence;
    return TRUE;
}

HANDLE WINAPI SetClipboardData(UINT uFormat, HANDLE hMem)
{
    Clipboard& c = Clip();
    if (uFormat == 0)
        return nullptr;
    // The owner answering WM_RENDERFORMAT puts the data without opening the clipboard; answering
    // WM_RENDERALLFORMATS it opens the clipboard but must not empty it.
    const Entry* promised = Find(uFormat);
    const bool rendering = hMem && promised && !promised->m_data
                           && (c.m_rendering == uFormat
                               || (c.m_renderingAll && (!c.m_open || c.m_openWindow == c.m_owner)));
    if (!rendering && (!c.m_open || !c.m_emptied))
        return nullptr;
    Entry* e = Find(uFormat);
    if (e) {
        if (e->m_data != hMem)
            FreeFormatData(e->m_format, e->m_data);
        e->m_data = hMem;
        e->m_synthesized = false;
    } else {
        c.m_entries.push_back({uFormat, hMem, false});
    }
    // Formats made from an older version of this one would now be stale.
    for (UINT other : SourcesOf(uFormat)) {
        Entry* s = Find(other);
        if (s && s->m_synthesized) {
            FreeFormatData(s->m_format, s->m_data);
            c.m_entries.erase(c.m_entries.begin() + (s - c.m_entries.data()));
        }
    }
    if (!rendering) {
        c.m_changed = true;
        ++c.m_sequence;
    }
    return hMem;
}

HANDLE WINAPI GetClipboardData(UINT uFormat)
{
    if (!Clip().m_open)
        return nullptr;
    return DataOf(uFormat);
}

BOOL WINAPI IsClipboardFormatAvailable(UINT format)
{
    Sync();
    if (Find(format))
        return TRUE;
    for (UINT source : SourcesOf(format))
        if (Entry* s = Find(source); s && !s->m_synthesized)
            return TRUE;
    return FALSE;
}

UINT WINAPI EnumClipboardFormats(UINT format)
{
    Sync();
    if (!Clip().m_open)
        return 0;
    std::vector<UINT> all;
    for (const Entry& e : Clip().m_entries)
        all.push_back(e.m_format);
    // Formats the system would make come after those put there.
    for (const Entry& e : Clip().m_entries)
        for (UINT made : SourcesOf(e.m_format))
            if (std::find(all.begin(), all.end(), made) == all.end())
                all.push_back(made);
    if (format == 0)
        return all.empty() ? 0 : all.front();
    auto it = std::find(all.begin(), all.end(), format);
    if (it == all.end() || ++it == all.end())
        return 0;
    return *it;
}

int WINAPI CountClipboardFormats()
{
    Sync();
    std::vector<UINT> all;
    for (const Entry& e : Clip().m_entries) {
        if (std::find(all.begin(), all.end(), e.m_format) == all.end())
            all.push_back(e.m_format);
        for (UINT made : SourcesOf(e.m_format))
            if (std::find(all.begin(), all.end(), made) == all.end())
                all.push_back(made);
    }
    return static_cast<int>(all.size());
}

HWND WINAPI GetClipboardOwner()
{
    Sync();
    HWND owner = Clip().m_owner;
    return owner && IsWindow(owner) ? owner : nullptr;
}

HWND WINAPI GetOpenClipboardWindow()
{
    return Clip().m_open ? Clip().m_openWindow : nullptr;
}

DWORD WINAPI GetClipboardSequenceNumber()
{
    Sync();
    return Clip().m_sequence;
}

BOOL WINAPI AddClipboardFormatListener(HWND hwnd)
{
    if (!IsWindow(hwnd))
        return FALSE;
    Sync(); // from here on, another program's copy reaches the listener
    auto& l = Clip().m_listeners;
    if (std::find(l.begin(), l.end(), hwnd) == l.end())
        l.push_back(hwnd);
    return TRUE;
}

BOOL WINAPI RemoveClipboardFormatListener(HWND hwnd)
{
    auto& l = Clip().m_listeners;
    auto it = std::find(l.begin(), l.end(), hwnd);
    if (it == l.end())
        return FALSE;
    l.erase(it);
    return TRUE;
}

UINT WINAPI RegisterClipboardFormatA(LPCSTR lpszFormat)
{
    if (!lpszFormat || !*lpszFormat)
        return 0;
    auto& names = Clip().m_names;
    for (size_t i = 0; i < names.size(); ++i)
        if (QString::fromUtf8(names[i].c_str())
                .compare(QString::fromUtf8(lpszFormat), Qt::CaseInsensitive)
            == 0)
            return static_cast<UINT>(0xC000 + i);
    if (names.size() >= 0x3FFF)
        return 0;
    names.emplace_back(lpszFormat);
    return static_cast<UINT>(0xC000 + names.size() - 1);
}

int WINAPI GetClipboardFormatNameA(UINT format, LPSTR lpszFormatName, int cchMaxCount)
{
    const auto& names = Clip().m_names;
    if (format < 0xC000 || format - 0xC000 >= names.size() || !lpszFormatName || cchMaxCount <= 0)
        return 0;
    const std::string& name = names[format - 0xC000];
    const size_t n = std::min<size_t>(name.size(), static_cast<size_t>(cchMaxCount - 1));
    std::memcpy(lpszFormatName, name.data(), n);
    lpszFormatName[n] = '\0';
    return static_cast<int>(n);
}
