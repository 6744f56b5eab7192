/*
 * Checks how a fonts pool shares its entries, what an entry caches and how reference counts end
 * its life. Equal requests to GetFont must return the same entry with a higher count, and Release
 * must drop the entry when that count reaches zero. Pointers the pool does not know lead to a
 * message box, which a hook catches so that the tests can compare the texts.
 */
#include <Px8ImpExp/FontsPool.h>

#include <gtest/gtest.h>
#include <platform/DialogTest.h>

#include <string>
#include <vector>

namespace {

/// Records the message boxes shown while it lives.
struct FontsPoolMessages
{
    FontsPoolMessages()
    {
        // The hook keeps a pointer to this object, so the destructor has to remove it before the
        // object is gone.
        platform::SetMessageBoxHook(
            [this](HWND owner, const char* text, const char* caption, UINT type) {
                shown.push_back(std::string(caption) + ": " + text);
                EXPECT_EQ(owner, nullptr);
                EXPECT_EQ(type, static_cast<UINT>(MB_ICONERROR));
                // Answers as if the user had pressed OK, so no dialog waits for input.
                return IDOK;
            });
    }
    ~FontsPoolMessages() { platform::SetMessageBoxHook({}); }
    std::vector<std::string> shown;
};

} // namespace

TEST(FontsPool, EntriesAreSharedByFaceWithoutCaseSizeAndStyle)
{
    CFontsPool pool;
    CFontElement* arial = pool.GetFont("Arial", -16, FW_NORMAL, FALSE, FALSE, ANSI_CHARSET, 0);
    ASSERT_NE(arial, nullptr);
    EXPECT_EQ(arial->GetRefCount(), 1);
    EXPECT_EQ(arial->GetFont()->GetHeight(), -16);
    EXPECT_STREQ(arial->GetFont()->GetFaceName().c_str(), "Arial");

    struct Case
    {
        // Face, height, weight, italic and underline form the key; shared tells whether the
        // request must return the first entry.
        const char* face;
        int height;
        int weight;
        BOOL italic;
        BOOL underline;
        BYTE charset;
        bool shared;
    } const cases[] = {
        {"ARIAL", -16, FW_NORMAL, FALSE, FALSE, ANSI_CHARSET, true},
        {"arial", -16, FW_NORMAL, FALSE, FALSE, SYMBOL_CHARSET, true}, // charset takes no part
        {"Arial", 16, FW_NORMAL, FALSE, FALSE, ANSI_CHARSET, false},   // a cell height
        {"Arial", -17, FW_NORMAL, FALSE, FALSE, ANSI_CHARSET, false},
        {"Arial", -16, FW_BOLD, FALSE, FALSE, ANSI_CHARSET, false},
        {"Arial", -16, FW_NORMAL, TRUE, FALSE, ANSI_CHARSET, false},
        {"Arial", -16, FW_NORMAL, FALSE, TRUE, ANSI_CHARSET, false},
        {"Times New Roman", -16, FW_NORMAL, FALSE, FALSE, ANSI_CHARSET, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.height));
        CFontElement* got =
            pool.GetFont(c.face, c.height, c.weight, c.italic, c.underline, c.charset, 0);
        EXPECT_EQ(got == arial, c.shared);
        if (!c.shared) {
            EXPECT_EQ(got->GetRefCount(), 1);
        }
    }
    // One from the first call and one for each of the two shared rows.
    EXPECT_EQ(arial->GetRefCount(), 3);
    EXPECT_EQ(arial->GetFont()->GetCharset(), ANSI_CHARSET) << "the first call's charset";
    // The first entry plus the six rows that are not shared.
    EXPECT_EQ(pool.GetCount(), 7);
}

TEST(FontsPool, EntryCachesTheDisplayMetrics)
{
    CFontsPool pool;
    CFontElement* element = pool.GetFont("Arial", -16, FW_NORMAL, FALSE, FALSE, 0, 0);
    // Measures the same font directly on a display context, as the reference for the cached
    // numbers.
    HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    HGDIOBJ old = SelectObject(dc, element->GetFont()->GetHandle());
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SIZE w{};
    GetTextExtentPoint32A(dc, "W", 1, &w);
    // The pool's font is taken out of the context before the context is deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_EQ(element->GetAscent(), tm.tmAscent);
    EXPECT_EQ(element->GetDescent(), tm.tmDescent);
    EXPECT_EQ(element->GetCharWidth('W'), w.cx);
    EXPECT_GT(element->GetCharWidth('W'), element->GetCharWidth('i'));
}

TEST(FontsPool, ReleaseDeletesAtZeroAndReportsUnknownEntries)
{
    FontsPoolMessages messages;
    // Declared after the recorder, so the pool is destroyed while the hook is still in place.
    CFontsPool pool;
    CFontElement* element = pool.GetFont("Arial", -12, FW_NORMAL, FALSE, FALSE, 0, 0);
    EFont* font = element->GetFont();
    // Finds the entry by its font and returns it with the count raised to 2, so two releases are
    // needed.
    EXPECT_EQ(pool.AddRef(font), element);
    EXPECT_EQ(element->GetRefCount(), 2);
    pool.Release(element);
    EXPECT_EQ(pool.GetCount(), 1);
    pool.Release(element);
    EXPECT_EQ(pool.GetCount(), 0) << "the last reference deletes the entry";
    EXPECT_TRUE(messages.shown.empty());

    // The entry has left the pool, so the pointer is looked up in vain and the first message
    // appears.
    pool.Release(element);
    EFont stranger;
    EXPECT_EQ(pool.AddRef(&stranger), nullptr);
    EXPECT_EQ(messages.shown,
              (std::vector<std::string>{
                  "Pravex internal error: Font pointer don't exist in Fonts pool",
                  "Pravex internal error: Fonts pointer don't exist in fontspool"}));
}
