// CRichEditCtrl driven as our utility library drives it: strings streamed in and out, effects
// toggled on the selection, paragraph formats and the text limit.

#include <afxcmn.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// The utility library's stream callbacks: the cookie is the string being read or built.
DWORD CALLBACK ConsumeString(DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* pcb)
{
    auto* text = reinterpret_cast<CString*>(cookie);
    // Hands over at most cb bytes and cuts them off the string, so the next call goes on from
    // there. Once the string is empty n is 0, which tells the control that the stream has ended.
    const LONG n = std::min<LONG>(cb, text->GetLength());
    std::memcpy(buffer, static_cast<LPCSTR>(*text), static_cast<size_t>(n));
    *text = text->Mid(n);
    *pcb = n;
    return 0;
}

DWORD CALLBACK AppendString(DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* pcb)
{
    // Adds to whatever the string already holds, so the caller starts with an empty one. Reporting
    // all of cb as taken keeps the control sending until its content is out.
    auto* text = reinterpret_cast<CString*>(cookie);
    *text += CString(reinterpret_cast<LPCSTR>(buffer), cb);
    *pcb = cb;
    return 0;
}

// Gives each test a fresh rich edit inside a visible parent window, with helpers that stream RTF
// and read or flip character effects.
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
        // Destroying the parent destroys the edit with it; the messages still queued are then
        // handled before the next test starts.
        m_parent.DestroyWindow();
        platform::PumpMessages();
    }

    // Takes the string by value because ConsumeString empties the one it reads from; the caller's
    // copy stays whole for later comparison.
    void SetRTF(CString rtf, bool whole)
    {
        // The limit is raised rather than the text cut.
        const long bytes = m_edit.GetTextLengthEx(GTL_NUMBYTES, CP_ACP);
        // Compares the limit with the bytes already held plus the full RTF length, control words
        // included. That overestimates the text, so the limit may rise earlier than strictly
        // needed, but the text is not cut.
        if (m_edit.GetLimitText() < bytes + rtf.GetLength())
            m_edit.LimitText(rtf.GetLength() + m_edit.GetLimitText() + 64000);
        EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&rtf), 0, ConsumeString};
        // With SFF_SELECTION the stream replaces the selection; without it, the entire content.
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
        // A bit in the returned mask means that the whole selection agrees on that effect. Only
        // then is there one state to flip; otherwise the effect is switched on for all of it.
        if (cf.dwMask & mask)
            cf.dwEffects ^= mask;
        else
            cf.dwEffects |= mask;
        // Narrows the mask to the one effect, so that writing the format back leaves font, size
        // and other effects of the selection alone.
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
    // Empties the control so that what is checked below can come only from the RTF streamed out.
    m_edit.SetWindowText("");
    SetRTF(rtf, true);
    CString text;
    m_edit.GetWindowText(text);
    EXPECT_EQ(std::string(text), "bold \xE2\x82\xAC text\r\ncentre");
    m_edit.SetSel(0, 4);
    CHARFORMAT cf{};
    m_edit.GetSelectionCharFormat(cf);
    EXPECT_TRUE(cf.dwEffects & CFE_BOLD);
    // yHeight is in twips, 20 to the point.
    EXPECT_EQ(cf.yHeight / 20, 10); // 10.5 points read as whole points
    // "bold € text" fills positions 0 to 10 and the paragraph break is 11, so 14 lies inside
    // "centre".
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
    // The RTF is 7 + 99990 + 1 = 99998 bytes long and the control is empty, so this sum is reached
    // only if the starting limit was below 99998.
    EXPECT_EQ(m_edit.GetLimitText(), rtf.GetLength() + before + 64000);
    EXPECT_EQ(m_edit.GetTextLength(), 99990);
}

TEST_F(RichEditCtrlTest, TextReplacesOnlyTheSelection)
{
    m_edit.SetWindowText("keep this part");
    // Positions 5 to 9 cover "this". The replacement has the same length, so the same range is
    // used to read it back.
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
    // Positions count characters while the result counts bytes: three euro signs of three bytes
    // each give 9.
    EXPECT_EQ(m_edit.GetTextRange(0, 3, range), 9);
    EXPECT_EQ(std::string(range), text.substr(0, 9));
    // Position 4 follows three euro signs and a space, and -1 stands for the end of the text,
    // which leaves one character of two bytes.
    EXPECT_EQ(m_edit.GetTextRange(4, -1, range), 2);
    EXPECT_EQ(std::string(range), "\xC3\xA9");
}

/// The clipboard's data in a format, as another program reads it.
std::string RichEditClipboard(UINT format)
{
    std::string data;
    if (!OpenClipboard(nullptr))
        return data;
    if (HANDLE hData = GetClipboardData(format)) {
        // The block may be larger than the text in it, so reading stops at the first zero byte, or
        // at the block's size if there is none. The handle stays the clipboard's and is not freed
        // here.
        if (const char* pData = static_cast<const char*>(GlobalLock(hData)))
            data.assign(pData, strnlen(pData, GlobalSize(hData)));
        GlobalUnlock(hData);
    }
    CloseClipboard();
    return data;
}

void RichEditPutClipboard(const std::vector<std::pair<UINT, std::string>>& items)
{
    // A fatal assertion needs a function returning void and leaves only this helper, not the test
    // that called it.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    for (const auto& [format, data] : items) {
        // One byte more than the string for its terminating zero, on which readers of text formats
        // rely.
        HGLOBAL hData = GlobalAlloc(GMEM_MOVEABLE, data.size() + 1);
        std::memcpy(GlobalLock(hData), data.c_str(), data.size() + 1);
        GlobalUnlock(hData);
        // From here on the system owns the block, so it is unlocked first and not freed
        // afterwards.
        SetClipboardData(format, hData);
    }
    CloseClipboard();
}

// Copy and cut put the selection's RTF beside its text, and a paste prefers RTF, so formats
// survive the way through the clipboard; RTF the reader refuses leaves the paste to the text.
TEST_F(RichEditCtrlTest, TheClipboardCarriesRtfBothWays)
{
    const UINT rtfFormat = RegisterClipboardFormatA("Rich Text Format");
    // The first space after \b0 ends the control word and the second is text, so the line reads
    // "First step" with only "First" in bold.
    SetRTF("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard \\b First\\b0  step\\par Second "
           "step\\par}",
           true);
    m_edit.SetSel(0, -1);
    m_edit.Copy();
    const std::string copied = RichEditClipboard(rtfFormat);
    // rfind limited to position 0 tests that the string starts with the RTF header.
    EXPECT_EQ(copied.rfind("{\\rtf", 0), 0U) << copied;
    EXPECT_NE(RichEditClipboard(CF_TEXT).find("Second step"), std::string::npos);

    m_edit.SetWindowText("");
    // Only RTF is offered, so both the words and the bold run have to come from it.
    RichEditPutClipboard({{rtfFormat, copied}});
    m_edit.Paste();
    CString all;
    m_edit.GetWindowText(all);
    EXPECT_NE(std::string(all).find("First step"), std::string::npos) << all.GetString();
    EXPECT_NE(std::string(all).find("Second step"), std::string::npos) << all.GetString();
    m_edit.SetSel(0, 5);
    EXPECT_TRUE(SelectionHas(CFE_BOLD)) << "the paste lost the bold run";
    m_edit.SetSel(6, 10);
    EXPECT_FALSE(SelectionHas(CFE_BOLD));

    m_edit.SetSel(0, 5);
    m_edit.Cut();
    EXPECT_NE(RichEditClipboard(rtfFormat).find("First"), std::string::npos);
    m_edit.GetWindowText(all);
    EXPECT_EQ(std::string(all).find("First"), std::string::npos) << all.GetString();

    m_edit.SetWindowText("");
    // The group is never closed, so the RTF is refused, and the paste has to fall back to the
    // CF_TEXT item beside it.
    RichEditPutClipboard({{rtfFormat, "{\\rtf1 broken"}, {CF_TEXT, "plain words"}});
    m_edit.Paste();
    m_edit.GetWindowText(all);
    EXPECT_EQ(std::string(all), "plain words");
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
    // The mask bit shows that the whole selection is bold and not just a part of it. It also sends
    // the next toggle down the flipping branch.
    EXPECT_TRUE(cf.dwMask & CFM_BOLD);
    ToggleSelection(CFM_BOLD);
    EXPECT_FALSE(SelectionHas(CFE_BOLD));
}

TEST_F(RichEditCtrlTest, BulletsTwiceLeaveThePlainParagraph)
{
    m_edit.SetWindowText("item");
    // Mirrors ToggleSelection for paragraphs: the bullet is removed only if all selected
    // paragraphs agree on having one, and is set otherwise.
    auto toggleBullet = [&] {
        PARAFORMAT pf{};
        m_edit.GetParaFormat(pf);
        if ((pf.dwMask & PFM_NUMBERING) && pf.wNumbering == PFN_BULLET) {
            pf.wNumbering = 0;
            pf.dxStartIndent = 0;
            pf.dxOffset = 0;
            // The mask names all three fields, so the indents go back to zero together with the
            // bullet.
            pf.dwMask = PFM_STARTINDENT | PFM_OFFSET | PFM_NUMBERING;
        } else {
            pf.wNumbering = PFN_BULLET;
            pf.dwMask = PFM_NUMBERING;
            // An existing offset is kept by leaving it out of the mask. Only a paragraph without
            // one gets the offset of 4, which the second toggle then has to take back.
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
    // The line break counts as one position although it was set as two characters, so "two" starts
    // at 4.
    EXPECT_EQ(m_edit.LineIndex(1), 4);
    EXPECT_EQ(m_edit.LineFromChar(5), 1);
    // LineLength takes a character position, not a line number: 4 lies in the second line, which
    // is 3 long.
    EXPECT_EQ(m_edit.LineLength(4), 3);
    EXPECT_GT(m_edit.GetCharPos(4).y, m_edit.GetCharPos(0).y);
    // Zeroed because GetLine returns a length and does not terminate what it copies; the string
    // comparison below needs the end.
    char line[16] = {};
    EXPECT_EQ(m_edit.GetLine(1, line, sizeof line), 3);
    EXPECT_STREQ(line, "two");
    m_edit.SetEventMask(ENM_CHANGE);
    EXPECT_EQ(m_edit.GetEventMask(), ENM_CHANGE);
    m_edit.ReplaceSel("x", TRUE);
    EXPECT_TRUE(m_edit.CanUndo());
    // Takes the "x" out again; the position expected from the search below is that of the original
    // text.
    EXPECT_TRUE(m_edit.Undo());
    EXPECT_TRUE(m_edit.CanRedo());
    // The range from 0 to -1 is the whole text, and without FR_MATCHCASE "TWO" finds "two".
    FINDTEXTEX ft{{0, -1}, "TWO", {0, 0}};
    EXPECT_EQ(m_edit.FindText(FR_DOWN, &ft), 4);
    m_edit.SetReadOnly(TRUE);
    EXPECT_TRUE(m_edit.GetOptions() & ECO_READONLY);
}

} // namespace

namespace {

/// The least data object that carries a bitmap into the control: it hands out the bitmap it
/// keeps and deletes it on its last release.
class BitmapDataObject final : public IDataObject
{
public:
    // Takes over the bitmap: the caller must not delete it, since the last Release does.
    explicit BitmapDataObject(HBITMAP bitmap)
        : m_bitmap(bitmap)
    {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject)) {
            *ppv = static_cast<IDataObject*>(this);
            // The pointer handed out counts as a reference of its own, which the receiver
            // releases.
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        if (--m_refs > 0)
            return m_refs;
        // Runs once, when the count reaches zero. No member may be read after the delete, hence
        // the literal 0 returned.
        DeleteObject(m_bitmap);
        delete this;
        return 0;
    }
    // Answers any request with the kept handle itself, not a copy. The test therefore checks after
    // the insertion that the bitmap still exists.
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC*, STGMEDIUM* medium) override
    {
        medium->tymed = TYMED_GDI;
        medium->hBitmap = m_bitmap;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

private:
    // Starts at 1 for the creator, whose own Release balances it.
    ULONG m_refs = 1;
    HBITMAP m_bitmap;
};

HBITMAP SolidBitmap(int width, int height, COLORREF color)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made compatible with the screen rather than with dc, because a new memory DC holds a
    // monochrome bitmap and would yield one without colour.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(color);
    RECT all{0, 0, width, height};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    // The bitmap must be out of the DC before it is returned, since a bitmap can be selected into
    // only one DC at a time. The caller then owns it.
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

TEST_F(RichEditCtrlTest, BitmapsGoInAsStaticPicturesThroughTheOleInterface)
{
    m_edit.SetWindowText("ab");
    m_edit.SetSel(1, 1);
    HBITMAP bitmap = SolidBitmap(12, 8, RGB(0, 160, 0));

    // The sequence our utility library runs to embed a bitmap.
    IRichEditOle* ole = m_edit.GetIRichEditOle();
    ASSERT_NE(ole, nullptr);
    auto* data = new BitmapDataObject(bitmap);
    IOleClientSite* site = nullptr;
    ASSERT_EQ(ole->GetClientSite(&site), S_OK);
    ILockBytes* bytes = nullptr;
    // TRUE ties the memory block to the lock bytes object, so its last release frees the block as
    // well.
    ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes), S_OK);
    IStorage* storage = nullptr;
    ASSERT_EQ(StgCreateDocfileOnILockBytes(
                  bytes, STGM_SHARE_EXCLUSIVE | STGM_CREATE | STGM_READWRITE, 0, &storage),
              S_OK);
    FORMATETC format{CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI};
    IOleObject* object = nullptr;
    ASSERT_EQ(OleCreateStaticFromData(data, IID_IOleObject, OLERENDER_FORMAT, &format, site,
                                      storage, reinterpret_cast<void**>(&object)),
              S_OK);
    EXPECT_EQ(OleSetContainedObject(object, TRUE), S_OK);
    REOBJECT reo{};
    reo.cbStruct = sizeof reo;
    ASSERT_EQ(object->GetUserClassID(&reo.clsid), S_OK);
    // Inserts at the current selection, here the caret between "a" and "b"; this is why the object
    // is later found at position 1.
    reo.cp = REO_CP_SELECTION;
    reo.dvaspect = DVASPECT_CONTENT;
    reo.poleobj = object;
    reo.pstg = storage;
    reo.polesite = site;
    EXPECT_EQ(ole->InsertObject(&reo), S_OK);
    // Drops the test's own references before the checks, so the picture has to live on what the
    // control itself holds.
    object->Release();
    site->Release();
    bytes->Release();
    storage->Release();
    EXPECT_EQ(GetObjectType(bitmap), static_cast<DWORD>(OBJ_BITMAP)); // still the caller's
    data->Release();
    EXPECT_EQ(GetObjectType(bitmap), 0u); // the data object's last release deleted it

    EXPECT_EQ(ole->GetObjectCount(), 1);
    REOBJECT got{};
    got.cbStruct = sizeof got;
    // Without interfaces the structure carries no pointers that would have to be released.
    ASSERT_EQ(ole->GetObject(0, &got, REO_GETOBJ_NO_INTERFACES), S_OK);
    EXPECT_EQ(got.cp, 1);
    ole->Release();

    // An object takes up one character position, so 1 to 2 selects exactly the picture.
    m_edit.SetSel(1, 2);
    EXPECT_EQ(m_edit.GetSelectionType(), SEL_OBJECT);

    // The picture is the control's: it streams out and prints.
    const CString rtf = GetRTF();
    EXPECT_NE(std::string(rtf).find("\\pngblip"), std::string::npos);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP page = CreateCompatibleBitmap(screen, 100, 40);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, page);
    RECT all{0, 0, 100, 40};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // The rectangles are in twips, 1440 to the inch: at 96 dots per inch 1500 by 600 are 100 by 40
    // pixels, the size of the page bitmap.
    FORMATRANGE fr{dc, dc, {0, 0, 1500, 600}, {0, 0, 1500, 600}, {0, -1}};
    // The result is the position after the last character printed: "a", the picture and "b" make
    // 3.
    EXPECT_EQ(m_edit.FormatRange(&fr), 3);
    int green = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            green += GetPixel(dc, x, y) == RGB(0, 160, 0);
    // Counting exact colour matches shows that the picture is printed once and unscaled: 12 by 8
    // pixels are 96.
    EXPECT_EQ(green, 12 * 8);
    SelectObject(dc, old);
    DeleteObject(page);
    DeleteDC(dc);
}

TEST_F(RichEditCtrlTest, TheOleInterfaceOutlivesTheWindowSafely)
{
    IRichEditOle* ole = m_edit.GetIRichEditOle();
    ASSERT_NE(ole, nullptr);
    // Only the edit is destroyed; the interface pointer is still held, so its methods must answer
    // without a window.
    m_edit.DestroyWindow();
    IOleClientSite* site = nullptr;
    EXPECT_EQ(ole->GetClientSite(&site), E_FAIL);
    EXPECT_EQ(ole->GetObjectCount(), 0);
    REOBJECT reo{};
    EXPECT_EQ(ole->InsertObject(&reo), E_FAIL);
    // The reference from GetIRichEditOle is the test's to release, even after the window has gone.
    ole->Release();
}

} // namespace
