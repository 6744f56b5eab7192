// HTML project reports from a fixture catalogue and a fixture export: one report per section
// with its style sheet instruction, the files it names, and an index page.

#include "app/HtmlProjectReports.h"

#include "../AppTestSupport.h"
#include "app/MindMapApp.h"

#include <gtest/gtest.h>
#include <platform/DialogTest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

/// The reports with an export that writes a fixed text, or fails.
class CFixtureReports : public CHtmlProjectReports
{
public:
    CFixtureReports()
        : CHtmlProjectReports(nullptr)
    {}
    // Set to true, it makes ExportMap() fail without writing a file.
    bool m_bExportFails = false;

protected:
    // Takes the place of the real map export. The text has an XML declaration on its own line and
    // then the root element, because the reports put the style sheet instruction between these
    // two.
    bool ExportMap(const CString& path) override
    {
        if (m_bExportFails)
            return false;
        // Binary mode keeps the line ends as written, so a test can compare the result byte by
        // byte. The temporary stream is closed at the end of the statement, before the caller goes
        // on with the file.
        std::ofstream(path.GetString(), std::ios::binary)
            << "<?xml version=\"1.0\"?>\n<tvnd:Nodara "
               "xmlns:tvnd=\"urn:t\"><tvnd:Topic/></tvnd:Nodara>";
        return true;
    }
};

// Keeps a catalogue of templates in one folder and sends the reports to another, "out", in which
// the class makes its own GanttHtmlExport folder. Message boxes are recorded in m_boxes and
// answered from m_answers.
class HtmlProjectReportsTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        m_app = std::make_unique<CMindMapApp>();
        m_app->SetRegistryKey("Tarnvale");
        platform::SetMessageBoxHook([this](HWND, const char* text, const char* caption, UINT) {
            // Caption and text are stored as "caption: text", so an expected error reads "Invalid
            // installation: ..." in a comparison.
            m_boxes.push_back(std::string(caption ? caption : "") + ": " + (text ? text : ""));
            // Answers are used up from the front. An empty queue answers OK, so a test lists only
            // the answers that matter, such as the one to the folder question.
            const int answer = m_answers.empty() ? IDOK : m_answers.front();
            if (!m_answers.empty())
                m_answers.pop_front();
            return answer;
        });
        m_catalogue = m_dir / "catalogue";
        fs::create_directories(m_catalogue);
        // The index template with its two placeholders. No title is set in these tests, so %TITLE%
        // becomes empty text and the heading reads "<h1></h1>".
        Catalogue("index.html", "<h1>%TITLE%</h1>%REPORT_LIST%");
        for (const char* name : {"tasks.xsl", "people.xsl", "a.css", "b.js"})
            Catalogue(name, name);
        m_reports.SetCatalogue((m_catalogue.string() + "/").c_str());
        fs::create_directories(m_dir / "out");
    }
    void TearDown() override
    {
        m_app.reset();
        ProfileTest::TearDown();
    }
    // Replaces a file of the same name, which lets one test swap Reports.ini between two runs.
    void Catalogue(const std::string& name, const std::string& text)
    {
        std::ofstream(m_catalogue / name, std::ios::binary) << text;
    }
    static std::string Read(const fs::path& path)
    {
        // A file that cannot be opened reads as empty text, the same as an empty file.
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    std::vector<std::string> Written() const
    {
        std::vector<std::string> names;
        // The order of a directory walk is not defined, hence the sorting before names are
        // compared. The iterator throws if the folder does not exist.
        for (const auto& entry : fs::directory_iterator(m_dir / "out" / "GanttHtmlExport"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Gives the path of the index page, or an empty string when the job stopped before its end.
    std::string Run() { return m_reports.Write((m_dir / "out").string().c_str()).GetString(); }

    std::unique_ptr<CMindMapApp> m_app;
    fs::path m_catalogue;
    CFixtureReports m_reports;
    std::vector<std::string> m_boxes;
    std::deque<int> m_answers;
};

TEST_F(HtmlProjectReportsTest, EachSectionGivesAReportWithItsStyleSheetAndTheIndexListsThem)
{
    // The section's name becomes the report's file name, "xsl" names its style sheet and "Text"
    // the words of its link: [tasks] gives tasks.xml, tasks.xsl and the link "Task list".
    Catalogue("Reports.ini", "[tasks]\nxsl=tasks.xsl\nText=Task list\nExtra=a.css;;b.js\n"
                             "[people]\nxsl=people.xsl\nText=People\nExtra=b.js;\n");
    const fs::path output = m_dir / "out" / "GanttHtmlExport";
    EXPECT_EQ(Run(), (output / "index.html").string());
    EXPECT_TRUE(m_boxes.empty());
    // The walk of "Extra" stops at the empty piece: b.js comes from the second report only.
    EXPECT_EQ(Written(), (std::vector<std::string>{"a.css", "b.js", "index.html", "people.xml",
                                                   "people.xsl", "tasks.xml", "tasks.xsl"}));
    // The instruction stands after the declaration's line and ends with "\n\r" in that order; the
    // root element follows unchanged.
    EXPECT_EQ(Read(output / "tasks.xml"),
              "<?xml version=\"1.0\"?>\n<?xml-stylesheet type='text/xsl' href='tasks.xsl'?>\n\r"
              "<tvnd:Nodara xmlns:tvnd=\"urn:t\"><tvnd:Topic/></tvnd:Nodara>");
    // The links keep the order of the sections in Reports.ini and are not sorted: tasks comes
    // before people.
    EXPECT_EQ(Read(output / "index.html"),
              "<h1></h1><a href='tasks.xml'>Task list</a><a href='people.xml'>People</a>");
}

TEST_F(HtmlProjectReportsTest, TheCataloguesGapsAndTheFolderQuestion)
{
    // No sections: an index with an empty list.
    Catalogue("Reports.ini", "; nothing installed\n");
    EXPECT_FALSE(Run().empty());
    EXPECT_EQ(Read(m_dir / "out" / "GanttHtmlExport" / "index.html"), "<h1></h1>");

    // A second run asks first; No leaves the old reports.
    const std::string question = "The folder '" + (m_dir / "out" / "GanttHtmlExport").string()
                                 + "' already exists. Are you sure you want to delete all the "
                                   "files contained in this folder?";
    // The run above has created the folder, so every later run in this test meets it and asks.
    m_answers = {IDNO};
    EXPECT_EQ(Run(), "");
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].find(question), std::string::npos) << m_boxes[0];
    EXPECT_TRUE(fs::exists(m_dir / "out" / "GanttHtmlExport" / "index.html"));

    // The title key follows the interface language; a section without it stops the job before
    // the index, keeping the reports before it.
    m_app->WriteProfileString("Options", "Language", "de");
    // With the language "de" the title is looked up under "Textde". The first section has that
    // key; the second has only "Texten", so the job ends there.
    Catalogue("Reports.ini", "[tasks]\nxsl=tasks.xsl\nTextde=Aufgaben\n"
                             "[people]\nxsl=people.xsl\nTexten=People\n");
    m_boxes.clear();
    m_answers = {IDYES};
    EXPECT_EQ(Run(), "");
    // The first box is the folder question, the second the error.
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[1], "Invalid installation: Missing 'Text(xxx)' entry");
    // The index page of the earlier run is gone as well: Yes emptied the folder before the new
    // reports were written.
    EXPECT_EQ(Written(), (std::vector<std::string>{"tasks.xml", "tasks.xsl"}));

    Catalogue("Reports.ini", "[tasks]\nTextde=Aufgaben\n");
    m_boxes.clear();
    // One answer is enough, since the error box that follows finds the queue empty and gets OK.
    m_answers = {IDYES};
    EXPECT_EQ(Run(), "");
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[1], "Invalid installation: Missing 'xsl' entry");

    // A failed export ends the job without a word and leaves the folder empty.
    m_reports.m_bExportFails = true;
    m_boxes.clear();
    m_answers = {IDYES};
    EXPECT_EQ(Run(), "");
    // Only the folder question appears. The catalogue in place still lacks its 'xsl' entry, so
    // this also shows that the export is tried before that gap is reported.
    EXPECT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(Written().empty());
}

TEST(HtmlProjectReportsFolder, TheReportsGoBelowTheChosenFolder)
{
    // One separator stands between the two parts, whether or not the chosen folder ends in one;
    // the root folder "/" is the shortest such case.
    EXPECT_EQ(CHtmlProjectReports::GetOutputFolder("/home/anna/plans"),
              "/home/anna/plans/GanttHtmlExport");
    EXPECT_EQ(CHtmlProjectReports::GetOutputFolder("/home/anna/plans/"),
              "/home/anna/plans/GanttHtmlExport");
    EXPECT_EQ(CHtmlProjectReports::GetOutputFolder("/"), "/GanttHtmlExport");
}

} // namespace
