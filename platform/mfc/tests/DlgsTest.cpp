#include <afxdlgs.h>

#include <gtest/gtest.h>
#include <platform/CommonDialogTest.h>

#include <cstring>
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

namespace {

TEST_F(DlgsTest, ColorDialogSharesTheSavedCustomColors)
{
    CColorDialog dialog(RGB(10, 20, 30));
    EXPECT_EQ(dialog.m_cc.lpCustColors, CColorDialog::GetSavedCustomColors());
    COLORREF start = 0;
    platform::SetCommonDialogHook(
        [&](const platform::CommonDialogRequest&, platform::CommonDialogAnswer& answer) {
            start = answer.color;
            answer.color = RGB(1, 2, 3);
            answer.customColors[2] = RGB(4, 5, 6);
            return true;
        });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(start, RGB(10, 20, 30));
    EXPECT_EQ(dialog.GetColor(), RGB(1, 2, 3));
    EXPECT_EQ(CColorDialog::GetSavedCustomColors()[2], RGB(4, 5, 6));
}

TEST_F(DlgsTest, FontDialogStartsFromTheGivenFontAndAnswersItsAccessors)
{
    LOGFONT initial = {};
    initial.lfHeight = -13;
    std::strcpy(initial.lfFaceName, "Tahoma");
    CFontDialog dialog(&initial);
    platform::CommonDialogAnswer start;
    platform::SetCommonDialogHook(
        [&](const platform::CommonDialogRequest&, platform::CommonDialogAnswer& answer) {
            start = answer;
            answer.font.lfWeight = FW_BOLD;
            answer.font.lfHeight = -16;
            answer.color = RGB(0, 128, 0);
            return true;
        });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_STREQ(start.font.lfFaceName, "Tahoma");
    EXPECT_EQ(dialog.GetFaceName(), _T("Tahoma"));
    EXPECT_TRUE(dialog.IsBold());
    EXPECT_FALSE(dialog.IsItalic());
    EXPECT_EQ(dialog.GetSize(), 120);
    EXPECT_EQ(dialog.GetColor(), RGB(0, 128, 0));
    LOGFONT current;
    dialog.GetCurrentFont(&current);
    EXPECT_EQ(current.lfHeight, -16);
}

} // namespace
