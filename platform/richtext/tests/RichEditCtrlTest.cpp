// CRichEditCtrl driven as our utility library drives it: strings streamed in and out, effects
// toggled on the selection, paragraph formats and the text limit.

#include <afxcmn.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <string>

namespace {

// The utility library's stream callbacks: the cookie is the string being read or built.
DWORD CALLBACK ConsumeString(DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* pcb)
{
    auto* text = reinterpret_cast<CString*>(cookie);
    const LONG n = std::min<LONG>(cb, text->GetLength());
    std::memcpy(buffer, static_cast<LPCSTR>(*text), static_cast<size_t>(n));
    *text = text->Mid(n);
    *pcb = n;
    return 0;
}

DWORD CALLBACK AppendString(DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* pcb)
{
    auto* text = reinterpret_cast<CString*>(cookie);
    *text += CString(reinterpret_cast<LPCSTR>(buffer), cb);
    *pcb = cb;
    return 0;
}

class RichEditCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400,
                                      300, nullptr, nullptr));
        ASSERT_TRUE(
            m_edit.Create(ES_MULTILINE | WS_VISIBLE, CRect(10, 10, 310, 210), &m_parent, 5));
    }
    void TearDown() override
    {
        m_parent.DestroyWindow();
        platform::PumpMessages();
    }

    void SetRTF(CString rtf, bool whole)
    {
        // The limit is raised rather than the text cut.
        const long bytes = m_edit.GetTextLengthEx(GTL_NUMBYTES, CP_ACP);
        if (m_edit.GetLimitText() < bytes + rtf.GetLength())
            m_edit.LimitText(rtf.GetLength() + m_edit.GetLimitText() + 64000);
        EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&rtf), 0, ConsumeString};
        m_edit.StreamIn(whole ? SF_RTF : SF_RTF | SFF_SELECTION, es);
    }
    CString GetRTF()
    {
        CString rtf;
        EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&rtf), 0, AppendString};
        m_edit.StreamOut(SF_RTF, es);
        return rtf;
    }
    /// Flips the effect where the selection agrees on it, sets it where it is mixed.
    void ToggleSelection(DWORD mask)
    {
        CHARFORMAT cf{};
        m_edit.GetSelectionCharFormat(cf);
        if (cf.dwMask & mask)
            cf.dwEffects ^= mask;
        else
            cf.dwEffects |= mask;
        cf.dwMask = mask;
        m_edit.SetSelectionCharFormat(cf);
    }
    bool SelectionHas(DWORD effect)
    {
        CHARFORMAT cf{};
        m_edit.GetSelectionCharFormat(cf);
        return (cf.dwEffects & effect) != 0;
    }

    CWnd m_parent;
    CRichEditCtrl m_edit;
};

TEST_F(RichEditCtrlTest, IsARichEditOfTheClassLibrary)
{
    EXPECT_TRUE(m_edit.IsKindOf(RUNTIME_CLASS(CRichEditCtrl)));
    EXPECT_TRUE(m_edit.IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_STREQ(m_edit.GetRuntimeClass()->m_lpszClassName, "CRichEditCtrl");
}

TEST_F(RichEditCtrlTest, RtfStreamedOutAndInReproducesTheContent)
{
    SetRTF("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs21 {\\b bold} \\u8364? text\\par\\qc centre}",
           true);
    const CString rtf = GetRTF();
    m_edit.SetWindowText("");
    SetRTF(rtf, true);
    CString text;
    m_edit.GetWindowText(text);
    EXPECT_EQ(std::string(text), "bold \xE2\x82\xAC text\r\ncentre");
    m_edit.SetSel(0, 4);
    CHARFORMAT cf{};
    m_edit.GetSelectionCharFormat(cf);
    EXPECT_TRUE(cf.dwEffects & CFE_BOLD);
    EXPECT_EQ(cf.yHeight / 20, 10); // 10.5 points read as whole points
    m_edit.SetSel(14, 14);
    PARAFORMAT pf{};
    m_edit.GetParaFormat(pf);
    EXPECT_EQ(pf.wAlignment, PFA_CENTER);
}

TEST_F(RichEditCtrlTest, LongTextRaisesTheLimitInsteadOfBeingCut)
{
    const long before = m_edit.GetLimitText();
    const CString rtf = "{\\rtf1 " + CString('x', 99990) + "}";
    SetRTF(rtf, true);
    EXPECT_EQ(m_edit.GetLimitText(), rtf.GetLength() + before + 64000);
    EXPECT_EQ(m_edit.GetTextLength(), 99990);
}

TEST_F(RichEditCtrlTest, TextReplacesOnlyTheSelection)
{
    m_edit.SetWindowText("keep this part");
    m_edit.SetSel(5, 9);
    CString text = "that";
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&text), 0, ConsumeString};
    m_edit.StreamIn(SF_TEXT | SFF_SELECTION, es);
    CString all;
    m_edit.GetWindowText(all);
    EXPECT_EQ(std::string(all), "keep that part");
    m_edit.SetSel(5, 9);
    EXPECT_EQ(std::string(m_edit.GetSelText()), "that");
    CString range;
    EXPECT_EQ(m_edit.GetTextRange(0, 4, range), 4);
    EXPECT_EQ(std::string(range), "keep");
}

TEST_F(RichEditCtrlTest, TextOutsideAsciiIsCopiedWhole)
{
    // Three bytes of UTF-8 for one character: buffers are sized for that.
    const std::string text = "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC \xC3\xA9";
    m_edit.SetWindowText(text.c_str());
    m_edit.SetSel(0, -1);
    EXPECT_EQ(std::string(m_edit.GetSelText()), text);
    CString range;
    EXPECT_EQ(m_edit.GetTextRange(0, 3, range), 9);
    EXPECT_EQ(std::string(range), text.substr(0, 9));
    EXPECT_EQ(m_edit.GetTextRange(4, -1, range), 2);
    EXPECT_EQ(std::string(range), "\xC3\xA9");
}

TEST_F(RichEditCtrlTest, TogglingAnEffectOfAMixedSelection)
{
    m_edit.SetWindowText("bold normal");
    m_edit.SetSel(0, 4);
    ToggleSelection(CFM_BOLD);
    m_edit.SetSel(0, 11); // partly bold: all bold, then all normal
    ToggleSelection(CFM_BOLD);
    EXPECT_TRUE(SelectionHas(CFE_BOLD));
    CHARFORMAT cf{};
    m_edit.GetSelectionCharFormat(cf);
    EXPECT_TRUE(cf.dwMask & CFM_BOLD);
    ToggleSelection(CFM_BOLD);
    EXPECT_FALSE(SelectionHas(CFE_BOLD));
}

TEST_F(RichEditCtrlTest, BulletsTwiceLeaveThePlainParagraph)
{
    m_edit.SetWindowText("item");
    auto toggleBullet = [&] {
        PARAFORMAT pf{};
        m_edit.GetParaFormat(pf);
        if ((pf.dwMask & PFM_NUMBERING) && pf.wNumbering == PFN_BULLET) {
            pf.wNumbering = 0;
            pf.dxStartIndent = 0;
            pf.dxOffset = 0;
            pf.dwMask = PFM_STARTINDENT | PFM_OFFSET | PFM_NUMBERING;
        } else {
            pf.wNumbering = PFN_BULLET;
            pf.dwMask = PFM_NUMBERING;
            if (pf.dxOffset == 0) {
                pf.dxOffset = 4;
                pf.dwMask = PFM_STARTINDENT | PFM_OFFSET | PFM_NUMBERING;
            }
        }
        m_edit.SetParaFormat(pf);
    };
    toggleBullet();
    PARAFORMAT pf{};
    m_edit.GetParaFormat(pf);
    EXPECT_EQ(pf.wNumbering, PFN_BULLET);
    EXPECT_EQ(pf.dxOffset, 4);
    toggleBullet();
    m_edit.GetParaFormat(pf);
    EXPECT_EQ(pf.wNumbering, 0);
    EXPECT_EQ(pf.dxStartIndent, 0);
    EXPECT_EQ(pf.dxOffset, 0);
}

TEST_F(RichEditCtrlTest, WrappersReachTheirMessages)
{
    m_edit.SetWindowText("one\r\ntwo");
    EXPECT_EQ(m_edit.GetLineCount(), 2);
    EXPECT_EQ(m_edit.LineIndex(1), 4);
    EXPECT_EQ(m_edit.LineFromChar(5), 1);
    EXPECT_EQ(m_edit.LineLength(4), 3);
    EXPECT_GT(m_edit.GetCharPos(4).y, m_edit.GetCharPos(0).y);
    char line[16] = {};
    EXPECT_EQ(m_edit.GetLine(1, line, sizeof line), 3);
    EXPECT_STREQ(line, "two");
    m_edit.SetEventMask(ENM_CHANGE);
    EXPECT_EQ(m_edit.GetEventMask(), ENM_CHANGE);
    m_edit.ReplaceSel("x", TRUE);
    EXPECT_TRUE(m_edit.CanUndo());
    EXPECT_TRUE(m_edit.Undo());
    EXPECT_TRUE(m_edit.CanRedo());
    FINDTEXTEX ft{{0, -1}, "TWO", {0, 0}};
    EXPECT_EQ(m_edit.FindText(FR_DOWN, &ft), 4);
    m_edit.SetReadOnly(TRUE);
    EXPECT_TRUE(m_edit.GetOptions() & ECO_READONLY);
}

} // namespace
