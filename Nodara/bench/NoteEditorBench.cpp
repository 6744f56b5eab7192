// The note editor's control with a note of about 1 MB (paragraphs, lists, tables, pictures):
// opened (loaded, checked for spelling, painted) and saved back; one typed character until the
// editor has repainted; and the own format's load and save over growing notes, which should
// grow linearly.

#include "editing/TEditWnd.h"

#include <Speller/SCManager.h>
#include <Speller/TvSe.h>

#include <ter32.h>

#include <benchmark/benchmark.h>
#include <platform/WindowTest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace noteeditorbench {

// The static's initialiser runs on the first call, so the dictionary is loaded once per process. A
// benchmark calls this before its timing loop, which keeps that load out of the figures.
void NoteEditorBenchStartSpelling()
{
    static const bool bStarted = CSCManager::GetInstance()->InitializeSpellChecker("");
    benchmark::DoNotOptimize(bStarted);
}

/// A small picture file for the notes, written once.
std::string NoteEditorBenchPicture()
{
    // The lambda runs once per process, so every picture in the notes is inserted from the same
    // file.
    static const std::string path = [] {
        const std::string file =
            (std::filesystem::temp_directory_path() / "nodara-note-bench.bmp").string();
        const int side = 24;
        // A bitmap row must fill a multiple of four bytes. 24 pixels of three bytes make 72, so no
        // padding is written; a side of 25 would give 75 and need one byte more per row.
        const int stride = side * 3;
        BITMAPFILEHEADER fileHeader{};
        BITMAPINFOHEADER header{};
        header.biSize = sizeof(header);
        header.biWidth = side;
        header.biHeight = side;
        header.biPlanes = 1;
        header.biBitCount = 24;
        fileHeader.bfType = 0x4D42;
        fileHeader.bfOffBits = sizeof(fileHeader) + sizeof(header);
        // With headers of 14 and 40 bytes the pixels start at 54, and 72 * 24 = 1728 bytes of them
        // make a file of 1782.
        fileHeader.bfSize = fileHeader.bfOffBits + stride * side;
        std::vector<char> pixels(static_cast<size_t>(stride * side), '\x60');
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(&fileHeader), sizeof(fileHeader));
        out.write(reinterpret_cast<const char*>(&header), sizeof(header));
        out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
        return file;
    }();
    return path;
}

/// An editor window as the note editor bar has one, in a window of its own.
struct CNoteEditorBenchWindow
{
    CNoteEditorBenchWindow()
    {
        // MFC expects one application object per process. It is made only if there is none yet,
        // and is never deleted, so later windows find it in place.
        static CWinApp* s_pApp = AfxGetApp() ? nullptr : new CWinApp("NodaraNoteBench");
        benchmark::DoNotOptimize(s_pApp);
        m_parent.CreateEx(0, AfxRegisterWndClass(0), "bench", WS_POPUP | WS_VISIBLE, 0, 0, 900, 600,
                          nullptr, nullptr);
        m_editor.Create(nullptr, "note", WS_CHILD | WS_VISIBLE, CRect(0, 0, 900, 600), &m_parent,
                        9876);
        platform::PumpMessages();
    }
    // The child window goes before its parent, while both C++ members still exist.
    ~CNoteEditorBenchWindow()
    {
        m_editor.DestroyWindow();
        m_parent.DestroyWindow();
    }
    HWND Editor() const { return m_editor.m_hWnd; }

    // Copies the bytes into a movable global block, the form in which the control takes a note.
    // The block belongs to this method, which frees it whether or not the control accepted the
    // note; the result is the control's answer.
    bool Load(const std::string& bytes)
    {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
        GlobalUnlock(block);
        const bool ok =
            Ordinal31(Editor(), block, static_cast<LONG>(bytes.size()), FALSE, FALSE) != FALSE;
        GlobalFree(block);
        return ok;
    }
    // Selects the own format first, since the call that fetches the note is given no format. The
    // returned block is copied with its explicit size, so zero bytes do not cut the note short,
    // and is then freed here. No block gives an empty string.
    std::string Save()
    {
        Ordinal48(Editor(), TER_FORMAT_NATIVE);
        LONG size = 0;
        HGLOBAL block = Ordinal30(Editor(), &size);
        if (!block)
            return {};
        std::string bytes(static_cast<const char*>(GlobalLock(block)), static_cast<size_t>(size));
        GlobalUnlock(block);
        GlobalFree(block);
        return bytes;
    }

    CWnd m_parent;
    CTEditWnd m_editor{0};
};

/// A note of about `nBytes` in the own format: paragraphs of plain words, a bulleted list every
/// ten paragraphs, a 3 x 3 table every twenty, a picture every forty.
std::string NoteEditorBenchNote(size_t nBytes)
{
    // The note is built by inserting into a temporary editor and saving it, so its bytes are what
    // the control itself writes.
    CNoteEditorBenchWindow window;
    const HWND hEditor = window.Editor();
    const char* words[] = {"the",    "plan", "for",  "spring", "needs",  "budget",
                           "review", "and",  "team", "notes",  "before", "Monday"};
    std::string bytes;
    // `bytes` is refreshed only after paragraphs 0, 20, 40 and so on, so the note may pass
    // `nBytes` by up to twenty paragraphs with their lists, tables and pictures.
    for (int paragraph = 0; bytes.size() < nBytes; ++paragraph) {
        std::string text;
        for (int w = 0; text.size() < 400; ++w)
            text += std::string(words[(paragraph + w) % 12]) + (w % 15 == 14 ? ". " : " ");
        Ordinal82(hEditor, (text + "\r\n").c_str(), -1, -1, FALSE);
        if (paragraph % 10 == 9) {
            // The identifier returned here ties the next two calls to this list, and the one from
            // the third call is then given to each item.
            const int list = Ordinal440(hEditor, 1, 0, 0, "MyFirstList", 1, 0);
            Ordinal433(hEditor, TRUE, list, 0, 1, 23, 0, "", 0, 0);
            const int override = Ordinal430(hEditor, 1, 0, 0, list, 1, 0);
            for (const char* item : {"milk", "bread", "apples"}) {
                Ordinal82(hEditor, item, -1, -1, FALSE);
                Ordinal434(hEditor, 0, -1, override, 0, FALSE);
                Ordinal82(hEditor, "\r\n", -1, -1, FALSE);
            }
            Ordinal577(hEditor, 0, 23, 0, 1, 0, 0, FALSE);
        }
        if (paragraph % 20 == 19) {
            Ordinal71(hEditor, 3, 3, FALSE);
            // The table's number is asked for again before each move, while the target cell comes
            // from the counter: cell 5 is row 1, column 2.
            for (int cell = 0; cell < 9; ++cell) {
                int table = 0, row = 0, column = 0;
                Ordinal351(hEditor, &table, &row, &column);
                Ordinal112(hEditor, table, cell / 3, cell % 3);
                Ordinal82(hEditor, "cell text", -1, -1, FALSE);
            }
            // Lines count from zero, so this moves to the last one, and the next paragraph does
            // not land in the table's last cell.
            LONG lines = Ordinal497(hEditor, TER_INFO_LINES);
            Ordinal17(hEditor, lines - 1, 0, FALSE);
        }
        // Paragraph 39 meets all three conditions and gets a list, a table and a picture, in that
        // order.
        if (paragraph % 40 == 39)
            Ordinal126(hEditor, NoteEditorBenchPicture().c_str(), 0, 0, FALSE);
        // Saving writes the whole note, so doing it after every paragraph would make building a
        // large note far slower.
        if (paragraph % 20 == 0)
            bytes = window.Save();
    }
    return window.Save();
}

const std::string& NoteEditorBenchMegabyteNote()
{
    // Built on the first call and shared by the benchmarks that use it. They fetch it before their
    // loops, as building it takes much longer than one iteration should show.
    static const std::string note = NoteEditorBenchNote(1 << 20);
    return note;
}

double NoteEditorBenchMs(std::chrono::steady_clock::time_point from,
                         std::chrono::steady_clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void BM_OpenCheckPaintAndSaveANote(benchmark::State& state)
{
    NoteEditorBenchStartSpelling();
    const std::string& note = NoteEditorBenchMegabyteNote();
    CNoteEditorBenchWindow window;
    // The speller is declared after the window and so is destroyed before it. The editor must
    // therefore let go of it before the function ends.
    CTvSe speller;
    window.m_editor.SetSpellEngine(&speller);
    double load = 0, spell = 0, paint = 0, save = 0;
    for (auto _ : state) {
        // Each timestamp ends one stage and starts the next, so the four stages cover the
        // iteration without gaps.
        const auto start = std::chrono::steady_clock::now();
        window.Load(note);
        const auto loaded = std::chrono::steady_clock::now();
        window.m_editor.CheckSpelling(true, false, false, true);
        const auto checked = std::chrono::steady_clock::now();
        // The paint stage includes the messages handled after the call, not just the call itself.
        Ordinal97(window.Editor(), TRUE);
        platform::PumpMessages();
        const auto painted = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(window.Save());
        const auto saved = std::chrono::steady_clock::now();
        load += NoteEditorBenchMs(start, loaded);
        spell += NoteEditorBenchMs(loaded, checked);
        paint += NoteEditorBenchMs(checked, painted);
        save += NoteEditorBenchMs(painted, saved);
    }
    window.m_editor.SetSpellEngine(nullptr);
    state.counters["note_bytes"] = static_cast<double>(note.size());
    // The sums run over all iterations; `kAvgIterations` divides them, so the counters show
    // milliseconds per iteration.
    state.counters["load_ms"] = benchmark::Counter(load, benchmark::Counter::kAvgIterations);
    state.counters["spell_ms"] = benchmark::Counter(spell, benchmark::Counter::kAvgIterations);
    state.counters["paint_ms"] = benchmark::Counter(paint, benchmark::Counter::kAvgIterations);
    state.counters["save_ms"] = benchmark::Counter(save, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OpenCheckPaintAndSaveANote)->Unit(benchmark::kMillisecond);

void BM_OneCharacterTypedUntilRepainted(benchmark::State& state)
{
    CNoteEditorBenchWindow window;
    window.Load(NoteEditorBenchMegabyteNote());
    // The character goes into the middle of the note, with text before and after it. The repaint
    // that follows is finished before timing starts.
    Ordinal17(window.Editor(), Ordinal497(window.Editor(), TER_INFO_LINES) / 2, 3, FALSE);
    Ordinal97(window.Editor(), TRUE);
    platform::PumpMessages();
    // `SendMessageA` returns once the editor has handled the character, and pumping then handles
    // the messages left over. The characters stay, so the note grows by one each iteration.
    for (auto _ : state) {
        ::SendMessageA(window.Editor(), WM_CHAR, 'x', 1);
        platform::PumpMessages();
    }
}
BENCHMARK(BM_OneCharacterTypedUntilRepainted)->Unit(benchmark::kMillisecond);

void BM_OwnFormatLoadAndSave(benchmark::State& state)
{
    const std::string note = NoteEditorBenchNote(static_cast<size_t>(state.range(0)));
    CNoteEditorBenchWindow window;
    for (auto _ : state) {
        window.Load(note);
        benchmark::DoNotOptimize(window.Save());
    }
    // Counts the note once per iteration, although it is both loaded and saved.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * note.size()));
    // The real size is reported because the argument is only the size at which building stops.
    state.counters["note_bytes"] = static_cast<double>(note.size());
}
// Each size is double the last, so linear growth shows as a doubling of the time.
BENCHMARK(BM_OwnFormatLoadAndSave)
    ->Arg(128 << 10)
    ->Arg(256 << 10)
    ->Arg(512 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond);

} // namespace noteeditorbench
