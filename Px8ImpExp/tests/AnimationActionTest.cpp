// The animation-path object and the four animation actions: the path's points, turning and
// fitting, both stored forms of each at every record version, and the preparation that
// places a path against its object and cuts the object into bricks.

#include "PresentationFixture.h"

#include <Px8ImpExp/ActionList.h>
#include <Px8ImpExp/AnimationAction.h>
#include <Px8ImpExp/AnimationEffectAction.h>
#include <Px8ImpExp/AnimationPathObject.h>
#include <Px8ImpExp/AnimationTrack.h>
#include <Px8ImpExp/DragDropAction.h>
#include <Px8ImpExp/EventList.h>
#include <Px8ImpExp/Expression.h>
#include <Px8ImpExp/HeadlineTextObject.h>
#include <Px8ImpExp/IntegerTrack.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/PropertyTrackList.h>
#include <Px8ImpExp/Px8Event.h>
#include <Px8ImpExp/Reference.h>
#include <Px8ImpExp/Text.h>
#include <Px8ImpExp/TextElement.h>
#include <Px8ImpExp/TextLine.h>
#include <Px8ImpExp/TextObject.h>
#include <Vault/BinStorageManager.h>
#include <Vault/Storage.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Finds the event again after the page has been released and reloaded, so creation and lookup must
// use the same value.
constexpr GUID kAnimationActionEventId = {
    0x3A91CFC2, 0xD971, 0x11CF, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

// Gives each test page A with a box, an animation path and one event on the box, to which New()
// adds actions. Tests put "Box" and "Path" into an action's references, and the action finds the
// objects by those names when it is initialised, so the two names must stay as they are.
class AnimationActionTest : public px8test::PresentationTest
{
protected:
    AnimationActionTest()
    {
        InitializeFactory(m_factory);
        MakeTree();
        m_pPage = Pages().LoadPage(Id("A"));
        m_pBox = m_pPage->CreateObject("TestBox", "Box", nullptr);
        // The centre of this rectangle, (150, 125), and its left edge, 100, are the numbers that
        // the offset and track tests count from.
        m_pBox->SetRect(RECT{100, 100, 200, 150});
        m_pPath = dynamic_cast<CAnimationPathObject*>(
            m_pPage->CreateObject("AnimationPath", "Path", "Box"));
        m_pEvent = m_pBox->CreateEventA(kAnimationActionEventId);
    }
    // Releases whatever pages the members hold at the end. A test that releases a page itself must
    // store a live page or null in the member afterwards, or the same page would be released
    // twice.
    ~AnimationActionTest() override
    {
        if (m_pOther)
            Pages().ReleasePage(m_pOther);
        if (m_pPage)
            Pages().ReleasePage(m_pPage);
    }
    // Each call appends another action to the event, also when a test only wants a copy to load
    // into. A wrong kind is reported by EXPECT_NE, since ASSERT_NE cannot be used in a function
    // that returns a value, and the caller then gets null.
    template <class T> T* New()
    {
        auto* p = dynamic_cast<T*>(m_pEvent->CreateAction(T::_GetType()));
        EXPECT_NE(p, nullptr) << T::_GetType();
        return p;
    }
    /// A straight path of the page from (0, 0) to (100, 0) inside its rectangle.
    void StraightPath(POINT from, POINT to)
    {
        CAnimationData& path = m_pPath->GetPath();
        path.DeleteAllNodes();
        path.InsertPoint(path.GetNodeListEnd(), from);
        path.InsertPoint(path.GetNodeListEnd(), to);
        path.SetModified();
        m_pPath->SetRect(path.GetBounds());
    }
    // Saves the object's kind record and drops the stream's leading form byte, so that what is
    // left starts with the 22-byte header that PlugRecord() builds by hand. Load() puts the byte
    // back.
    static std::vector<BYTE> Record(CJPersist* pObject)
    {
        CJOutStream stream;
        EXPECT_TRUE(stream.SaveObjectPlug(pObject));
        return std::vector<BYTE>(stream.GetBuffer() + 1, stream.GetBuffer() + stream.GetSize());
    }
    // Takes the block by value because it puts the form byte 0 in front, which leaves the caller's
    // record usable for another load. The result is 1 for a complete record, and the tests take 0
    // or less as a failure.
    static int Load(CJPersist* pObject, std::vector<BYTE> block)
    {
        block.insert(block.begin(), 0);
        CJInStream in(block.data(), static_cast<DWORD>(block.size()), false);
        return in.LoadObjectPlug(pObject);
    }
    /// A kind record of the version around the data.
    static std::vector<BYTE> PlugRecord(WORD version, const std::vector<BYTE>& data)
    {
        // The header is 22 bytes: the data length in bytes 0 to 3, sixteen bytes left at zero, and
        // the version in bytes 20 and 21. The length counts the data alone, so a shortened block
        // gets a header that agrees with it.
        std::vector<BYTE> record(22);
        const DWORD length = static_cast<DWORD>(data.size());
        std::memcpy(record.data(), &length, 4);
        std::memcpy(record.data() + 20, &version, 2);
        record.insert(record.end(), data.begin(), data.end());
        return record;
    }
    /// The records of two references naming the object and the path.
    static std::vector<BYTE> References()
    {
        // The order matters: the action records hold the object reference first and the path
        // reference second. The hand-made records of the move, brick and track actions all begin
        // with this pair.
        CReference object("Box");
        CReference path("Path");
        CJOutStream stream;
        stream.SaveObject(&object);
        stream.SaveObject(&path);
        return std::vector<BYTE>(stream.GetBuffer() + 1, stream.GetBuffer() + stream.GetSize());
    }
    // Appends the bytes as they lie in memory, so the type of the caller's variable sets the width
    // of the field: a WORD gives two bytes and an int four. Fields are put one by one, which keeps
    // padding out of the record.
    static void Put(std::vector<BYTE>& data, const void* p, size_t n)
    {
        const auto* b = static_cast<const BYTE*>(p);
        data.insert(data.end(), b, b + n);
    }
    // A missing expression reads as an empty string, so a comparison with the expected text fails
    // instead of the test crashing.
    static std::string Text(CExpression* p) { return p ? p->GetExpressionAsString().c_str() : ""; }

    CPage* m_pPage = nullptr;
    CPage* m_pOther = nullptr;
    CLayoutObject* m_pBox = nullptr;
    CAnimationPathObject* m_pPath = nullptr;
    CPx8Event* m_pEvent = nullptr;
};

TEST_F(AnimationActionTest, APathPlacesTurnsAndFollowsItsRectangle)
{
    ASSERT_NE(m_pPath, nullptr);
    StraightPath({0, 0}, {100, 0});
    EXPECT_EQ(m_pPath->GetPointAtTime(0.25).x, 25);
    EXPECT_EQ(m_pPath->GetPointAtTime(0.25).y, 0);
    EXPECT_FALSE(m_pPath->InsideObj({50, 0}));
    const RECT none = m_pPath->GetObjectSurfaceRectPlug();
    EXPECT_EQ(none.left, -8888);
    EXPECT_EQ(none.bottom, -8888);
    EXPECT_EQ(m_pPath->GetMaxSize().cx, 3 * m_pDocument->GetWindowWidth());

    // A quarter turn about the centre (50, 50) of the rectangle.
    CAnimationData& path = m_pPath->GetPath();
    path.DeleteAllNodes();
    path.InsertPoint(path.GetNodeListEnd(), {20, 50});
    path.InsertPoint(path.GetNodeListEnd(), {80, 50});
    path.SetModified();
    m_pPath->SetRect({0, 0, 100, 100});
    m_pPath->put_Rotate(90);
    // The node (20, 50) lies 30 left of the centre; a clockwise quarter turn puts it 30 above, at
    // (50, 20).
    EXPECT_EQ(m_pPath->GetPointAtTime(0).x, 50);
    EXPECT_EQ(m_pPath->GetPointAtTime(0).y, 20);
    EXPECT_EQ(m_pPath->GetRotationCenter().x, 50);
    // The value is an offset from the centre of the rectangle, not a page position: 50 + 10 = 60.
    m_pPath->put_RotateCenterX(10);
    EXPECT_EQ(m_pPath->GetRotationCenter().x, 60);
    m_pPath->put_Rotate(0);

    // The same size only moves the path to the new corner; a new size fits it.
    m_pPath->SetRect({20, 50, 80, 50});
    m_pPath->Animate({120, 70, 180, 70}, nullptr);
    EXPECT_EQ(m_pPath->GetPointAtTime(0).x, 120);
    EXPECT_EQ(m_pPath->GetPointAtTime(1).x, 180);
    EXPECT_EQ(m_pPath->GetPointAtTime(1).y, 70);
    m_pPath->Animate({0, 0, 30, 0}, nullptr);
    EXPECT_NEAR(m_pPath->GetPointAtTime(1).x, 30, 1);
    EXPECT_NEAR(path.GetTotalLength(), 30, 1);
}

TEST_F(AnimationActionTest, PathRecordsOfEveryVersion)
{
    StraightPath({10, 20}, {110, 20});
    m_pPath->put_Rotate(45);
    m_pPath->put_RotateCenterY(-3);
    const std::vector<BYTE> record = Record(m_pPath);
    auto* pCopy =
        dynamic_cast<CAnimationPathObject*>(m_pPage->CreateObject("AnimationPath", "Copy", "Path"));
    ASSERT_EQ(Load(pCopy, record), 1);
    EXPECT_EQ(pCopy->GetPath().GetNodeCount(), 2);
    EXPECT_DOUBLE_EQ(pCopy->GetRotation(), 45);
    EXPECT_EQ(pCopy->GetRotationCenterOffset().y, -3);
    EXPECT_EQ(pCopy->GetPath().GetNumber(), 4000);

    // Version 2: the rectangle and the nodes only; the defaults stay.
    CAnimationPathObject* pOld =
        dynamic_cast<CAnimationPathObject*>(m_pPage->CreateObject("AnimationPath", "Old", "Copy"));
    // The block is 61 bytes, written by hand: 1 form byte, 8 for the rectangle in 16-bit numbers,
    // the open flag, the node count, 16 for the node's position, 2 single bytes and 32 for its
    // controls.
    std::vector<BYTE> data = {0}; // the stream's form byte: stored
    const short rect[4] = {0, 0, 50, 10};
    Put(data, rect, 8);
    data.push_back(0); // open
    data.push_back(1); // one node
    const double node[2] = {5, 6};
    Put(data, node, 16);
    data.push_back(0);
    data.push_back(0);
    const double controls[4] = {};
    Put(data, controls, 32);
    CJInStream in(data.data(), static_cast<DWORD>(data.size()), false);
    // The version is passed in, since this block has no header to hold it. Nothing may remain
    // afterwards, and a reader that looked for the rotation as well would run past the end.
    ASSERT_EQ(pOld->LoadM7Plug(&in, 2), 1);
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_EQ(pOld->GetRect().right, 50);
    EXPECT_EQ(pOld->GetPointAtTime(0.5).x, 5);
    EXPECT_EQ(pOld->GetRotation(), 0);
    EXPECT_EQ(pOld->GetPath().GetNumber(), 4000);
    EXPECT_STREQ(pOld->GetPath().GetText().c_str(), "");
    // Ten bytes end just behind the open flag, before the node count, so the loader has to report
    // the short read.
    CJInStream cut(data.data(), 10, false);
    EXPECT_EQ(pOld->LoadM7Plug(&cut, 2), E_FAIL);

    // Named storage.
    CBinStorageManager manager(m_pDocument->GetPOM());
    CStorage* pStorage = manager.CreateStorage(m_pPath);
    ASSERT_TRUE(m_pPath->Save(pStorage, false));
    double rotation = 0;
    EXPECT_TRUE(pStorage->Load("Rotate", rotation));
    EXPECT_DOUBLE_EQ(rotation, 45);
    POINT centre = {};
    EXPECT_TRUE(pStorage->Load("RotateCenter", centre));
    EXPECT_EQ(centre.y, -3);
}

TEST_F(AnimationActionTest, AMoveActionStoresItsPartsAndReadsOlderRecords)
{
    CAnimationAction* p = New<CAnimationAction>();
    ASSERT_NE(p, nullptr);
    // Saved at once: all three parts made, the duration 1000.
    CBinStorageManager manager(m_pDocument->GetPOM());
    CStorage* pStorage = manager.CreateStorage(p);
    ASSERT_TRUE(p->Save(pStorage, false));
    EXPECT_NE(dynamic_cast<CReference*>(pStorage->LoadObjectRef("Object")), nullptr);
    EXPECT_NE(dynamic_cast<CReference*>(pStorage->LoadObjectRef("AniPath")), nullptr);
    EXPECT_EQ(Text(dynamic_cast<CExpression*>(pStorage->LoadObjectRef("Duration"))), "1000");

    p->GetObjReference()->SetName("Box");
    p->GetAniPathReference()->SetName("Path");
    p->GetSettings().type = 2;
    p->GetSettings().bRepeat = true;
    p->GetSettings().bReverse = true;
    p->SetVelocityType(3);
    p->GetDurationExpression()->SetConstInteger(750);
    const std::vector<BYTE> record = Record(p);
    auto* pCopy = New<CAnimationAction>();
    // Set on the copy before loading and left alone on the original, so that the flag shows
    // whether the loader writes to it.
    pCopy->GetSettings().bFollowAngle = true;
    ASSERT_EQ(Load(pCopy, record), 1);
    EXPECT_EQ(pCopy->GetObjReference()->GetObjectA(), static_cast<CNamedObject*>(m_pBox));
    EXPECT_EQ(pCopy->GetSettings().type, 2);
    EXPECT_TRUE(pCopy->GetSettings().bRepeat);
    EXPECT_TRUE(pCopy->GetSettings().bReverse);
    EXPECT_TRUE(pCopy->GetSettings().bFollowAngle) << "not part of the record";
    EXPECT_EQ(Text(pCopy->GetDurationExpression()), "750");
    CTrack preset;
    preset.CreateVelocityCurve(3);
    EXPECT_EQ(pCopy->GetVelocityCurve().GetNodeCount(), preset.GetNodeCount());

    // Version 4: the duration as a number; version 2 ends before the flags.
    struct Case
    {
        WORD version;
        // The flag bytes after the duration, in the order auto-show, repeat, reverse. Version 4
        // has all three; version 3 stops after repeat, so {0, 1} means no auto-show but repeat;
        // version 2 has none. A flag that the version lacks must come out false.
        std::vector<BYTE> tail;
        bool bAutoShow, bRepeat, bReverse;
    } const cases[] = {
        {4, {1, 0, 1}, true, false, true},
        {3, {0, 1}, false, true, false},
        {2, {}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        std::vector<BYTE> data = References();
        const WORD type = 1;
        const WORD velocity = 3;
        const int duration = 2500;
        // The three versions share this fixed part: two references, the type, the velocity type
        // and the duration as a plain int. The loader has to turn the int into an expression,
        // which is why the text "2500" is expected below.
        Put(data, &type, 2);
        Put(data, &velocity, 2);
        Put(data, &duration, 4);
        data.insert(data.end(), c.tail.begin(), c.tail.end());
        auto* pOld = New<CAnimationAction>();
        ASSERT_EQ(Load(pOld, PlugRecord(c.version, data)), 1);
        EXPECT_EQ(Text(pOld->GetDurationExpression()), "2500");
        EXPECT_EQ(pOld->GetSettings().bAutoShow, c.bAutoShow);
        EXPECT_EQ(pOld->GetSettings().bRepeat, c.bRepeat);
        EXPECT_EQ(pOld->GetSettings().bReverse, c.bReverse);
        EXPECT_EQ(pOld->GetSettings().velocityType, 3);
        EXPECT_EQ(pOld->GetVelocityCurve().GetNodeCount(), preset.GetNodeCount());
        std::vector<BYTE> cut = data;
        // Takes off the flags and one more byte, so the cut falls inside the four bytes of the
        // duration. For version 4 that is 3 + 1 = 4 bytes, and version 2 loses a byte too,
        // although it has no flags.
        cut.resize(cut.size() - 1 - c.tail.size());
        EXPECT_LE(Load(pOld, PlugRecord(c.version, cut)), 0) << "a cut record fails";
    }

    // Named storage: the settings under their names.
    pStorage = manager.CreateStorage(p);
    ASSERT_TRUE(p->Save(pStorage, false));
    WORD velocityType = 0;
    EXPECT_TRUE(pStorage->Load("VelocityType", velocityType));
    EXPECT_EQ(velocityType, 3);
    bool bReverse = false;
    EXPECT_TRUE(pStorage->Load("Reverse", bReverse));
    EXPECT_TRUE(bReverse);
}

TEST_F(AnimationActionTest, AMoveActionPlacesThePathAgainstItsObject)
{
    StraightPath({0, 0}, {300, 0});
    // The box's centre is (150, 125).
    struct Case
    {
        WORD type;
        bool bReverse;
        // The expected shift of the path. Type 0 leaves it in place, type 2 puts its end on the
        // box's centre, 150 - 300 = -150, and type 3 its start. In reverse, type 3 starts from the
        // path's end, so the end goes to the centre and the shift is -150 again.
        POINT offset;
    } const cases[] = {
        {0, false, {0, 0}},
        {2, false, {150 - 300, 125}},
        {3, false, {150, 125}},
        {3, true, {150 - 300, 125}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto* p = New<CAnimationAction>();
        p->GetObjReference()->SetName("Box");
        p->GetAniPathReference()->SetName("Path");
        p->GetSettings().type = c.type;
        p->GetSettings().bReverse = c.bReverse;
        p->Initialize();
        ASSERT_EQ(p->GetResolvedObject(), m_pBox);
        ASSERT_EQ(p->GetResolvedPath(), m_pPath);
        EXPECT_EQ(p->GetOffset().x, c.offset.x);
        EXPECT_EQ(p->GetOffset().y, c.offset.y);
    }
    // Type 1 approaches the start: the straight stretch's share of the whole way.
    auto* p = New<CAnimationAction>();
    p->GetObjReference()->SetName("Box");
    p->GetAniPathReference()->SetName("Path");
    p->GetSettings().type = 1;
    p->Initialize();
    // The distance from the box's centre to the path's start at (0, 0) is cut to a whole number
    // before it is used: 195.26 becomes 195, and the ratio is 195 / 495, about 0.394.
    const int d = static_cast<int>(std::sqrt(150.0 * 150 + 125 * 125));
    EXPECT_DOUBLE_EQ(p->GetApproachRatio(), d / (d + 300.0));
    EXPECT_EQ(p->GetObjectCentre().x, 150);

    // A path of another kind, or none, leaves neither object nor path.
    p->GetAniPathReference()->SetName("Box");
    // The same action is initialised again, so the object and path found the time before have to
    // be cleared, and the object goes too although its own name still resolves.
    p->Initialize();
    EXPECT_EQ(p->GetResolvedObject(), nullptr);
    EXPECT_EQ(p->GetResolvedPath(), nullptr);
    // An object of another page is not taken.
    m_pOther = Pages().LoadPage(Id("B"));
    m_pOther->CreateObject("TestBox", "Elsewhere", nullptr);
    p->GetObjReference()->SetName("Elsewhere");
    p->GetAniPathReference()->SetName("Path");
    p->Initialize();
    EXPECT_EQ(p->GetResolvedObject(), nullptr);
}

TEST_F(AnimationActionTest, BrickGridsOfABox)
{
    StraightPath({0, 0}, {300, 0});
    struct Case
    {
        RECT box;
        long brickWidth, brickHeight;
        // Expected bricks, relative to the box and listed row by row. The last brick of a row
        // takes the rest of the width: 55 / 20 gives two bricks, the second from 20 to 55, rather
        // than a third one 15 wide. The box at (10, 10) shows that its position does not enter, as
        // its brick starts at 0.
        std::vector<RECT> bricks;
    } const cases[] = {
        {{0, 0, 55, 20}, 20, 20, {{0, 0, 20, 20}, {20, 0, 55, 20}}},
        {{10, 10, 25, 22}, 20, 20, {{0, 0, 15, 12}}}, // smaller than one brick
        {{0, 0, 3, 2},
         0,
         -5,
         {{0, 0, 1, 1},
          {1, 0, 2, 1},
          {2, 0, 3, 1},
          {0, 1, 1, 2},
          {1, 1, 2, 2},
          {2, 1, 3, 2}}}, // sizes below 1 taken as 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box.right);
        m_pBox->SetRect(c.box);
        auto* p = New<CAnimationEffectAction>();
        p->GetObjReference()->SetName("Box");
        p->GetAniPathReference()->SetName("Path");
        p->GetSettings().brickWidth = c.brickWidth;
        p->GetSettings().brickHeight = c.brickHeight;
        p->Initialize();
        ASSERT_EQ(p->GetBricks().size(), c.bricks.size());
        for (size_t i = 0; i < c.bricks.size(); ++i)
            EXPECT_TRUE(EqualRect(&p->GetBricks()[i], &c.bricks[i])) << i;
    }
    // A text brick type on an object that does not split its text: a grid of 20 by 20.
    m_pBox->SetRect({0, 0, 100, 50});
    auto* p = New<CAnimationEffectAction>();
    p->GetObjReference()->SetName("Box");
    p->GetAniPathReference()->SetName("Path");
    p->GetSettings().brickType = 2;
    // Must be overwritten by the fallback, which puts its own size of 20 into the settings
    // themselves. The box then has 100 / 20 = 5 columns and 50 / 20 = 2 rows, and the last row
    // takes the rest, from 20 to 50.
    p->GetSettings().brickWidth = 7;
    p->GetDurationExpression()->SetConstInteger(-40);
    p->Initialize();
    EXPECT_EQ(p->GetSettings().brickType, CAnimationEffectAction::kGridBricks);
    EXPECT_EQ(p->GetSettings().brickWidth, 20);
    ASSERT_EQ(p->GetBricks().size(), 10u);
    EXPECT_EQ(p->GetBricks()[9].top, 20);
    EXPECT_EQ(p->GetBricks()[9].bottom, 50);
    EXPECT_EQ(p->GetBricks()[9].left, 80);
    EXPECT_DOUBLE_EQ(p->GetVelocityCurve().GetTotalTime(), 1) << "a duration below 1 is 1";
    // Type 0 ends the path at the object's centre (50, 25).
    EXPECT_EQ(p->GetOffset().x, 50 - 300);
    // Shuffled with a seeded rand: the same bricks in another order, repeatably.
    srand(7);
    p->Shuffle();
    const std::vector<RECT> once = p->GetBricks();
    // Puts the bricks back in row order. Shuffle() works on the order it finds, so the same seed
    // gives the same result only from the same start.
    p->MakeBricks();
    srand(7);
    p->Shuffle();
    ASSERT_EQ(p->GetBricks().size(), once.size());
    bool bMoved = false;
    for (size_t i = 0; i < once.size(); ++i) {
        EXPECT_TRUE(EqualRect(&p->GetBricks()[i], &once[i]));
        bMoved = bMoved || once[i].left != static_cast<LONG>(i % 5) * 20;
    }
    EXPECT_TRUE(bMoved);
    p->DestroyAni();
    EXPECT_TRUE(p->GetBricks().empty());
}

/// Text bricks come from the object: the lines, words and characters of a rich text, in text
/// order and relative to the object; an object that cannot split now gets the grid.
TEST_F(AnimationActionTest, TextBricksAreTheLinesWordsAndCharactersOfTheObject)
{
    StraightPath({0, 0}, {300, 0});
    auto* pText = dynamic_cast<CTextObject*>(m_pPage->CreateObject("Text", "Words", "Path"));
    ASSERT_NE(pText, nullptr);
    // The object is 300 wide and 100 high. The checks below expect bricks within 0 to 300 and 0 to
    // 100, without the offset (40, 30).
    pText->SetRect({40, 30, 340, 130});
    auto* pModel = m_pDocument->GetPOM()->CreateTypedObject<CText>("CText");
    pText->SetText(pModel);
    for (const char* line : {"ab cd", "", "e"}) {
        auto* pLine = m_pDocument->GetPOM()->CreateTypedObject<CTextLine>("CTextLine");
        pModel->AddLast(pLine);
        // The blank line stays in the text without a run. It makes no brick of its own but still
        // takes up a band of 20 pixels.
        if (*line) {
            auto* pRun = m_pDocument->GetPOM()->CreateTypedObject<CTextElement>("CTextElement");
            pRun->Init(line, "Arial", 16, FW_NORMAL, FALSE, FALSE, 0, 0, 0, CTextElement::kNormal);
            pLine->AddLast(pRun);
        }
        pLine->Layout(300);
        pLine->SetMetrics(15, 5, 0); // bands of 20 pixels
    }
    px8test::CPageTreeTestView view(m_pDocument);
    pText->Prepare(&view);

    struct Case
    {
        int brickType;
        // Two lines, since the blank one gives none; three words; five characters, as the space in
        // "ab cd" gets no brick.
        size_t count;
    } const cases[] = {{BrickLines, 2}, {BrickWords, 3}, {BrickCharacters, 5}};
    std::vector<std::vector<RECT>> made;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.brickType);
        auto* p = New<CAnimationEffectAction>();
        p->GetObjReference()->SetName("Words");
        p->GetAniPathReference()->SetName("Path");
        p->GetSettings().brickType = c.brickType;
        p->Initialize();
        EXPECT_EQ(p->GetResolvedObject(), pText);
        EXPECT_EQ(p->GetSettings().brickType, c.brickType) << "not the grid";
        ASSERT_EQ(p->GetBricks().size(), c.count);
        // In text order, left to right along a line and down the lines, within the object.
        const std::vector<RECT>& bricks = p->GetBricks();
        for (size_t i = 0; i < bricks.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_GE(bricks[i].left, 0);
            EXPECT_LT(bricks[i].left, bricks[i].right);
            EXPECT_LE(bricks[i].right, 300);
            EXPECT_LT(bricks[i].top, bricks[i].bottom);
            EXPECT_LE(bricks[i].bottom, 100);
            if (i > 0) {
                EXPECT_TRUE(bricks[i].top > bricks[i - 1].top
                            || (bricks[i].top == bricks[i - 1].top
                                && bricks[i].left == bricks[i - 1].right));
            }
        }
        // The blank line joins the band above; the last line reaches the object's bottom.
        EXPECT_EQ(bricks.front().top, 0);
        // The first line's band is 0 to 20 and the blank line's 20 to 40. The third starts at 40
        // and is stretched from 60 to the object's bottom at 100.
        EXPECT_EQ(bricks.front().bottom, 40);
        EXPECT_EQ(bricks.back().top, 40);
        EXPECT_EQ(bricks.back().bottom, 100);
        made.push_back(bricks);

        // Stored with its type and without a brick size, and read back so.
        CBinStorageManager manager(m_pDocument->GetPOM());
        CStorage* pStorage = manager.CreateStorage(p);
        ASSERT_TRUE(p->Save(pStorage, false));
        LONG type = -1;
        EXPECT_TRUE(pStorage->Load("BrickType", type));
        EXPECT_EQ(type, c.brickType);
        EXPECT_FALSE(pStorage->HasProperty("BrickWidth"));
        auto* pCopy = New<CAnimationEffectAction>();
        ASSERT_EQ(Load(pCopy, Record(p)), 1);
        EXPECT_EQ(pCopy->GetSettings().brickType, c.brickType);
        // The bricks are made again here from the loaded names and type, and must match the
        // original's one for one.
        pCopy->Initialize();
        ASSERT_EQ(pCopy->GetBricks().size(), c.count);
        EXPECT_TRUE(std::equal(bricks.begin(), bricks.end(), pCopy->GetBricks().begin(),
                               [](const RECT& a, const RECT& b) { return EqualRect(&a, &b); }));
    }
    // Lines span the object; the words "ab" and "cd" meet, "cd" reaching the right edge.
    EXPECT_EQ(made[0][0].left, 0);
    EXPECT_EQ(made[0][0].right, 300);
    EXPECT_EQ(made[1][0].left, 0);
    EXPECT_EQ(made[1][1].left, made[1][0].right);
    EXPECT_EQ(made[1][1].right, 300);
    EXPECT_EQ(made[1][2].right, 300);
    // The first word ends with its second character; "e" is a line of its own.
    EXPECT_NEAR(made[1][0].right, made[2][1].right, 1);
    EXPECT_EQ(made[2][4].left, 0);

    // A kind the object does not know: the one brick it counts, left unwritten, is empty.
    auto* pOther = New<CAnimationEffectAction>();
    pOther->GetObjReference()->SetName("Words");
    pOther->GetAniPathReference()->SetName("Path");
    pOther->GetSettings().brickType = 3;
    pOther->Initialize();
    ASSERT_EQ(pOther->GetBricks().size(), 1u);
    EXPECT_TRUE(EqualRect(&pOther->GetBricks()[0], std::data({RECT{0, 0, 0, 0}})));

    // A headline splits too; turned, it cannot, and the action falls back to a grid of 20.
    auto* pHeadline =
        dynamic_cast<CHeadlineTextObject*>(m_pPage->CreateObject("HeadlineText", "Title", "Words"));
    ASSERT_NE(pHeadline, nullptr);
    pHeadline->SetRect({0, 200, 202, 250});
    BSTR text = SysAllocString(u"ab cd");
    pHeadline->put_Text(text);
    SysFreeString(text);
    auto* pTitle = New<CAnimationEffectAction>();
    pTitle->GetObjReference()->SetName("Title");
    pTitle->GetAniPathReference()->SetName("Path");
    pTitle->GetSettings().brickType = BrickCharacters;
    pTitle->Initialize();
    ASSERT_EQ(pTitle->GetBricks().size(), 4u);
    EXPECT_EQ(pTitle->GetBricks()[0].left, 3);
    EXPECT_EQ(pTitle->GetBricks()[3].right, 202);
    pHeadline->put_Rotate(30);
    // The same action is initialised again: the turn stops the headline from splitting, and the
    // type that worked a moment ago is replaced by the grid.
    pTitle->Initialize();
    EXPECT_EQ(pTitle->GetSettings().brickType, CAnimationEffectAction::kGridBricks);
    EXPECT_EQ(pTitle->GetSettings().brickWidth, 20);
    EXPECT_FALSE(pTitle->GetBricks().empty());

    pText->UnPrepare(&view);
}

TEST_F(AnimationActionTest, BrickActionRecordsStoreTheSizeOnlyForGrids)
{
    CBinStorageManager manager(m_pDocument->GetPOM());
    // Type 4 is the grid and type 2 stands for the text kinds. Both get a size of 33 by 44, but
    // only the grid's is stored: the copy of type 2 comes back with a width of 20, while the
    // delay, the rotate flag and the velocity type return for both.
    for (int brickType : {4, 2}) {
        SCOPED_TRACE(brickType);
        auto* p = New<CAnimationEffectAction>();
        p->GetObjReference()->SetName("Box");
        p->GetSettings().brickType = brickType;
        p->GetSettings().brickWidth = 33;
        p->GetSettings().brickHeight = 44;
        p->GetSettings().brickDelay = 70;
        p->GetSettings().bRotate = true;
        p->SetVelocityType(3);
        const std::vector<BYTE> record = Record(p);
        auto* pCopy = New<CAnimationEffectAction>();
        ASSERT_EQ(Load(pCopy, record), 1);
        EXPECT_EQ(pCopy->GetSettings().brickType, brickType);
        EXPECT_EQ(pCopy->GetSettings().brickWidth, brickType == 4 ? 33 : 20);
        EXPECT_EQ(pCopy->GetSettings().brickDelay, 70u);
        EXPECT_TRUE(pCopy->GetSettings().bRotate);
        EXPECT_EQ(pCopy->GetSettings().velocityType, 3);

        CStorage* pStorage = manager.CreateStorage(p);
        ASSERT_TRUE(p->Save(pStorage, false));
        LONG width = 0;
        EXPECT_EQ(pStorage->Load("BrickWidth", width), brickType == 4);
        EXPECT_EQ(pStorage->HasProperty("BrickHeight"), brickType == 4);
        LONG type = 0;
        EXPECT_TRUE(pStorage->Load("BrickType", type));
        EXPECT_EQ(type, brickType);
    }
    // Version 1: the duration as a number and no Rotate byte.
    std::vector<BYTE> data = References();
    const WORD words[2] = {1, 2};
    Put(data, words, 4);
    const int duration = 900;
    const DWORD delay = 15;
    const WORD brickType = 4;
    const int size[2] = {10, 5};
    Put(data, &duration, 4);
    Put(data, &delay, 4);
    Put(data, &brickType, 2);
    Put(data, size, 8);
    // The last byte of version 1 is the shuffle flag. The record ends here, so the rotate flag has
    // to stay false.
    data.push_back(1);
    auto* pOld = New<CAnimationEffectAction>();
    ASSERT_EQ(Load(pOld, PlugRecord(1, data)), 1);
    EXPECT_EQ(Text(pOld->GetDurationExpression()), "900");
    EXPECT_EQ(pOld->GetSettings().brickHeight, 5);
    EXPECT_TRUE(pOld->GetSettings().bShuffle);
    EXPECT_FALSE(pOld->GetSettings().bRotate);
}

TEST_F(AnimationActionTest, PropertyTracksBindAndThePathWaitsForAPathPositionTrack)
{
    StraightPath({0, 0}, {300, 0});
    auto* p = New<CAnimationTrack>();
    p->GetObjReference()->SetName("Box");
    CPropertyTrackList* pTracks = p->GetProperTrackList();
    ASSERT_NE(pTracks, nullptr);
    auto* pX =
        m_pDocument->GetPOM()->CreateTypedObject<CIntegerTrack>("IntTrack", CPOM::CreateObjectId());
    pX->SetPropertyName("X");
    // The track runs for 1000 until Initialize() fits it to the action's duration. The duration 0
    // is raised to 1, so the track's total time becomes 1 as well.
    pX->AddNode(new CTrackNode(0, 0, 0));
    pX->AddNode(new CTrackNode(1000, 80, 0));
    pTracks->AddLast(pX);
    p->GetDurationExpression()->SetConstInteger(0);
    // Without a "PathPosition" track the missing path is ignored.
    p->Initialize();
    EXPECT_EQ(p->GetResolvedObject(), m_pBox);
    EXPECT_EQ(p->GetResolvedPath(), nullptr);
    EXPECT_EQ(p->GetDuration(), 1u) << "a duration below 1 is 1";
    EXPECT_DOUBLE_EQ(pX->GetTotalTime(), 1);
    // The track's first node holds 0, so the 100 comes from the left edge of the box: binding
    // reads the property's present value.
    EXPECT_EQ(pX->GetInitialValue(), 100) << "bound to the box";

    // With one, in any case, the path must resolve.
    pX->SetPropertyName("pathPOSITION");
    p->GetDurationExpression()->SetConstInteger(500);
    p->Initialize();
    EXPECT_EQ(p->GetResolvedObject(), nullptr);
    p->GetAniPathReference()->SetName("Path");
    p->GetSettings().type = 2;
    p->Initialize();
    EXPECT_EQ(p->GetResolvedPath(), m_pPath);
    EXPECT_EQ(p->GetDuration(), 500u);
    // Type 2 puts the path's start on the box's centre here, at 150. The same number in a move
    // action puts the path's end there, which gives -150.
    EXPECT_EQ(p->GetOffset().x, 150);

    // Both stored forms keep the tracks; version 2 holds the duration as a number.
    p->GetSettings().bAutoShow = true;
    const std::vector<BYTE> record = Record(p);
    auto* pCopy = New<CAnimationTrack>();
    ASSERT_EQ(Load(pCopy, record), 1);
    EXPECT_TRUE(pCopy->GetSettings().bAutoShow);
    EXPECT_EQ(pCopy->GetSettings().type, 2);
    ASSERT_NE(pCopy->GetProperTrackList()->FindTrack("PathPosition"), nullptr);
    EXPECT_EQ(Text(pCopy->GetDurationExpression()), "500");
    std::vector<BYTE> data = References();
    const WORD type = 1;
    Put(data, &type, 2);
    data.insert(data.end(), {0, 1});
    const int duration = 1200;
    Put(data, &duration, 4);
    data.push_back(0); // no tracks
    auto* pOld = New<CAnimationTrack>();
    ASSERT_EQ(Load(pOld, PlugRecord(2, data)), 1);
    EXPECT_EQ(Text(pOld->GetDurationExpression()), "1200");
    EXPECT_TRUE(pOld->GetSettings().bRepeat);
    // Replaces the 0 that stood for an empty track list. An unknown tag has to fail the load
    // rather than pass as the end of the list.
    data.back() = 9; // an unknown track tag
    EXPECT_LE(Load(pOld, PlugRecord(2, data)), 0);

    CBinStorageManager manager(m_pDocument->GetPOM());
    CStorage* pStorage = manager.CreateStorage(p);
    ASSERT_TRUE(p->Save(pStorage, false));
    // The storage gives back the very list the action holds, not a copy. The cast makes both
    // pointers the same type for the comparison.
    EXPECT_EQ(pStorage->LoadObjectRef("Tracks"), static_cast<CPersistentObject*>(pTracks));
}

TEST_F(AnimationActionTest, ADragActionStoresItsTypeAsAnIntAndAsAByte)
{
    auto* p = New<CDragDropAction>();
    ASSERT_NE(p, nullptr);
    // Clipping is on in a new action, which is where the first 1 in the expected tail {3, 1, 1}
    // comes from. The type takes one byte in that tail but is read as a LONG from the named form.
    EXPECT_TRUE(p->GetSettings().bClip);
    p->GetObjReference()->SetName("Box");
    p->GetSettings().type = 3;
    p->GetSettings().bBringToFront = true;
    const std::vector<BYTE> record = Record(p);
    // Object record, then type, clip and bring-to-front as a byte each.
    ASSERT_GE(record.size(), 3u);
    EXPECT_EQ(std::vector<BYTE>(record.end() - 3, record.end()), (std::vector<BYTE>{3, 1, 1}));
    auto* pCopy = New<CDragDropAction>();
    ASSERT_EQ(Load(pCopy, record), 1);
    EXPECT_EQ(pCopy->GetSettings().type, 3);
    EXPECT_TRUE(pCopy->GetSettings().bBringToFront);
    EXPECT_LE(Load(pCopy, std::vector<BYTE>(record.begin(), record.end() - 1)), 0);

    CBinStorageManager manager(m_pDocument->GetPOM());
    CStorage* pStorage = manager.CreateStorage(p);
    ASSERT_TRUE(p->Save(pStorage, false));
    LONG type = 0;
    EXPECT_TRUE(pStorage->Load("Type", type));
    EXPECT_EQ(type, 3);
}

/// Each kind's named form loaded into another action of the same list, then the page saved
/// and read back: the list keeps its order and every action its settings.
TEST_F(AnimationActionTest, NamedFormsLoadIntoAnotherActionAndComeBackWithThePage)
{
    StraightPath({0, 0}, {300, 0});
    struct Kind
    {
        const char* type;
        std::function<void(CAction*)> set;
        // Runs twice for each kind: on the copy straight after it is loaded, then on both actions
        // after the page has been read back. An ASSERT inside it leaves only the lambda, so the
        // test itself goes on with the next step.
        std::function<void(CAction*)> check;
    };
    const Kind kinds[] = {
        {CAnimationAction::_GetType(),
         [](CAction* pAction) {
             auto* p = dynamic_cast<CAnimationAction*>(pAction);
             p->GetObjReference()->SetName("Box");
             p->GetAniPathReference()->SetName("Path");
             p->GetSettings().type = 2;
             p->GetSettings().bRepeat = true;
             // The named form keeps this flag, unlike the binary record, which leaves it out.
             p->GetSettings().bFollowAngle = true;
             p->SetVelocityType(3);
             p->GetDurationExpression()->SetConstInteger(750);
         },
         [](CAction* pAction) {
             auto* p = dynamic_cast<CAnimationAction*>(pAction);
             ASSERT_NE(p, nullptr);
             EXPECT_STREQ(p->GetObjReference()->GetName(), "Box");
             EXPECT_STREQ(p->GetAniPathReference()->GetName(), "Path");
             EXPECT_EQ(p->GetSettings().type, 2);
             EXPECT_TRUE(p->GetSettings().bRepeat);
             EXPECT_FALSE(p->GetSettings().bReverse);
             EXPECT_TRUE(p->GetSettings().bFollowAngle);
             EXPECT_EQ(p->GetSettings().velocityType, 3);
             EXPECT_EQ(Text(p->GetDurationExpression()), "750");
         }},
        {CAnimationEffectAction::_GetType(),
         [](CAction* pAction) {
             auto* p = dynamic_cast<CAnimationEffectAction*>(pAction);
             p->GetObjReference()->SetName("Box");
             p->GetSettings().type = 1;
             p->GetSettings().bShuffle = true;
             p->GetSettings().brickDelay = 70;
             p->GetSettings().brickWidth = 33;
             p->GetSettings().brickHeight = 44;
             p->SetVelocityType(5);
         },
         [](CAction* pAction) {
             auto* p = dynamic_cast<CAnimationEffectAction*>(pAction);
             ASSERT_NE(p, nullptr);
             EXPECT_STREQ(p->GetObjReference()->GetName(), "Box");
             EXPECT_EQ(p->GetSettings().type, 1);
             EXPECT_TRUE(p->GetSettings().bShuffle);
             EXPECT_FALSE(p->GetSettings().bRotate);
             EXPECT_EQ(p->GetSettings().brickDelay, 70u);
             EXPECT_EQ(p->GetSettings().brickType, CAnimationEffectAction::kGridBricks);
             EXPECT_EQ(p->GetSettings().brickWidth, 33);
             EXPECT_EQ(p->GetSettings().brickHeight, 44);
             EXPECT_EQ(p->GetSettings().velocityType, 5);
         }},
        {CAnimationTrack::_GetType(),
         [](CAction* pAction) {
             auto* p = dynamic_cast<CAnimationTrack*>(pAction);
             p->GetObjReference()->SetName("Box");
             p->GetSettings().type = 2;
             p->GetSettings().bAutoShow = true;
             p->GetDurationExpression()->SetConstInteger(400);
         },
         [](CAction* pAction) {
             auto* p = dynamic_cast<CAnimationTrack*>(pAction);
             ASSERT_NE(p, nullptr);
             EXPECT_STREQ(p->GetObjReference()->GetName(), "Box");
             EXPECT_EQ(p->GetSettings().type, 2);
             EXPECT_TRUE(p->GetSettings().bAutoShow);
             EXPECT_FALSE(p->GetSettings().bRepeat);
             EXPECT_EQ(Text(p->GetDurationExpression()), "400");
         }},
        {CDragDropAction::_GetType(),
         [](CAction* pAction) {
             auto* p = dynamic_cast<CDragDropAction*>(pAction);
             p->GetObjReference()->SetName("Box");
             p->GetSettings().type = 3;
             // Set against the starting value, true, so a flag lost on the way would show.
             p->GetSettings().bClip = false;
             p->GetSettings().bBringToFront = true;
         },
         [](CAction* pAction) {
             auto* p = dynamic_cast<CDragDropAction*>(pAction);
             ASSERT_NE(p, nullptr);
             EXPECT_STREQ(p->GetObjReference()->GetName(), "Box");
             EXPECT_EQ(p->GetSettings().type, 3);
             EXPECT_FALSE(p->GetSettings().bClip);
             EXPECT_TRUE(p->GetSettings().bBringToFront);
         }},
    };
    CBinStorageManager manager(m_pDocument->GetPOM());
    std::vector<CAction*> made;
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.type);
        CAction* p = m_pEvent->CreateAction(kind.type);
        ASSERT_NE(p, nullptr);
        kind.set(p);
        CAction* pCopy = m_pEvent->CreateAction(kind.type);
        CStorage* pStorage = manager.CreateStorage(p);
        ASSERT_TRUE(p->Save(pStorage, false));
        // The copy takes the original's settings but must keep its own place in the list: were the
        // neighbours or the owner taken over too, the list would be broken. The walk and the owner
        // check below look for that.
        ASSERT_TRUE(pCopy->Load(pStorage));
        kind.check(pCopy);
        // Each kind adds two actions in a row, so entry i belongs to kind i / 2: entries 4 and 5
        // are the third kind's.
        made.push_back(p);
        made.push_back(pCopy);
    }
    // Walked at most a step past its length, so that a list linked into a loop fails here.
    CActionList* pList = m_pEvent->GetActions(false);
    std::vector<CPersistentListElement*> walked;
    for (CPersistentListElement* p = pList->GetHead(); p && walked.size() <= made.size();
         p = p->GetNextElement())
        walked.push_back(p);
    const bool bSound = walked == std::vector<CPersistentListElement*>(made.begin(), made.end());
    if (!bSound)
        pList->RepairLinks(); // else the page's release, saving the list, would never end
    ASSERT_TRUE(bSound);
    for (CAction* p : made)
        EXPECT_EQ(p->CChild::GetOwner(), static_cast<COwner*>(pList));

    // The ids are noted now because the pointers in "made" must not be used once the page is
    // released; the reloaded actions are matched by id.
    std::vector<GUID> ids;
    for (CAction* p : made)
        ids.push_back(p->GetObjectId());
    Pages().ReleasePage(m_pPage);
    // Stored in the member so that the destructor releases the new page. m_pBox, m_pPath and
    // m_pEvent still point to objects of the released page, which is why the box and the event are
    // looked up again.
    m_pPage = Pages().LoadPage(Id("A"));
    ASSERT_NE(m_pPage, nullptr);
    auto* pBox = dynamic_cast<CLayoutObject*>(m_pPage->GetObjectByName("Box"));
    ASSERT_NE(pBox, nullptr);
    CPx8Event* pEvent = pBox->PeekEventList()->GetEvent(kAnimationActionEventId);
    ASSERT_NE(pEvent, nullptr);
    CPersistentListElement* p = pEvent->GetActions(false)->GetHead();
    // The loop goes by the noted ids, not by the list, so a list that is too short fails at the
    // null check and one that is too long fails at the check after the loop.
    for (size_t i = 0; i < ids.size(); ++i, p = p->GetNextElement()) {
        SCOPED_TRACE(i);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetObjectId(), ids[i]);
        kinds[i / 2].check(dynamic_cast<CAction*>(p));
    }
    EXPECT_EQ(p, nullptr);
}

} // namespace
