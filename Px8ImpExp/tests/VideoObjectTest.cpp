// Video and animated-picture objects: their settings, both stored forms, scripting, hit tests
// and the window that carries automatic starts.

#include "PresentationFixture.h"

#include <Px8ImpExp/AniGifObject.h>
#include <Px8ImpExp/VideoNotifyWnd.h>
#include <Px8ImpExp/VideoObject.h>
#include <Vault/BinStorageManager.h>

#include <oleauto.h>

#include <string>
#include <vector>

namespace {

/// A view whose display lock exists, counting what the objects ask of it.
class CVideoTestView : public px8test::CPageTreeTestView
{
public:
    // The mutex starts out unowned (FALSE), so the first caller that waits on the display lock
    // gets it at once. The view owns the handle and closes it in its destructor.
    CVideoTestView()
        : CPageTreeTestView(nullptr)
        , m_hLock(CreateMutexA(nullptr, FALSE, nullptr))
    {}
    ~CVideoTestView() override { CloseHandle(m_hLock); }
    HANDLE GetDisplayMutex() override { return m_hLock; }
    // Keeps the channel and ignores the plug and the object, so a test can compare which channels
    // were registered and in what order.
    long AddAnimation(CPx8AnimationPlug*, CLayoutObject*, int channel) override
    {
        m_channels.push_back(channel);
        return 0;
    }
    long InvalidateAnimationBuffer(RECT*) override
    {
        ++m_nAnimationInvalidations;
        return 0;
    }

    HANDLE m_hLock;
    std::vector<int> m_channels;
    int m_nAnimationInvalidations = 0;
};

// Fixture with one document holding one loaded page. Tests either place objects on that page
// through Make, or create them straight from the object manager when they need to control their
// lifetime. Nothing is prepared for the view until a test calls Show, because several tests depend
// on the state before that.
class VideoObjectTest : public px8test::PresentationTest
{
protected:
    // Both kinds are registered before any object is made, since Make asks the page for them by
    // type name. The page is loaded last because NewDocument has to create it under the name that
    // Id looks up.
    VideoObjectTest()
    {
        m_factory.RegisterComFactoryClass<CVideoObject>(CVideoObject::kKindId);
        m_factory.RegisterComFactoryClass<CAniGifObject>(CAniGifObject::kKindId);
        MakeDocument();
        m_pDocument->NewDocument(m_folder.Path("media.px8").c_str(), "Page");
        m_pPage = Pages().LoadPage(Id("Page"));
    }
    // Order matters: the page is unprepared while the view still exists, then released, and the
    // posted starts run last. A posted start holds its video and so the shared notify window; left
    // in the queue, it would carry both over into the next test.
    ~VideoObjectTest() override
    {
        if (m_pPage) {
            m_pPage->UnPreparePage(&m_view);
            Pages().ReleasePage(m_pPage);
        }
        PumpStarts();
    }
    // Appends the new object behind the current tail, passing a null predecessor name when the
    // page is empty. List order is therefore creation order. The result is null if creation fails
    // or the object is not a T.
    template <class T> T* Make(const char* pszType, const char* pszName)
    {
        CPersistentListElement* pTail = m_pPage->GetObjectList()->GetTail();
        const char* pszAfter = pTail ? dynamic_cast<CLayoutObject*>(pTail)->GetName() : nullptr;
        return dynamic_cast<T*>(m_pPage->CreateObject(pszType, pszName, pszAfter));
    }
    CVideoObject* Video(const char* pszName = "Video")
    {
        return Make<CVideoObject>("Video", pszName);
    }
    CAniGifObject* Gif(const char* pszName = "Gif")
    {
        return Make<CAniGifObject>("AnimatedGif", pszName);
    }
    void Show() { m_pPage->PreparePage(&m_view); }
    /// Runs the posted starts until none is pending.
    static void PumpStarts()
    {
        MSG msg;
        // The null window handle takes messages for every window of this thread, and PeekMessage
        // returns at once when none is left, so the loop cannot block. A message posted by a
        // handler during the loop is still dispatched.
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageA(&msg);
    }
    /// The record cut back to a version-1 kind record: the rotation and its centre (12 bytes
    /// at the end of the kind's data) go.
    static std::vector<BYTE> AsVersion1(std::vector<BYTE> record, const std::string& name)
    {
        // Offset of the kind record inside the object record. It moves with the length of the
        // stored name: 45 for "Video", 43 for "Gif". The name passed in must therefore be the one
        // in the record, not that of the object it will be loaded into.
        const size_t kindAt = 22 + 2 + name.size() + 8 + 1 + 4 + 2 + 1;
        // Adds a signed delta to a 32-bit field. The bytes are copied with memcpy because the name
        // length can put the field at an odd offset such as 45.
        auto patch32 = [&record](size_t at, int delta) {
            DWORD value = 0;
            std::memcpy(&value, &record[at], 4);
            value = static_cast<DWORD>(static_cast<int>(value) + delta);
            std::memcpy(&record[at], &value, 4);
        };
        // The length counts only the data behind the 22-byte kind header, hence the 22 added to
        // find the end.
        DWORD kindLength = 0;
        std::memcpy(&kindLength, &record[kindAt], 4);
        const size_t kindEnd = kindAt + 22 + kindLength;
        record.erase(record.begin() + static_cast<long>(kindEnd - 12),
                     record.begin() + static_cast<long>(kindEnd));
        // Two lengths cover the removed bytes, the kind's own and the one at the start of the
        // whole record. Both must shrink by 12, or the record would claim more data than it has.
        patch32(kindAt, -12);
        patch32(0, -12);
        // The version is a two-byte value with the low byte first, so 1 and 0 make version 1.
        record[kindAt + 20] = 1;
        record[kindAt + 21] = 0;
        return record;
    }
    // Takes ownership of the string and frees it after copying, so the caller must not use or free
    // it afterwards.
    static std::string Text(BSTR text)
    {
        std::string result = CString(text).GetString();
        SysFreeString(text);
        return result;
    }

    // Obtained from LoadPage and given back with ReleasePage in the destructor.
    CPage* m_pPage = nullptr;
    CVideoTestView m_view;
};

TEST_F(VideoObjectTest, ANewVideoHasTheDefaults)
{
    CVideoObject* pVideo = Video();
    ASSERT_NE(pVideo, nullptr);
    // Includes 0x10, the automatic start; other tests see 0x21 once that is switched off.
    EXPECT_EQ(pVideo->GetFlags(), 0x31);
    EXPECT_EQ(pVideo->GetAlignment(), 0);
    EXPECT_EQ(pVideo->GetFps(), 12);
    EXPECT_EQ(pVideo->GetTransparentColor(), 0xFFFFFFFFu);
    EXPECT_EQ(pVideo->GetStartPicture(), 0);
    EXPECT_EQ(pVideo->GetRotation(), 0.0);
    EXPECT_TRUE(pVideo->CanRotate());
    // Starts at the opposite of the expected value, so the getter has to write it.
    VARIANT_BOOL flag = 1;
    pVideo->get_Transparent(&flag);
    EXPECT_EQ(flag, 0);
    // The getter returns the low 24 bits: the stored 0xFFFFFFFF reads as 0x00FFFFFF, without the
    // top bit that marks the video as not transparent.
    LONG color = 0;
    pVideo->get_TransparentColor(&color);
    EXPECT_EQ(color, 0x00FFFFFF);
    pVideo->get_AutoStart(&flag);
    EXPECT_EQ(flag, 1);
    // A video has no opacity, shadow or glow of its own.
    EXPECT_FALSE(pVideo->OpacitySupport());
    EXPECT_EQ(pVideo->ShadowSupport(), 0);
}

TEST_F(VideoObjectTest, TransparencyIsBit31OfTheColour)
{
    CVideoObject* pVideo = Video();
    struct Step
    {
        enum { kTransparent, kColor } what;
        LONG value;
        DWORD stored;
        VARIANT_BOOL transparent;
    };
    // The steps run in order on one video, each starting from the value the last one left. Bit 31
    // set means not transparent. Switching transparency on takes the initial 0xFFFFFFFF to
    // 0x00FFFFFF, clearing the whole top byte; switching it off adds just bit 31, giving
    // 0x80FFFFFF. The last step shows that a colour is stored with its top byte as given, while
    // the getter masks it to 0.
    const Step steps[] = {
        {Step::kTransparent, 1, 0x00FFFFFF, 1},
        {Step::kTransparent, 0, 0x80FFFFFF, 0},
        {Step::kColor, 0x00123456, 0x00123456, 1}, // a plain colour turns transparency on
        {Step::kTransparent, 0, 0x80123456, 0},
        {Step::kColor, static_cast<LONG>(0x81000000), 0x81000000, 0},
    };
    for (const Step& step : steps) {
        if (step.what == Step::kTransparent)
            EXPECT_EQ(pVideo->put_Transparent(static_cast<VARIANT_BOOL>(step.value)), S_OK);
        else
            EXPECT_EQ(pVideo->put_TransparentColor(step.value), S_OK);
        EXPECT_EQ(pVideo->GetTransparentColor(), step.stored) << std::hex << step.value;
        VARIANT_BOOL transparent = 0;
        pVideo->get_Transparent(&transparent);
        EXPECT_EQ(transparent, step.transparent) << std::hex << step.value;
        LONG color = 0;
        pVideo->get_TransparentColor(&color);
        EXPECT_EQ(static_cast<DWORD>(color), step.stored & 0x00FFFFFF);
    }
}

TEST_F(VideoObjectTest, FlagsAndTheUnplayableFrame)
{
    CVideoObject* pVideo = Video();
    EXPECT_EQ(pVideo->put_AutoStart(0), S_OK);
    EXPECT_EQ(pVideo->put_Flag8(1), S_OK);
    // 0x31 without the start bit 0x10 is 0x21, and 0x08 from put_Flag8 makes 0x29.
    EXPECT_EQ(pVideo->GetFlags(), 0x29);
    LONG frame = 7;
    // With no clip set there is no frame to report, so reading fails, while setting a frame is
    // accepted and leaves the flags alone.
    EXPECT_EQ(pVideo->get_CurrentFrame(&frame), E_FAIL);
    EXPECT_EQ(pVideo->put_CurrentFrame(3), S_OK);
    EXPECT_EQ(pVideo->GetFlags(), 0x29);
}

TEST_F(VideoObjectTest, PathNeedsAViewButChangesFirst)
{
    CVideoObject* pVideo = Video();
    BSTR path = SysAllocString(u"clip.avi");
    // The page has not been prepared for a view yet, so the call reports failure, but the new path
    // is already stored and can be read back.
    EXPECT_EQ(pVideo->put_Path(path), E_FAIL);
    BSTR read = nullptr;
    pVideo->get_Path(&read);
    EXPECT_EQ(Text(read), "clip.avi");

    Show();
    // Cleared after Show, so that the dirty mark checked below can come only from put_Path.
    m_pPage->ClearDirty();
    EXPECT_EQ(pVideo->put_Path(path), S_OK);
    SysFreeString(path);
    // The list has been collecting since the view was made, so Show and put_Path together must
    // register each of the three channels once, in this order.
    EXPECT_EQ(m_view.m_channels, (std::vector<int>{1, 2, 3}));
    EXPECT_GE(m_view.m_nAnimationInvalidations, 1);
    EXPECT_GE(m_view.m_nObjectRedraws, 1);
    EXPECT_TRUE(m_pPage->IsDirty());
    // The lock was given back.
    EXPECT_EQ(WaitForSingleObject(m_view.m_hLock, 0), WAIT_OBJECT_0);
    // Balances the successful wait above; a mutex needs one release for each wait that took it.
    ReleaseMutex(m_view.m_hLock);
}

TEST_F(VideoObjectTest, RotationFollowsTheNoRotateFlagAndTheHitTest)
{
    CVideoObject* pVideo = Video();
    pVideo->SetRect({0, 0, 100, 20});
    EXPECT_EQ(pVideo->put_Rotate(90.0), S_OK);
    // Turned a quarter about (50, 10): the bar stands upright from (40, -40) to (60, 60).
    struct Probe
    {
        POINT point;
        BOOL inside;
    };
    // Turning (50, -35) back by a quarter puts it 45 from the centre along the bar, within its
    // half length of 50, so it hits. (5, 10) lies in the unturned rectangle but turns back to 45
    // above or below the centre, far beyond the half height of 10.
    const Probe probes[] = {
        {{50, -35}, TRUE}, {{50, 55}, TRUE}, {{5, 10}, FALSE}, {{95, 10}, FALSE}};
    for (const Probe& probe : probes)
        EXPECT_EQ(pVideo->InsideObj(probe.point), probe.inside)
            << probe.point.x << "," << probe.point.y;
    // The value is an offset from the middle of the rectangle: 50 + 10 gives the absolute centre
    // 60.
    EXPECT_EQ(pVideo->put_RotateCenterX(10), S_OK);
    EXPECT_EQ(pVideo->GetRotationCenter().x, 60);

    // The no-rotate flag comes only from a stored object.
    CVideoObject* pFixed = Video("Fixed");
    std::vector<BYTE> record = px8test::RecordOf(pFixed);
    // Offset of the flags for a five-letter name: the kind record starts at 45, its header takes
    // 22, and the flags follow 10 bytes into the data, at 77. The assertion below checks that the
    // default 0x31 really is there before it is patched.
    const size_t flagsAt = 22 + 2 + 5 + 8 + 1 + 4 + 2 + 1 + 22 + 8 + 2;
    ASSERT_EQ(record[flagsAt], 0x31);
    // Adds 0x40, the no-rotate flag, to the default 0x31.
    record[flagsAt] = 0x71;
    ASSERT_EQ(px8test::LoadRecord(pFixed, record), 1);
    EXPECT_FALSE(pFixed->CanRotate());
    // A refused rotation is not an error: the call returns S_OK and the angle stays 0.
    EXPECT_EQ(pFixed->put_Rotate(45.0), S_OK);
    EXPECT_EQ(pFixed->GetRotation(), 0.0);
}

TEST_F(VideoObjectTest, RecordsRoundTripInBothVersions)
{
    CVideoObject* pVideo = Video();
    pVideo->SetRect({-5, 10, 300, 200});
    BSTR path = SysAllocString(u"movies/clip.avi");
    // The result is not checked: without a prepared view the call fails, yet the path is kept,
    // which is all the record needs.
    pVideo->put_Path(path);
    SysFreeString(path);
    pVideo->put_TransparentColor(0x00FF00FF);
    pVideo->put_Flag8(1);
    pVideo->put_Rotate(12.5);
    pVideo->put_RotateCenterX(-7);
    pVideo->put_RotateCenterY(9);
    const std::vector<BYTE> record = px8test::RecordOf(pVideo);

    CVideoObject* pCopy = Video("Copy");
    ASSERT_EQ(px8test::LoadRecord(pCopy, record), 1);
    EXPECT_EQ(pCopy->GetRect().left, -5);
    EXPECT_EQ(pCopy->GetRect().bottom, 200);
    EXPECT_STREQ(pCopy->GetPath().GetPath().c_str(), "movies/clip.avi");
    EXPECT_EQ(pCopy->GetTransparentColor(), 0x00FF00FFu);
    // The default 0x31 plus 0x08 from put_Flag8.
    EXPECT_EQ(pCopy->GetFlags(), 0x39);
    EXPECT_EQ(pCopy->GetFps(), 12);
    EXPECT_EQ(pCopy->GetRotation(), 12.5);
    EXPECT_EQ(pCopy->GetRotationCenterOffset().x, -7);
    EXPECT_EQ(pCopy->GetRotationCenterOffset().y, 9);

    CVideoObject* pOld = Video("Old");
    // "Video" is the name inside the record; passing "Old" would shift the computed offsets by two
    // bytes. The fields before the removed tail must survive, and the rotation and its centre stay
    // at their defaults.
    ASSERT_EQ(px8test::LoadRecord(pOld, AsVersion1(record, "Video")), 1);
    EXPECT_EQ(pOld->GetTransparentColor(), 0x00FF00FFu);
    EXPECT_EQ(pOld->GetRotation(), 0.0);
    EXPECT_EQ(pOld->GetRotationCenterOffset().x, 0);

    // A short kind record fails and keeps what was read.
    std::vector<BYTE> cut = record;
    // Leaves the complete kind header and 4 bytes of its data, 71 bytes in all, while the stored
    // lengths still promise the rest.
    cut.resize(22 + 2 + 5 + 8 + 1 + 4 + 2 + 1 + 22 + 4);
    CVideoObject* pShort = Video("Short");
    EXPECT_NE(px8test::LoadRecord(pShort, cut), 1);
}

TEST_F(VideoObjectTest, StoredPropertiesRoundTrip)
{
    CVideoObject* pVideo = Video();
    pVideo->put_TransparentColor(0x00010203);
    pVideo->put_AutoStart(0);
    pVideo->put_Rotate(30.0);
    pVideo->put_RotateCenterY(4);
    BSTR path = SysAllocString(u"a.avi");
    pVideo->put_Path(path);
    SysFreeString(path);
    CAniGifObject* pGif = Gif();
    pGif->put_Rotate(-15.0);
    pGif->put_RotateCenterX(3);
    path = SysAllocString(u"b.gif");
    pGif->put_Path(path);
    SysFreeString(path);

    // The second stored form: each object writes to a storage of its own. Both are saved before
    // either is loaded, and loading goes into fresh objects with default values, so every changed
    // setting found there came from the storage.
    CBinStorageManager manager(m_pDocument->GetPOM());
    CStorage* pVideoStorage = manager.CreateStorage(pVideo);
    ASSERT_TRUE(pVideo->Save(pVideoStorage, false));
    CStorage* pGifStorage = manager.CreateStorage(pGif);
    ASSERT_TRUE(pGif->Save(pGifStorage, false));

    CVideoObject* pVideoCopy = Video("VideoCopy");
    ASSERT_TRUE(pVideoCopy->Load(pVideoStorage));
    EXPECT_EQ(pVideoCopy->GetTransparentColor(), 0x00010203u);
    // The default 0x31 without the start bit 0x10, which was switched off before saving.
    EXPECT_EQ(pVideoCopy->GetFlags(), 0x21);
    EXPECT_EQ(pVideoCopy->GetRotation(), 30.0);
    EXPECT_EQ(pVideoCopy->GetRotationCenterOffset().y, 4);
    EXPECT_STREQ(pVideoCopy->GetPath().GetPath().c_str(), "a.avi");
    CAniGifObject* pGifCopy = Gif("GifCopy");
    ASSERT_TRUE(pGifCopy->Load(pGifStorage));
    EXPECT_EQ(pGifCopy->GetRotation(), -15.0);
    EXPECT_EQ(pGifCopy->GetRotationCenterOffset().x, 3);
    EXPECT_STREQ(pGifCopy->GetPath().c_str(), "b.gif");
}

TEST_F(VideoObjectTest, KindsAreMadeByNameAndScriptedByName)
{
    struct Case
    {
        const char* type;
        const char16_t* member;
    };
    const Case cases[] = {{"Video", u"AutoStart"}, {"AnimatedGif", u"Rotate"}};
    for (const Case& c : cases) {
        CLayoutObject* pObject = Make<CLayoutObject>(c.type, c.type);
        ASSERT_NE(pObject, nullptr) << c.type;
        // The dispatch is reached through the interface common to all layout objects, yet it has
        // to resolve the kind's own members too. Those get ids above 100.
        IDispatch* pDispatch = static_cast<IScriptLayoutObject*>(pObject);
        DISPID id = 0;
        LPOLESTR names[] = {const_cast<LPOLESTR>(c.member)};
        ASSERT_EQ(pDispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK) << c.type;
        EXPECT_GT(id, 100);
        // The common members answer through the same dispatch.
        LPOLESTR common[] = {const_cast<LPOLESTR>(u"Opacity")};
        EXPECT_EQ(pDispatch->GetIDsOfNames(IID_NULL, common, 1, 0, &id), S_OK);
        BSTR type = nullptr;
        pObject->get_ObjectType(&type);
        EXPECT_EQ(Text(type), c.type);
    }
    // Make appends, so the head is the video made in the first pass of the loop.
    CLayoutObject* pVideo = dynamic_cast<CLayoutObject*>(m_pPage->GetObjectList()->GetHead());
    ASSERT_NE(pVideo, nullptr);
    DISPID id = 0;
    LPOLESTR names[] = {const_cast<LPOLESTR>(u"AutoStart")};
    IDispatch* pDispatch = static_cast<IScriptLayoutObject*>(pVideo);
    ASSERT_EQ(pDispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    VARIANT result;
    // Starts as VT_EMPTY, so the type check below shows that Invoke filled in the result.
    VariantInit(&result);
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    ASSERT_EQ(
        pDispatch->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr),
        S_OK);
    EXPECT_EQ(result.vt, VT_BOOL);
    EXPECT_NE(result.boolVal, 0);
}

TEST_F(VideoObjectTest, TheNotifyWindowLivesWhileVideosDo)
{
    CPOM* pPOM = m_pDocument->GetPOM();
    // Created from the object manager rather than on the page, so that Delete alone decides when
    // the video goes.
    auto* pFirst = dynamic_cast<CVideoObject*>(pPOM->CreateObject("Video", ID_NULL_OBJECT));
    ASSERT_NE(pFirst, nullptr);
    CVideoNotifyWnd* pWnd = CVideoObject::GetNotifyWnd();
    ASSERT_NE(pWnd, nullptr);
    EXPECT_TRUE(::IsWindow(pWnd->m_hWnd));
    auto* pSecond = dynamic_cast<CVideoObject*>(pPOM->CreateObject("Video", ID_NULL_OBJECT));
    EXPECT_EQ(CVideoObject::GetNotifyWnd(), pWnd);
    // The handle is copied so that the window can still be checked after the last video is gone,
    // without reading through pWnd.
    const HWND hWnd = pWnd->m_hWnd;
    pFirst->Delete();
    EXPECT_EQ(CVideoObject::GetNotifyWnd(), pWnd);
    EXPECT_TRUE(::IsWindow(hWnd));
    pSecond->Delete();
    EXPECT_EQ(CVideoObject::GetNotifyWnd(), nullptr);
    EXPECT_FALSE(::IsWindow(hWnd));
    // A later video makes a new one.
    auto* pThird = dynamic_cast<CVideoObject*>(pPOM->CreateObject("Video", ID_NULL_OBJECT));
    EXPECT_NE(CVideoObject::GetNotifyWnd(), nullptr);
    pThird->Delete();
}

TEST_F(VideoObjectTest, AutomaticStartsNeverRunOnAFreedObject)
{
    // The object goes while its start is still posted: the start holds it until it has run.
    CPOM* pPOM = m_pDocument->GetPOM();
    auto* pVideo = dynamic_cast<CVideoObject*>(pPOM->CreateObject("Video", ID_NULL_OBJECT));
    ASSERT_NE(pVideo, nullptr);
    // Automatic start is on by default, so preparing the video posts one start instead of running
    // it at once.
    EXPECT_TRUE(pVideo->PrepareForScreen(&m_view, nullptr));
    CVideoNotifyWnd* pWnd = CVideoObject::GetNotifyWnd();
    ASSERT_NE(pWnd, nullptr);
    EXPECT_EQ(pWnd->GetPendingCount(), 1u);
    pVideo->Delete();
    EXPECT_EQ(CVideoObject::GetNotifyWnd(), pWnd); // still held by the posted start
    // Running the start drops the last hold on the deleted video, and the shared window goes with
    // it.
    PumpStarts();
    EXPECT_EQ(CVideoObject::GetNotifyWnd(), nullptr);

    // Starts still pending when the window goes are released with it.
    auto* pKept = dynamic_cast<CVideoObject*>(pPOM->CreateObject("Video", ID_NULL_OBJECT));
    // The test's own reference, which makes the count readable at the end. Two prepares queue two
    // starts for the same video; once the window has dropped them, Release gives up this reference
    // and must report 1.
    static_cast<IScriptLayoutObject*>(pKept)->AddRef();
    pKept->PrepareForScreen(&m_view, nullptr);
    pKept->PrepareForScreen(&m_view, nullptr);
    // Fetched again because the earlier window went away with the first video.
    pWnd = CVideoObject::GetNotifyWnd();
    EXPECT_EQ(pWnd->GetPendingCount(), 2u);
    pWnd->DestroyWindow();
    EXPECT_EQ(pWnd->GetPendingCount(), 0u);
    EXPECT_EQ(static_cast<IScriptLayoutObject*>(pKept)->Release(),
              1u); // only the object table's reference is left
    PumpStarts();
    pKept->Delete();

    // Without the automatic start nothing is posted.
    auto* pQuiet = dynamic_cast<CVideoObject*>(pPOM->CreateObject("Video", ID_NULL_OBJECT));
    // Must come before the prepare, which is where a start is posted. The window still exists, as
    // it belongs to the video and not to a pending start.
    pQuiet->put_AutoStart(0);
    pQuiet->PrepareForScreen(&m_view, nullptr);
    EXPECT_EQ(CVideoObject::GetNotifyWnd()->GetPendingCount(), 0u);
    pQuiet->Delete();
}

TEST_F(VideoObjectTest, ANewAnimatedPictureHasTheDefaultsAndMoves)
{
    CAniGifObject* pGif = Gif();
    ASSERT_NE(pGif, nullptr);
    EXPECT_EQ(pGif->GetFlags(), 0x31);
    EXPECT_EQ(pGif->GetRotation(), 0.0);
    EXPECT_EQ(pGif->GetRotationCenterOffset().x, 0);
    // No picture has been loaded, so there is no current frame.
    EXPECT_EQ(pGif->GetCurrentFrame(), -1);
    EXPECT_EQ(pGif->ReleaseFrames(), static_cast<DWORD>(TRUE));

    pGif->SetRect({0, 0, 100, 50});
    // Only the left and top of the given rectangle count. The 100 by 50 size is kept, so the right
    // edge becomes 10 + 100 = 110 and the bottom 20 + 50 = 70, not 500.
    pGif->Animate({10, 20, 500, 500}, nullptr);
    const RECT rect = pGif->GetRect();
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 20);
    EXPECT_EQ(rect.right, 110);
    EXPECT_EQ(rect.bottom, 70);
    // Right and bottom edges are outside.
    EXPECT_TRUE(pGif->InsideObj({10, 20}));
    EXPECT_FALSE(pGif->InsideObj({110, 30}));
    EXPECT_FALSE(pGif->InsideObj({50, 70}));
    // Turning is allowed whatever the flags.
    EXPECT_TRUE(pGif->CanRotate());
    EXPECT_EQ(pGif->put_Rotate(180.0), S_OK);
    EXPECT_EQ(pGif->GetRotation(), 180.0);
}

TEST_F(VideoObjectTest, AnimatedPicturePathNeitherDirtiesNorRedraws)
{
    CAniGifObject* pGif = Gif();
    Show();
    m_pPage->ClearDirty();
    // Baseline taken after Show, which may redraw by itself. The same value serves both checks:
    // unchanged after the path, higher after the centre offset.
    const int redraws = m_view.m_nRedraws;
    BSTR path = SysAllocString(u"spin.gif");
    EXPECT_EQ(pGif->put_Path(path), S_OK);
    SysFreeString(path);
    EXPECT_FALSE(m_pPage->IsDirty());
    EXPECT_EQ(m_view.m_nRedraws, redraws);
    EXPECT_STREQ(pGif->GetPath().c_str(), "spin.gif");
    // The centre offset does go through the change protocol.
    EXPECT_EQ(pGif->put_RotateCenterY(5), S_OK);
    EXPECT_TRUE(m_pPage->IsDirty());
    EXPECT_GT(m_view.m_nRedraws, redraws);
}

TEST_F(VideoObjectTest, AnimatedPictureRecordsRoundTripInBothVersions)
{
    CAniGifObject* pGif = Gif();
    pGif->SetRect({1, 2, 30, 40});
    BSTR path = SysAllocString(u"spin.gif");
    pGif->put_Path(path);
    SysFreeString(path);
    pGif->put_Rotate(33.0);
    pGif->put_RotateCenterX(-2);
    const std::vector<BYTE> record = px8test::RecordOf(pGif);

    CAniGifObject* pCopy = Gif("Copy");
    ASSERT_EQ(px8test::LoadRecord(pCopy, record), 1);
    EXPECT_EQ(pCopy->GetRect().right, 30);
    EXPECT_STREQ(pCopy->GetPath().c_str(), "spin.gif");
    EXPECT_EQ(pCopy->GetFlags(), 0x31);
    EXPECT_EQ(pCopy->GetRotation(), 33.0);
    EXPECT_EQ(pCopy->GetRotationCenterOffset().x, -2);

    CAniGifObject* pOld = Gif("Old");
    // The rotation data closes this kind's record as well, so the same cut works with the
    // three-letter name, and the path stored ahead of it must survive.
    ASSERT_EQ(px8test::LoadRecord(pOld, AsVersion1(record, "Gif")), 1);
    EXPECT_STREQ(pOld->GetPath().c_str(), "spin.gif");
    EXPECT_EQ(pOld->GetRotation(), 0.0);
    EXPECT_EQ(pOld->GetRotationCenterOffset().x, 0);
}

} // namespace
