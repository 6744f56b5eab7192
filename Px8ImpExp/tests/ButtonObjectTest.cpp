// Buttons: script limits, both stored forms, the state pictures, and what the standard, the
// pressed and the nine-part looks draw.

#include "PresentationFixture.h"
#include "SurfaceFixture.h"
#include "SurfacePng.h"

#include <Pictor/Dib.h>
#include <Pictor/ImageLoader.h>
#include <Pictor/ImageLoaderModule.h>
#include <Pictor/Pictor.h>
#include <Pictor/PictorStream.h>
#include <Px8ImpExp/ButtonObject.h>
#include <Px8ImpExp/PictureObject.h>

#include <oleauto.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

/// "width height" as bytes, then 24-bit rows top-down.
class CButtonTestLoader : public CImageLoader
{
public:
    // Takes the size from two bytes, so a side is at most 255, and reads all rows at once. A 20 x
    // 20 face needs 1200 bytes after the header; a short header or short pixel data makes Open
    // fail.
    BOOL Open(CPictorStream* pStream) override
    {
        BYTE header[2] = {};
        if (!pStream || pStream->Read(header, 2) != 2)
            return FALSE;
        m_nWidth = header[0];
        m_nHeight = header[1];
        m_nBitsPrPixel = 24;
        m_rows.resize(static_cast<size_t>(m_nWidth * m_nHeight * 3));
        return pStream->Read(m_rows.data(), static_cast<long>(m_rows.size()))
               == static_cast<long>(m_rows.size());
    }
    // Relies on the size and rows that Open stored. Rows are copied one at a time because a DIB
    // row may be longer than its pixels: 30 pixels take 90 bytes, but DIB rows are padded to a
    // multiple of four, giving 92.
    BOOL ReadImage(CDib* pDib, void*) override
    {
        if (!pDib->Create(m_nWidth, m_nHeight, 24, true))
            return FALSE;
        for (int y = 0; y < m_nHeight; ++y)
            std::memcpy(pDib->GetBits() + y * pDib->GetBytesPerRow(), &m_rows[y * m_nWidth * 3],
                        m_nWidth * 3);
        return TRUE;
    }

private:
    // Blue, green, red for each pixel with no padding between rows, the order in which a 24-bit
    // DIB holds them.
    std::vector<BYTE> m_rows;
};

class CButtonTestModule : public CImageLoaderModule
{
public:
    // The extension is compared with its dot and in exact case. A match gets a new loader, and
    // other extensions or a null pointer get none.
    CImageLoader* CreateLoader(const char* pszExt) override
    {
        return pszExt && std::strcmp(pszExt, ".face") == 0 ? new CButtonTestLoader : nullptr;
    }
    // Formats are listed by index, and this module has one, so an index other than 0 returns
    // FALSE. The caller's buffers must have room for both strings.
    BOOL GetFormat(char* pszExt, char* pszText, int index) override
    {
        if (index != 0)
            return FALSE;
        std::strcpy(pszExt, ".face");
        std::strcpy(pszText, "Button faces");
        return TRUE;
    }
};

// Keeps one loaded page for the test but does not show it with PreparePage. Buttons are made with
// Button(), their faces are written by WriteFace() and attached by PutPath(), and drawing is
// started by the tests calling DrawPlug themselves.
class ButtonObjectTest : public px8test::PresentationTest
{
protected:
    ButtonObjectTest()
        : m_manager(std::make_unique<CDisplayManager>())
        , m_view(nullptr)
    {
        // Both kinds are registered before the document is created, and the module for ".face"
        // files before a picture path is set.
        m_factory.RegisterComFactoryClass<CButtonObject>(CButtonObject::kKindId);
        m_factory.RegisterComFactoryClass<CPictureObject>(CPictureObject::kKindId);
        CPictor::Initialize();
        CPictor::GetPictor()->AddModule(new CButtonTestModule);
        MakeDocument();
        m_pDocument->NewDocument(m_folder.Path("buttons.px8").c_str(), "Page");
        m_pPage = Pages().LoadPage(Id("Page"));
    }
    // The page goes back before the document closes, and the picture library shuts down after
    // both.
    ~ButtonObjectTest() override
    {
        if (m_pPage)
            Pages().ReleasePage(m_pPage);
        Close();
        CPictor::Shutdown();
    }
    // Places the new button behind the last object of the page. The default rectangle of 100 x 40
    // serves tests that do not look at the size. Null comes back if the object is not created.
    CButtonObject* Button(const char* pszName, const RECT& rect = {0, 0, 100, 40})
    {
        CPersistentListElement* pTail = m_pPage->GetObjectList()->GetTail();
        const char* pszAfter = pTail ? dynamic_cast<CLayoutObject*>(pTail)->GetName() : nullptr;
        auto* pButton =
            dynamic_cast<CButtonObject*>(m_pPage->CreateObject("Button", pszName, pszAfter));
        if (pButton)
            pButton->SetRect(rect);
        return pButton;
    }
    std::string WriteFace(const char* pszName, int width, int height,
                          const std::function<COLORREF(int, int)>& colour)
    {
        // One byte for each side, matching the loader above, so faces must not be larger than 255
        // x 255.
        std::vector<BYTE> file = {static_cast<BYTE>(width), static_cast<BYTE>(height)};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const COLORREF c = colour(x, y);
                // A COLORREF has red in its lowest byte, while the file wants blue first. RGB(220,
                // 0, 0) is therefore written as 0, 0, 220.
                file.insert(file.end(), {GetBValue(c), GetGValue(c), GetRValue(c)});
            }
        const std::string path = m_folder.Path(pszName);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<long>(file.size()));
        return path;
    }
    // The index is the picture's slot: 0 normal, 1 pressed, and anything else focus. The string is
    // freed here whatever the setter answers, and that answer is passed on for the test to check.
    static HRESULT PutPath(CButtonObject* pButton, int index, const std::string& path)
    {
        CString text(path.c_str());
        BSTR value = text.AllocSysString();
        HRESULT hr = E_FAIL;
        if (index == 0)
            hr = pButton->put_NormalPath(value);
        else if (index == 1)
            hr = pButton->put_PressedPath(value);
        else
            hr = pButton->put_FocusPath(value);
        SysFreeString(value);
        return hr;
    }
    // Gives 0xRRGGBB without the top byte. This is the reverse of a COLORREF's order, so a face
    // painted RGB(220, 0, 0) is expected as 0xDC0000.
    static DWORD At(CSurfaceBase* surface, int x, int y)
    {
        return SurfaceFixture::Pixel(surface, x, y) & 0xFFFFFF;
    }

    std::unique_ptr<CDisplayManager> m_manager;
    px8test::CPageTreeTestView m_view;
    CPage* m_pPage = nullptr;
};

} // namespace

TEST_F(ButtonObjectTest, ScriptAndDesignLimits)
{
    CButtonObject* pButton = Button("Button", {0, 0, 60, 40});
    // The third size shows the order of the steps: 0x1001E is first cut to 16 bits, giving 30, and
    // then limited. Limiting first would have given 500.
    const std::pair<LONG, WORD> fontSizes[] = {{0, 1}, {600, 500}, {0x10000 + 30, 30}};
    for (auto [size, expected] : fontSizes) {
        pButton->put_FontSize(size);
        EXPECT_EQ(pButton->GetFontSizeValue(), expected) << size;
    }
    // Border and margin are cut to their upper limits of 10 and 50; the setters do not refuse a
    // larger value.
    pButton->PutBorder(12);
    EXPECT_EQ(pButton->GetBorder(), 10);
    pButton->PutMargin(80);
    EXPECT_EQ(pButton->GetMargin(), 50);
    // The right part is set first because it limits the left one: 60 wide, less 10, less 1 pixel
    // that must remain to be stretched, leaves 49.
    pButton->PutNonStretchRight(10);
    pButton->PutNonStretchLeft(100);
    EXPECT_EQ(pButton->GetNonStretch()[0], 49);
    pButton->PutTextPaddingTop(6);
    // Slot 3 is the bottom inset, and the requested 50 is brought down to 30.
    pButton->PutTextPaddingBottom(50);
    EXPECT_EQ(pButton->GetTextPadding()[3], 30);
    // Bold is kept as a font weight, 700 being the usual Windows value for it.
    pButton->PutBold(1);
    EXPECT_EQ(pButton->GetWeight(), 700);

    CButtonObject* pNarrow = Button("Narrow");
    pNarrow->PutNonStretchLeft(4);
    pNarrow->PutNonStretchRight(4);
    // The same rule from the other side: the fixed parts are kept and the width gives way, so 5
    // becomes 4 + 4 + 1 = 9.
    pNarrow->put_Width(5);
    EXPECT_EQ(pNarrow->GetRect().right - pNarrow->GetRect().left, 9);

    ULONG colour = 0;
    // Reading succeeds even without pictures and delivers the marker value -1, whereas writing a
    // colour fails. The variable starts at 0, so the marker must have been written by the call.
    EXPECT_EQ(pNarrow->get_TransparentColor(&colour), S_OK);
    EXPECT_EQ(colour, static_cast<ULONG>(-1)) << "no pictures";
    EXPECT_EQ(pNarrow->put_TransparentColor(0xFF), E_FAIL);

    // By name through the button's own interface and the common one.
    IDispatch* pDispatch = static_cast<IScriptLayoutObject*>(pButton);
    // The first three names are button properties and X is common to layout objects, yet one
    // IDispatch pointer has to resolve them all.
    for (const char16_t* name : {u"Text", u"FontSize", u"PressedAlphaPath", u"X"}) {
        DISPID id = 0;
        // GetIDsOfNames takes an array of non-const strings, which is why the literal loses its
        // const.
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        EXPECT_EQ(pDispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK)
            << static_cast<char>(name[0]);
    }
}

TEST_F(ButtonObjectTest, RecordsAtBothVersionsAndTheStoredForm)
{
    CButtonObject* pButton = Button("Button");
    pButton->PutType(1);
    pButton->PutMargin(7);
    pButton->PutNonStretchTop(3);
    pButton->PutPictureAlign(8);
    ASSERT_EQ(PutPath(pButton, 2, "focus.face"), S_OK);
    ASSERT_EQ(PutPath(pButton, 0, "normal.face"), S_OK);
    // The mask has one bit for each filled slot, whatever order they were filled in: bit 0 for
    // normal and bit 2 for focus make 5.
    EXPECT_EQ(pButton->GetPicMask(), 5);

    CButtonObject* pCopy = Button("Copy");
    // The slots must come back at their own indexes, not packed together, so the focus path is
    // looked up at 2 although two pictures were stored.
    ASSERT_EQ(px8test::LoadRecord(pCopy, px8test::RecordOf(pButton)), 1);
    EXPECT_EQ(pCopy->GetButtonType(), 1);
    EXPECT_EQ(pCopy->GetPictureAlign(), 8);
    EXPECT_EQ(pCopy->GetPicMask(), 5);
    ASSERT_NE(pCopy->GetStatePicture(2, false), nullptr);
    EXPECT_STREQ(pCopy->GetStatePicture(2, false)->GetPath().c_str(), "focus.face");
    EXPECT_STREQ(pCopy->GetStatePicture(0, false)->GetPath().c_str(), "normal.face");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pCopy->GetTextPadding()[i], 7) << "the insets follow the margin";
    // The source has 3 in this slot, the top. The copy still has 0, so the record does not carry
    // the fixed parts; the stored form further down does.
    EXPECT_EQ(pCopy->GetNonStretch()[1], 0) << "not in the record";

    // Version 1 has one face colour and no picture alignment.
    CButtonObject* pOld = Button("Old");
    std::vector<BYTE> data;
    // Appends raw bytes without padding, so the order of the calls below is the exact layout of
    // the version 1 data.
    const auto put = [&data](const void* p, size_t n) {
        const auto* b = static_cast<const BYTE*>(p);
        data.insert(data.end(), b, b + n);
    };
    const short rect[4] = {1, 2, 81, 32};
    put(rect, 8);
    data.push_back(0);
    // The first colour is the single face colour. It has to end up as the pressed and focus
    // colours too.
    const DWORD colours[3] = {0x123456, 0xAAAAAA, 0xBBBBBB};
    put(colours, 12);
    const WORD border = 3;
    const WORD margin = 4;
    const DWORD text = 0x0000FF;
    put(&border, 2);
    put(&margin, 2);
    put(&text, 4);
    // Strings are a 16-bit length followed by the characters, with no terminating zero.
    const short length = 2;
    put(&length, 2);
    put("Go", 2);
    const short faceLength = 5;
    put(&faceLength, 2);
    put("Arial", 5);
    const WORD sizes[2] = {12, 700};
    put(sizes, 4);
    data.push_back(1);
    data.push_back(0);
    const WORD align = 5;
    put(&align, 2);
    data.push_back(0);
    // A current record of the same object serves as the frame. Its button part is cut out and
    // replaced with the old data, while the bytes around it stay.
    std::vector<BYTE> record = px8test::RecordOf(pOld);
    const GUID id = CButtonObject::kKindId;
    const auto* idBytes = reinterpret_cast<const BYTE*>(&id);
    auto at = std::search(record.begin(), record.end(), idBytes, idBytes + 16);
    ASSERT_NE(at, record.end());
    // The part starts four bytes before the id with its data length, then come 16 bytes of id, 2
    // of version and the data. An offset is kept because erasing and inserting invalidate the
    // iterator.
    const size_t kindAt = static_cast<size_t>(at - record.begin()) - 4;
    DWORD oldLength = 0;
    std::memcpy(&oldLength, &record[kindAt], 4);
    // Removes the version and the data together. The stored length counts the data alone, so 2 is
    // added for the version.
    record.erase(record.begin() + static_cast<long>(kindAt + 20),
                 record.begin() + static_cast<long>(kindAt + 22 + oldLength));
    const WORD version = 1;
    std::vector<BYTE> tail(2);
    std::memcpy(tail.data(), &version, 2);
    tail.insert(tail.end(), data.begin(), data.end());
    // The same place receives version 1 and the 49 bytes assembled above, after which the part's
    // length is set to 49.
    record.insert(record.begin() + static_cast<long>(kindAt + 20), tail.begin(), tail.end());
    const auto newLength = static_cast<DWORD>(data.size());
    std::memcpy(&record[kindAt], &newLength, 4);
    // The record begins with a length that spans this part as well, so it is corrected by the
    // difference between new and old data.
    DWORD outer = 0;
    std::memcpy(&outer, &record[0], 4);
    outer = outer - oldLength + newLength;
    std::memcpy(&record[0], &outer, 4);
    // Set before loading, so that a value left untouched can be told from one that loading resets.
    pOld->PutPictureAlign(4);
    ASSERT_EQ(px8test::LoadRecord(pOld, record), 1);
    EXPECT_EQ(pOld->GetPressedColorValue(), 0x123456u);
    EXPECT_EQ(pOld->GetFocusColorValue(), 0x123456u);
    EXPECT_EQ(pOld->GetPictureAlign(), 4) << "kept";
    EXPECT_STREQ(pOld->GetText().c_str(), "Go");
    EXPECT_EQ(pOld->GetWeight(), 700);
    EXPECT_EQ(pOld->GetTextPadding()[2], 4);

    // The stored form keeps unlimited values as they are.
    CBinStorageManager manager(m_pDocument->GetPOM());
    CStorage* pStorage = manager.CreateStorage(pButton);
    ASSERT_TRUE(pButton->Save(pStorage, false));
    // Overwrites the saved border with 40, four times what PutBorder allows. Loading must take it
    // as it is, so the limits belong to the setters and not to the load.
    pStorage->Save("Border", static_cast<WORD>(40));
    CButtonObject* pStored = Button("Stored");
    ASSERT_TRUE(pStored->Load(pStorage));
    EXPECT_EQ(pStored->GetBorder(), 40);
    EXPECT_EQ(pStored->GetNonStretch()[1], 3);
    EXPECT_EQ(pStored->GetPicMask(), 5);
}

TEST_F(ButtonObjectTest, StandardAndPressedLooks)
{
    Held<CAdvSurface> page(m_manager->CreateAdvSurface(240, 60, false));
    // The background differs from every colour probed below, so a look drawn in the wrong place
    // shows up.
    page.p->Fill(nullptr, RGB(40, 90, 160), nullptr);

    CButtonObject* pRaised = Button("Raised", {10, 10, 110, 50});
    pRaised->PrepareForScreen(&m_view, nullptr);
    pRaised->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    // Right and bottom are exclusive: the button covers x = 10 to 109 and y = 10 to 49. The probe
    // at y = 48 is thus the second row from the bottom, still within the two-pixel edge.
    EXPECT_EQ(At(page.p, 10, 30), 0xFFFFFFu) << "light edge";
    EXPECT_EQ(At(page.p, 11, 30), 0xFFFFFFu) << "two pixels wide";
    EXPECT_EQ(At(page.p, 109, 30), 0x808080u) << "dark edge";
    EXPECT_EQ(At(page.p, 60, 48), 0x808080u);
    EXPECT_EQ(At(page.p, 15, 15), 0xC0C0C0u) << "face";
    // Counts pure black pixels inside the border. No text was set, so this is the caption a new
    // button starts with. The low threshold keeps the check independent of the exact font.
    int ink = 0;
    for (int y = 12; y < 48; ++y)
        for (int x = 12; x < 108; ++x)
            ink += At(page.p, x, y) == 0 ? 1 : 0;
    EXPECT_GT(ink, 20) << "the caption";
    EXPECT_EQ(At(page.p, 40, 14), 0xC0C0C0u) << "centred: nothing near the top";

    CButtonObject* pPressed = Button("Pressed", {130, 10, 230, 50});
    pPressed->PrepareForScreen(&m_view, nullptr);
    // The state is changed after preparing and before drawing, and the next DrawPlug must follow
    // it.
    pPressed->SetState(CButtonObject::StatePressed);
    pPressed->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    EXPECT_EQ(At(page.p, 130, 30), 0x808080u) << "one dark line on the left";
    EXPECT_EQ(At(page.p, 131, 30), 0xC0C0C0u);
    EXPECT_EQ(At(page.p, 229, 30), 0xC0C0C0u) << "flat on the right";
    EXPECT_TRUE(surfacepng::Save(page.p, PX8_GALLERY_DIR "/buttons-standard.png", 3));
}

TEST_F(ButtonObjectTest, StatePicturesAndNinePartLook)
{
    Held<CAdvSurface> page(m_manager->CreateAdvSurface(240, 70, false));
    page.p->Fill(nullptr, RGB(230, 230, 230), nullptr);
    const std::string red = WriteFace("red.face", 20, 20, [](int, int) { return RGB(220, 0, 0); });
    const std::string green =
        WriteFace("green.face", 20, 20, [](int, int) { return RGB(0, 200, 0); });

    CButtonObject* pButton = Button("Pictured", {10, 10, 50, 30});
    pButton->PutType(1);
    ASSERT_EQ(PutPath(pButton, 0, red), S_OK);
    // With slot 0 alone filled, all three states have to fall back to it.
    for (int state : {0, 1, 2}) {
        pButton->SetState(state);
        pButton->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
        EXPECT_EQ(At(page.p, 12, 12), 0xDC0000u) << "picture 0 in state " << state;
    }
    ASSERT_EQ(PutPath(pButton, 2, green), S_OK);
    // Slot 1 is still empty. The search for a pressed picture must therefore try slot 2 before
    // slot 0, or the button would stay red.
    pButton->SetState(CButtonObject::StatePressed);
    pButton->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    EXPECT_EQ(At(page.p, 12, 12), 0x00C800u) << "pressed falls back to the focus picture";

    // Nine parts: 10-pixel corners kept, edges and centre stretched.
    const std::string framed = WriteFace("framed.face", 30, 30, [](int x, int y) {
        // The 30-pixel face splits into bands 0-9, 10-19 and 20-29. The top-left corner has its
        // own blue, so swapping it with another corner is noticed.
        const bool edgeX = x < 10 || x >= 20;
        const bool edgeY = y < 10 || y >= 20;
        if (edgeX && edgeY)
            return x < 10 && y < 10 ? RGB(0, 0, 200) : RGB(0, 0, 90);
        return edgeX || edgeY ? RGB(250, 200, 0) : RGB(255, 255, 255);
    });
    // Starts at the face's own size, 30 x 30, which has room for fixed parts of 10 on both sides
    // with 10 left between them.
    CButtonObject* pNine = Button("Nine", {70, 10, 100, 40});
    pNine->PutType(1);
    ASSERT_EQ(PutPath(pNine, 0, framed), S_OK);
    pNine->PutNonStretchLeft(10);
    pNine->PutNonStretchTop(10);
    pNine->PutNonStretchRight(10);
    pNine->PutNonStretchBottom(10);
    // A null BSTR counts as an empty string in COM, so no caption is drawn over the centre that is
    // probed below.
    pNine->put_Text(nullptr);
    // Grows the button to 100 x 40. The fixed parts stay 10 pixels, so the centre is stretched to
    // 80 x 20, from (80, 20) to (159, 39).
    pNine->Animate({70, 10, 170, 50}, &m_view);
    pNine->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    // Probes on both sides of the seam: x = 79 is the corner's last column and x = 80 the edge's
    // first. A corner scaled with the button would cover both.
    EXPECT_EQ(At(page.p, 79, 19), 0x0000C8u) << "top-left corner unscaled";
    EXPECT_EQ(At(page.p, 80, 19), 0xFAC800u) << "top edge starts after 10 pixels";
    EXPECT_EQ(At(page.p, 169, 49), 0x00005Au) << "bottom-right corner";
    EXPECT_EQ(At(page.p, 120, 30), 0xFFFFFFu) << "centre";
    EXPECT_EQ(At(page.p, 75, 30), 0xFAC800u) << "left edge stretched to 20 high";
    EXPECT_TRUE(surfacepng::Save(page.p, PX8_GALLERY_DIR "/buttons-pictures.png", 3));
}

TEST_F(ButtonObjectTest, StandardPictureIsFittedAndAligned)
{
    const std::string wide = WriteFace("wide.face", 200, 100, [](int, int) { return 0; });
    // Two pixels of border on each side leave 100 x 100 for the picture. The 200 x 100 face is
    // halved to 100 x 50 to fit, and alignment 8 puts it at the bottom, so its top is 102 - 50 =
    // 52.
    CButtonObject* pButton = Button("Button", {0, 0, 104, 104});
    ASSERT_EQ(PutPath(pButton, 0, wide), S_OK);
    pButton->PutPictureAlign(8);
    // The placement is computed without drawing, from the rectangle handed in, so no surface is
    // needed.
    const RECT fitted = pButton->GetPictureRect(&m_view, pButton->GetRect());
    EXPECT_EQ(fitted.left, 2);
    EXPECT_EQ(fitted.right, 102);
    EXPECT_EQ(fitted.top, 52) << "at the bottom";
    EXPECT_EQ(fitted.bottom, 102);
}
