#include <afxdlgs.h>

#include <gtest/gtest.h>
#include <platform/CommonDialogTest.h>

#include <string>
#include <vector>

namespace {

class DlgsTest : public ::testing::Test
{
protected:
    void TearDown() override { platform::SetCommonDialogHook({}); }

    void Answer(std::vector<std::string> files)
    {
        platform::SetCommonDialogHook([this, files](const platform::CommonDialogRequest& request,
                                                    platform::CommonDialogAnswer& answer) {
            m_request = request;
            answer.files = files;
            return true;
        });
    }

    platform::CommonDialogRequest m_request;
};

TEST_F(DlgsTest, FileDialogConvertsTheBarSeparatedFilter)
{
    CFileDialog dialog(FALSE, _T("px8"), _T("/maps/plan"), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       _T("Pravex files (*.px8)|*.px8|All files|*|"));
    Answer({"/maps/plan"});
    ASSERT_EQ(dialog.DoModal(), IDOK);
    const std::vector<std::pair<std::string, std::string>> filters = {
        {"Pravex files (*.px8)", "*.px8"}, {"All files", "*"}};
    EXPECT_EQ(m_request.filters, filters);
    EXPECT_EQ(m_request.kind, platform::CommonDialog::Save);
    EXPECT_EQ(m_request.fileName, "plan");
    EXPECT_EQ(dialog.GetPathName(), _T("/maps/plan.px8"));
    EXPECT_EQ(dialog.GetFileName(), _T("plan.px8"));
    EXPECT_EQ(dialog.GetFileExt(), _T("px8"));
    EXPECT_EQ(dialog.GetFileTitle(), _T("plan"));
    EXPECT_EQ(dialog.GetFolderPath(), _T("/maps"));
}

TEST_F(DlgsTest, FileDialogFilterWithoutClosingBarStillEnds)
{
    CFileDialog dialog(TRUE, nullptr, nullptr, 0, _T("Text|*.txt"));
    Answer({"/a.txt"});
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(m_request.filters.size(), 1u);
    EXPECT_EQ(m_request.filters[0].second, "*.txt");
}

TEST_F(DlgsTest, FileDialogIteratesAMultipleSelection)
{
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT);
    const std::pair<std::vector<std::string>, std::vector<CString>> cases[] = {
        {{"/maps/a.ndp", "/maps/b.ndp"}, {_T("/maps/a.ndp"), _T("/maps/b.ndp")}},
        {{"/maps/a.ndp"}, {_T("/maps/a.ndp")}}};
    for (const auto& [files, expected] : cases) {
        SCOPED_TRACE(files.size());
        Answer(files);
        ASSERT_EQ(dialog.DoModal(), IDOK);
        std::vector<CString> names;
        for (POSITION pos = dialog.GetStartPosition(); pos;)
            names.push_back(dialog.GetNextPathName(pos));
        EXPECT_EQ(names, expected);
    }
}

TEST_F(DlgsTest, FileDialogCancelGivesIdCancel)
{
    platform::SetCommonDialogHook(
        [](const platform::CommonDialogRequest&, platform::CommonDialogAnswer&) { return false; });
    CFileDialog dialog(TRUE);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.GetStartPosition(), nullptr);
}

TEST_F(DlgsTest, FileDialogIsKnownToTheRunTimeClassSystem)
{
    CFileDialog dialog(TRUE);
    EXPECT_TRUE(dialog.IsKindOf(RUNTIME_CLASS(CCommonDialog)));
    EXPECT_TRUE(dialog.IsKindOf(RUNTIME_CLASS(CDialog)));
}

} // namespace
