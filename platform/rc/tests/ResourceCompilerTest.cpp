#include "RcTestSupport.h"
#include "ResourceTable.h"

#include <gtest/gtest.h>

namespace {

using platform::rc::Resource;
using rctest::Bytes;
using rctest::Find;

class ResourceCompilerTest : public ::testing::Test
{
protected:
    rctest::ScriptFolder m_folder;
};

TEST_F(ResourceCompilerTest, DialogExWithTwoControls)
{
    const auto all = m_folder.Compile(R"(#define IDD_TEST 100
#define IDC_NAME 1001
IDD_TEST DIALOGEX 0, 0, 186, 95
STYLE DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Name"
FONT 8, "MS Shell Dlg", 400, 0, 0x1
BEGIN
    DEFPUSHBUTTON   "OK",IDOK,129,7,50,14
    EDITTEXT        IDC_NAME,7,7,115,14,ES_AUTOHSCROLL
END
)");
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].language, 0x0409);
    Bytes expected;
    expected.W(1).W(0xFFFF).D(0).D(0).D(0x80C800C0).W(2).W(0).W(0).W(186).W(95);
    expected.W(0).W(0).S(u"Name").W(8).W(400).B(0).B(1).S(u"MS Shell Dlg").Align4();
    expected.D(0).D(0).D(0x50010001).W(129).W(7).W(50).W(14).D(1).W(0xFFFF).W(0x80).S(u"OK").W(0);
    expected.Align4();
    expected.D(0).D(0).D(0x50810080).W(7).W(7).W(115).W(14).D(1001).W(0xFFFF).W(0x81).W(0).W(0);
    ASSERT_NE(Find(all, 5, 100), nullptr);
    EXPECT_EQ(Find(all, 5, 100)->data, expected.Data());
}

TEST_F(ResourceCompilerTest, OldStyleDialogWithNamedClassAndMenu)
{
    const auto all = m_folder.Compile(R"(ABOUT DIALOG 10, 20, 30, 40
STYLE WS_POPUP
MENU 7
CLASS "MyClass"
FONT 9, "Tahoma"
BEGIN
    CONTROL "x", -1, "button", BS_AUTOCHECKBOX | NOT WS_VISIBLE, 1, 2, 3, 4, WS_EX_CLIENTEDGE
END
)");
    ASSERT_EQ(all.size(), 1u);
    EXPECT_FALSE(all[0].name.isOrdinal);
    EXPECT_EQ(all[0].name.name, "ABOUT");
    Bytes expected;
    expected.D(0x80000040).D(0).W(1).W(10).W(20).W(30).W(40).W(0xFFFF).W(7).S(u"MyClass").S(u"");
    expected.W(9).S(u"Tahoma").Align4();
    expected.D(0x40000003).D(0x200).W(1).W(2).W(3).W(4).W(0xFFFF).W(0xFFFF).W(0x80).S(u"x").W(0);
    EXPECT_EQ(all[0].data, expected.Data());
}

// Creation data follows a control; the old form counts the size word itself, the extended one
// only the bytes after it.
TEST_F(ResourceCompilerTest, ControlCreationData)
{
    for (const bool extended : {false, true}) {
        SCOPED_TRACE(extended);
        const auto all = m_folder.Compile(std::string("1 ") + (extended ? "DIALOGEX" : "DIALOG")
                                          + " 0,0,9,9\nBEGIN\n"
                                            "CONTROL \"\", 1, \"X\", 0, 0, 0, 1, 1\n"
                                            "BEGIN 7, 8 END\nEND\n");
        ASSERT_EQ(all.size(), 1u);
        const std::vector<uint8_t>& d = all[0].data;
        ASSERT_GE(d.size(), 6u);
        const std::vector<uint8_t> tail(d.end() - 6, d.end());
        EXPECT_EQ(tail, Bytes().W(extended ? 4 : 6).W(7).W(8).Data());
    }
}

// Each control statement adds the styles Windows' compiler adds.
TEST_F(ResourceCompilerTest, ControlStatementsCarryTheirDefaultStyles)
{
    struct Case
    {
        const char* statement;
        uint32_t style;
        uint16_t classOrdinal;
    };
    const Case cases[] = {
        {"LTEXT \"a\", 1, 0, 0, 1, 1", 0x50020000, 0x82},
        {"RTEXT \"a\", 1, 0, 0, 1, 1", 0x50020002, 0x82},
        {"CTEXT \"a\", 1, 0, 0, 1, 1", 0x50020001, 0x82},
        {"PUSHBUTTON \"a\", 1, 0, 0, 1, 1", 0x50010000, 0x80},
        {"DEFPUSHBUTTON \"a\", 1, 0, 0, 1, 1", 0x50010001, 0x80},
        {"CHECKBOX \"a\", 1, 0, 0, 1, 1", 0x50010002, 0x80},
        {"AUTOCHECKBOX \"a\", 1, 0, 0, 1, 1", 0x50010003, 0x80},
        {"RADIOBUTTON \"a\", 1, 0, 0, 1, 1", 0x50010004, 0x80},
        {"STATE3 \"a\", 1, 0, 0, 1, 1", 0x50010005, 0x80},
        {"AUTO3STATE \"a\", 1, 0, 0, 1, 1", 0x50010006, 0x80},
        {"GROUPBOX \"a\", 1, 0, 0, 1, 1", 0x50000007, 0x80},
        {"AUTORADIOBUTTON \"a\", 1, 0, 0, 1, 1", 0x50010009, 0x80},
        {"EDITTEXT 1, 0, 0, 1, 1", 0x50810000, 0x81},
        {"LISTBOX 1, 0, 0, 1, 1", 0x50800001, 0x83},
        {"COMBOBOX 1, 0, 0, 1, 1", 0x50010001, 0x85},
        {"SCROLLBAR 1, 0, 0, 1, 1", 0x50000000, 0x84},
        {"ICON 5, 1, 0, 0", 0x50000003, 0x82},
        {"PUSHBUTTON \"a\", 1, 0, 0, 1, 1, NOT WS_TABSTOP | WS_GROUP", 0x50020000, 0x80},
        {"LISTBOX 1, 0, 0, 1, 1, LBS_SORT | WS_VSCROLL | WS_TABSTOP", 0x50A10003, 0x83},
        {"CONTROL \"\", 1, \"Static\", SS_ETCHEDHORZ, 0, 0, 1, 1", 0x50000010, 0x82},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        const auto all =
            m_folder.Compile(std::string("1 DIALOGEX 0,0,9,9\nBEGIN\n") + c.statement + "\nEND\n");
        ASSERT_EQ(all.size(), 1u);
        const std::vector<uint8_t>& d = all[0].data;
        // Header of 26 bytes, empty menu, class and caption, no font: the item starts at 32.
        ASSERT_GE(d.size(), 32u + 28u);
        const uint32_t style = d[40] | d[41] << 8 | d[42] << 16 | uint32_t(d[43]) << 24;
        EXPECT_EQ(style, c.style) << std::hex << style;
        EXPECT_EQ(d[56] | d[57] << 8, 0xFFFF);
        EXPECT_EQ(d[58] | d[59] << 8, c.classOrdinal);
    }
}

TEST_F(ResourceCompilerTest, StringTableBlocksHoldSixteenCountedStrings)
{
    const auto all = m_folder.Compile(R"(#define IDS_A 17
STRINGTABLE
BEGIN
    IDS_A "Tab\there"
    18, "Say ""hi""\n"
END
STRINGTABLE
BEGIN
    1 "Un" "o"
END
)");
    const Resource* block2 = Find(all, 6, 2);
    ASSERT_NE(block2, nullptr);
    Bytes expected;
    expected.W(0).W(8);
    for (char16_t c : std::u16string(u"Tab\there"))
        expected.W(c);
    expected.W(9);
    for (char16_t c : std::u16string(u"Say \"hi\"\n"))
        expected.W(c);
    for (int i = 3; i < 16; ++i)
        expected.W(0);
    EXPECT_EQ(block2->data, expected.Data());

    const Resource* block1 = Find(all, 6, 1);
    ASSERT_NE(block1, nullptr);
    Bytes first;
    first.W(0).W(3).W('U').W('n').W('o');
    for (int i = 2; i < 16; ++i)
        first.W(0);
    EXPECT_EQ(block1->data, first.Data());
}

TEST_F(ResourceCompilerTest, StringsFollowTheLanguageAndCodePage)
{
    const auto all = m_folder.Compile("LANGUAGE LANG_GERMAN, SUBLANG_GERMAN\n"
                                      "STRINGTABLE BEGIN 0 \"Gr\xC3\xBC\xC3\x9F\" END\n"
                                      "#pragma code_page(1252)\n"
                                      "STRINGTABLE LANGUAGE LANG_FRENCH, SUBLANG_FRENCH\n"
                                      "BEGIN 0 \"\xE9t\xE9 \x80\" END\n");
    ASSERT_EQ(all.size(), 2u);
    for (const Resource& r : all) {
        SCOPED_TRACE(r.language);
        const std::u16string text =
            r.language == 0x0407 ? u"Gr\u00FC\u00DF" : u"\u00E9t\u00E9 \u20AC";
        EXPECT_TRUE(r.language == 0x0407 || r.language == 0x040C);
        ASSERT_GE(r.data.size(), 2 + text.size() * 2);
        EXPECT_EQ(r.data[0], text.size());
        for (size_t i = 0; i < text.size(); ++i)
            EXPECT_EQ(r.data[2 + 2 * i] | r.data[3 + 2 * i] << 8, text[i]);
    }
}

TEST_F(ResourceCompilerTest, MenuExNestsPopupsWithHelpIds)
{
    const auto all = m_folder.Compile(R"(100 MENUEX
BEGIN
    POPUP "&File", 200
    BEGIN
        MENUITEM "&Open", 201
        MENUITEM SEPARATOR
        MENUITEM "E&xit", 202, MFT_STRING, MFS_GRAYED
    END
END
)");
    Bytes expected;
    expected.W(1).W(4).D(0);
    expected.D(0).D(0).D(200).W(0x81).S(u"&File").Align4().D(0);
    expected.D(0).D(0).D(201).W(0).S(u"&Open").Align4();
    expected.D(0x800).D(0).D(0).W(0).S(u"").Align4();
    expected.D(0).D(3).D(202).W(0x80).S(u"E&xit");
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].data, expected.Data());
}

TEST_F(ResourceCompilerTest, MenuMarksTheLastItemOfEachLevel)
{
    const auto all = m_folder.Compile(R"(1 MENU
BEGIN
    POPUP "&Edit"
    BEGIN
        MENUITEM "&Copy", 10, CHECKED
        MENUITEM SEPARATOR
        MENUITEM "&Paste", 11, GRAYED
    END
    MENUITEM "&Help", 12, HELP
END
)");
    Bytes expected;
    expected.W(0).W(0);
    expected.W(0x10).S(u"&Edit");
    expected.W(0x08).W(10).S(u"&Copy");
    expected.W(0).W(0).W(0);
    expected.W(0x81).W(11).S(u"&Paste");
    expected.W(0x4080).W(12).S(u"&Help");
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].data, expected.Data());
}

TEST_F(ResourceCompilerTest, AcceleratorForms)
{
    const auto all = m_folder.Compile(R"(1 ACCELERATORS
BEGIN
    "^C", 300
    "a", 301, VIRTKEY, CONTROL, SHIFT
    VK_F5, 302, VIRTKEY, NOINVERT
    "z", 303, ASCII, ALT
END
)");
    Bytes expected;
    expected.W(0x00).W(3).W(300).W(0);
    expected.W(0x0D).W('A').W(301).W(0);
    expected.W(0x03).W(0x74).W(302).W(0);
    expected.W(0x90).W('z').W(303).W(0);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].type.ordinal, 9);
    EXPECT_EQ(all[0].data, expected.Data());
}

TEST_F(ResourceCompilerTest, VersionInfoBlocksAndValues)
{
    const auto all = m_folder.Compile(R"(1 VERSIONINFO
 FILEVERSION 1,2,3,4
 PRODUCTVERSION 1,2,0,0
 FILEFLAGSMASK 0x3fL
 FILEFLAGS 0x0L
 FILEOS 0x4L
 FILETYPE 0x2L
 FILESUBTYPE 0x0L
BEGIN
    BLOCK "StringFileInfo"
    BEGIN
        BLOCK "040904b0"
        BEGIN
            VALUE "FileVersion", "1.2"
        END
    END
    BLOCK "VarFileInfo"
    BEGIN
        VALUE "Translation", 0x409, 1200
    END
END
)");
    Bytes expected;
    expected.W(260).W(52).W(0).S(u"VS_VERSION_INFO").Align4();
    expected.D(0xFEEF04BD).D(0x00010000).D(0x00010002).D(0x00030004).D(0x00010002).D(0);
    expected.D(0x3F).D(0).D(4).D(2).D(0).D(0).D(0);
    expected.W(100).W(0).W(1).S(u"StringFileInfo").Align4();
    expected.W(64).W(0).W(1).S(u"040904b0").Align4();
    expected.W(40).W(4).W(1).S(u"FileVersion").Align4().S(u"1.2").Align4();
    expected.W(68).W(0).W(1).S(u"VarFileInfo").Align4();
    expected.W(36).W(4).W(0).S(u"Translation").Align4().W(0x409).W(1200);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].type.ordinal, 16);
    EXPECT_EQ(all[0].data, expected.Data());
}

TEST_F(ResourceCompilerTest, ToolbarRawDataAndUserTypes)
{
    m_folder.Write("page.htm", "<p>hi</p>");
    const auto all = m_folder.Compile(R"(128 TOOLBAR 16, 15
BEGIN
    BUTTON 100
    SEPARATOR
    BUTTON 101
END
2 RCDATA BEGIN 1, 2L, "ab", L"c" END
3 DLGINIT
BEGIN
    1000, 0x403, 3, 0, 0x6f4e, "\000"
    0
END
4 HTML "page.htm"
5 CUSTOMTYPE { 7 }
)");
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(Find(all, 241, 128)->data, Bytes().W(1).W(16).W(15).W(3).W(100).W(0).W(101).Data());
    EXPECT_EQ(Find(all, 10, 2)->data, Bytes().W(1).D(2).B('a').B('b').W('c').Data());
    EXPECT_EQ(Find(all, 240, 3)->data,
              Bytes().W(1000).W(0x403).W(3).W(0).W(0x6f4e).B(0).W(0).Data());
    const std::string html(Find(all, 23, 4)->data.begin(), Find(all, 23, 4)->data.end());
    EXPECT_EQ(html, "<p>hi</p>");
    EXPECT_FALSE(all[4].type.isOrdinal);
    EXPECT_EQ(all[4].type.name, "CUSTOMTYPE");
    EXPECT_EQ(all[4].data, Bytes().W(7).Data());
}

TEST_F(ResourceCompilerTest, BitmapDropsItsFileHeader)
{
    Bytes file;
    file.B('B').B('M').D(14 + 40 + 4).D(0).D(14 + 40);
    file.D(40).D(1).D(1).W(1).W(32).D(0).D(4).D(0).D(0).D(0).D(0).D(0x00FF0000);
    m_folder.Write("red.bmp", file.Data());
    const auto all = m_folder.Compile("IDB_RED BITMAP \"red.bmp\"\n");
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].name.name, "IDB_RED");
    EXPECT_EQ(all[0].data, std::vector<uint8_t>(file.Data().begin() + 14, file.Data().end()));
}

TEST_F(ResourceCompilerTest, IconBecomesImagesAndAGroup)
{
    Bytes image; // a 1x1 32-bit DIB with its mask, as icon files hold them
    image.D(40).D(1).D(2).W(1).W(32).D(0).D(8).D(0).D(0).D(0).D(0).D(0xFF00FF00).D(0);
    Bytes ico;
    ico.W(0).W(1).W(2);
    ico.B(1).B(1).B(0).B(0).W(1).W(32).D(uint32_t(image.Data().size())).D(6 + 32);
    ico.B(1)
        .B(1)
        .B(0)
        .B(0)
        .W(0)
        .W(0)
        .D(uint32_t(image.Data().size()))
        .D(6 + 32 + uint32_t(image.Data().size()));
    std::vector<uint8_t> bytes = ico.Data();
    bytes.insert(bytes.end(), image.Data().begin(), image.Data().end());
    bytes.insert(bytes.end(), image.Data().begin(), image.Data().end());
    m_folder.Write("app.ico", bytes);
    const auto all = m_folder.Compile("1 ICON \"app.ico\"\n2 ICON \"app.ico\"\n");
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(Find(all, 3, 1)->data, image.Data());
    EXPECT_NE(Find(all, 3, 4), nullptr); // the second group's images are numbered on
    Bytes group;
    group.W(0).W(1).W(2);
    group.B(1).B(1).B(0).B(0).W(1).W(32).D(uint32_t(image.Data().size())).W(3);
    group.B(1).B(1).B(0).B(0).W(1).W(32).D(uint32_t(image.Data().size())).W(4);
    EXPECT_EQ(Find(all, 14, 2)->data, group.Data());
}

TEST_F(ResourceCompilerTest, CursorKeepsItsHotSpot)
{
    Bytes image;
    image.D(40).D(1).D(2).W(1).W(1).D(0).D(8).D(0).D(0).D(2).D(0).D(0).D(0xFFFFFF).D(0).D(0);
    Bytes cur;
    cur.W(0).W(2).W(1).B(1).B(1).B(0).B(0).W(3).W(4).D(uint32_t(image.Data().size())).D(22);
    std::vector<uint8_t> bytes = cur.Data();
    bytes.insert(bytes.end(), image.Data().begin(), image.Data().end());
    m_folder.Write("hand.cur", bytes);
    const auto all = m_folder.Compile("7 CURSOR \"hand.cur\"\n");
    ASSERT_EQ(all.size(), 2u);
    Bytes data;
    data.W(3).W(4);
    std::vector<uint8_t> expected = data.Data();
    expected.insert(expected.end(), image.Data().begin(), image.Data().end());
    EXPECT_EQ(Find(all, 1, 1)->data, expected);
    EXPECT_EQ(Find(all, 12, 7)->data, Bytes()
                                          .W(0)
                                          .W(2)
                                          .W(1)
                                          .W(1)
                                          .W(2)
                                          .W(1)
                                          .W(1)
                                          .D(uint32_t(image.Data().size()) + 4)
                                          .W(1)
                                          .Data());
}

TEST_F(ResourceCompilerTest, TableLaysOutEntriesNamesAndAlignedData)
{
    const auto all = m_folder.Compile("NAMED RCDATA BEGIN 1 END\n3 RCDATA BEGIN 2L END\n");
    const std::vector<uint8_t> table = platform::rc::BuildTable(all);
    auto dword = [&](size_t at) {
        return table[at] | table[at + 1] << 8 | table[at + 2] << 16 | uint32_t(table[at + 3]) << 24;
    };
    ASSERT_GE(table.size(), 52u);
    EXPECT_EQ(std::string(table.begin(), table.begin() + 4), "NDRS");
    EXPECT_EQ(dword(4), 1u);
    EXPECT_EQ(dword(8), 2u);
    EXPECT_EQ(dword(12), 10u);
    const uint32_t name = dword(16);
    ASSERT_TRUE(name & 0x80000000u);
    EXPECT_STREQ(reinterpret_cast<const char*>(&table[name & 0x7FFFFFFF]), "NAMED");
    EXPECT_EQ(table[20] | table[21] << 8, 0x0409);
    for (size_t entry : {12u, 32u}) {
        const uint32_t offset = dword(entry + 12);
        EXPECT_EQ(offset % 8, 0u);
        EXPECT_LE(offset + dword(entry + 16), table.size());
    }
    EXPECT_EQ(dword(32 + 4), 3u);
    EXPECT_EQ(dword(dword(32 + 12)), 2u);
}

TEST_F(ResourceCompilerTest, ErrorsNameFileAndLine)
{
    m_folder.Write("broken.h", "#define A 1\n#endif\n");
    const std::pair<std::string, std::string> cases[] = {
        {"1 DIALOGEX 0,0,10,10\nBEGIN\n  FOOBAR \"x\", 1, 0,0,1,1\nEND\n",
         "test.rc:3: unknown control statement 'FOOBAR'"},
        {"1 RCDATA\nBEGIN \"abc\nEND\n", "test.rc:2: unterminated string"},
        {"\n#include \"missing.h\"\n", "test.rc:2: cannot find include file 'missing.h'"},
        {"#include \"broken.h\"\n", "broken.h:2: #endif without #if"},
        {"#ifdef X\n1 RCDATA { 1 }\n", "test.rc:2: #if without #endif"},
        {"STRINGTABLE\nBEGIN\n 1 \"a\"\n 1 \"b\"\nEND\n", "test.rc:4: duplicate string id 1"},
        {"1 BITMAP \"nope.bmp\"\n", "test.rc:1: cannot open file 'nope.bmp'"},
        {"1 DIALOG 0, 0, UNDEFINED, 10\n", "test.rc:1: undefined name 'UNDEFINED'"},
        {"1 MENU\nBEGIN\n  MENUITEM \"a\", 1\n", "test.rc:3: END expected"},
        {"1 RCDATA { 1 }\n1 RCDATA { 2 }\n", "test.rc:2: duplicate resource 1"},
        {"1 ACCELERATORS\nBEGIN\n \"^C\", 1, VIRTKEY\nEND\n",
         "test.rc:3: \"^\" keys are ASCII accelerators"},
        {"70000 RCDATA { 1 }\n", "test.rc:1: resource id 70000 is larger than 65535"},
        {"1 MENU\nBEGIN\nEND\n", "test.rc:2: empty menu"},
        {"#if 1 / 0\n#endif\n", "test.rc:1: division by zero in #if"},
        {"#pragma code_page(932)\n", "test.rc:1: unsupported code page 932"},
        {"1 ICON \"broken.h\"\n", "test.rc:1: 'broken.h' is not an icon file"},
        {"1 RCDATA { 1 ) }\n", "test.rc:1: unexpected ')' in data"},
        {"1 RCDATA { " + std::string(1000, '(') + "1 }\n", "test.rc:1: nested too deeply"},
        {"#if " + std::string(1000, '(') + "\n", "test.rc:1: #if nested too deeply"},
    };
    for (const auto& [script, message] : cases) {
        SCOPED_TRACE(script);
        EXPECT_EQ(m_folder.Error(script), message);
    }
}

// The type a script gives a combo box replaces the default type rather than adding to it.
TEST_F(ResourceCompilerTest, ComboBoxTypeFromTheScriptReplacesTheDefault)
{
    const std::pair<const char*, uint32_t> cases[] = {
        {"", 0x50010001},
        {", CBS_DROPDOWN | WS_VSCROLL", 0x50210002},
        {", CBS_DROPDOWNLIST | CBS_SORT", 0x50010103},
        {", WS_VSCROLL", 0x50210001},
    };
    for (const auto& [tail, style] : cases) {
        SCOPED_TRACE(tail);
        const auto all = m_folder.Compile(
            std::string("1 DIALOGEX 0,0,9,9\nBEGIN\nCOMBOBOX 5,1,2,3,4") + tail + "\nEND\n");
        ASSERT_EQ(all.size(), 1u);
        const std::vector<uint8_t>& d = all[0].data;
        // The only control's style follows the DIALOGEX header (font-less, 26 bytes + 3 ids).
        ASSERT_GE(d.size(), 44u);
        const uint32_t got = d[40] | d[41] << 8 | d[42] << 16 | static_cast<uint32_t>(d[43]) << 24;
        EXPECT_EQ(got, style);
    }
}

TEST_F(ResourceCompilerTest, FilesAreFoundWithoutRegardToCase)
{
    m_folder.Write("res/app.bin", "xyz");
    const auto all = m_folder.Compile("1 RCDATA \"RES\\\\APP.BIN\"\n");
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].data, (std::vector<uint8_t>{'x', 'y', 'z'}));
    EXPECT_EQ(m_folder.Error("1 RCDATA \"res\\\\other.bin\"\n"),
              "test.rc:1: cannot open file 'res\\other.bin'");
}

} // namespace
