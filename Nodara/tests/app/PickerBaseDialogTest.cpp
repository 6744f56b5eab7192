// The picker dialogs open where they are asked to, but always whole on the screen.

#include "app/PickerBaseDialog.h"

#include "../AppTestSupport.h"
#include "app/MindMapApp.h"
#include "res/ShellRes.h"

#include <windows.h>

#include <memory>

namespace {

// Borrows the progress dialog's template just to have something to show. The position is set in
// the constructor because it has to be known before Create places the window.
class PickerBaseDialogTestPicker : public CPickerBaseDialog
{
public:
    PickerBaseDialogTestPicker(int x, int y)
        : CPickerBaseDialog(IDD_PROGRESS, nullptr)
    {
        m_nX = x;
        m_nY = y;
    }
};

class PickerBaseDialogTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        m_app = std::make_unique<CMindMapApp>();
    }
    void TearDown() override
    {
        m_app.reset();
        ProfileTest::TearDown();
    }
    // Opens a picker, reads its rectangle in screen coordinates and closes it again. If Create
    // fails, the rectangle stays empty, which the width check in the test catches.
    static CRect OpenedAt(int x, int y)
    {
        PickerBaseDialogTestPicker picker(x, y);
        CRect rect;
        if (!picker.Create(IDD_PROGRESS, nullptr))
            return rect;
        picker.GetWindowRect(&rect);
        picker.DestroyWindow();
        return rect;
    }

    std::unique_ptr<CMindMapApp> m_app;
};

TEST_F(PickerBaseDialogTest, OpensAtTheRequestedPointAndStaysOnTheScreen)
{
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    // This opening supplies the dialog's size, from which the expected corner positions are worked
    // out.
    const CRect framework = OpenedAt(-1, -1);
    ASSERT_GT(framework.Width(), 0);
    // A request at (width, height) is pulled back by the dialog's size, and by kBottomMargin
    // vertically. A single -1 counts as a coordinate: (50, -1) opens at (50, 0).
    const struct
    {
        const char* where;
        CPoint asked;
        CPoint expected;
    } cases[] = {
        {"inside", CPoint(100, 120), CPoint(100, 120)},
        {"bottom-right corner", CPoint(width, height),
         CPoint(width - framework.Width(),
                height - CPickerBaseDialog::kBottomMargin - framework.Height())},
        {"above and left of the screen", CPoint(-30, -20), CPoint(0, 0)},
        {"only x asked", CPoint(50, -1), CPoint(50, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const CRect rect = OpenedAt(c.asked.x, c.asked.y);
        EXPECT_EQ(rect.TopLeft(), c.expected);
        // Moving the dialog onto the screen must not shrink it.
        EXPECT_EQ(rect.Size(), framework.Size());
    }
}

} // namespace
