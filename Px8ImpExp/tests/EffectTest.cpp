// Transition effects: the catalogue, their stored forms, copies and registration records.

#include "SurfaceFixture.h"
#include "TempFolder.h"

#include <Px8ImpExp/EffectBase.h>
#include <Px8ImpExp/ExplodeEffect.h>
#include <Px8ImpExp/FadeEffect.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/PictureEffect.h>
#include <Px8ImpExp/Px8Factory.h>
#include <Px8ImpExp/RandomEffect.h>
#include <Px8ImpExp/ScrollEffect.h>
#include <Px8ImpExp/SystemHelpers.h>
#include <Px8ImpExp/TileEffect.h>
#include <Px8ImpExp/WaveEffect.h>
#include <Vault/BinStorageManager.h>
#include <Vault/Owner.h>
#include <Vault/POM.h>
#include <Vault/Storage.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Exercises the transition effects through a factory and an object manager: effects are made by
// type name, driven through short runs, and their state is sent through property storage, byte
// records and clones. Most tests walk a table of cases and compare what an effect reports with the
// row. A drawing run goes Init, then frame calls, then DestroyEffect, and objects made here are
// ended by hand with Delete. The registration test works on registry records instead, under a
// temporary configuration folder, and the last test follows an effect that hands its frames to
// another one it picks.
struct EffectCatalogueEntry
{
    const char* type;
    DWORD category;
    // Compared as text, so it has to match the output of EffectTestGuidText exactly: braces,
    // upper-case hex digits and leading zeros.
    const char* classId;
    WORD version;
    // Whether EffectShowPage returns non-zero halfway through a page run. Not compared for the two
    // picture effects or RandomEffect.
    bool page;
    // The same for EffectShowObject in an object run. NormalEffect is left out of this comparison
    // as well, so its value here is not checked.
    bool show;
};

// The catalogue as the files written by other programs know it.
const EffectCatalogueEntry kEffectCatalogue[] = {
    {"NormalEffect", 0, "{6E17E740-0FB2-11D0-A799-444553540000}", 1, true, true},
    {"BlindEffect", 2, "{628C8C60-0D4F-11D0-A799-444553540000}", 1, true, true},
    {"InterlaceEffect", 2, "{404CDDE4-9D20-11D0-A088-080009AB3411}", 1, true, true},
    {"CurtainEffect", 2, "{404CDDE6-9D20-11D0-A088-080009AB3411}", 1, true, true},
    {"ZoomLinesEffect", 2, "{404CDDE3-9D20-11D0-A088-080009AB3411}", 1, true, true},
    {"CollapseEffect", 4, "{404CDDE2-9D20-11D0-A088-080009AB3411}", 1, false, false},
    {"ExpandEffect", 4, "{404CDDE1-9D20-11D0-A088-080009AB3411}", 1, true, true},
    {"ZoomEffect", 4, "{7EBCC7E0-0FDB-11D0-A799-444553540000}", 1, true, true},
    {"Zoom4TilesEffect", 4, "{404CDDE5-9D20-11D0-A088-080009AB3411}", 1, true, true},
    {"WarpLineEffect", 6, "{48D23202-C32B-11D1-A88D-080009AB66F1}", 1, true, true},
    {"StretchEffect", 6, "{786C9E83-EFF7-11D1-A88D-080009AB962E}", 1, true, false},
    {"RunnerEffect", 6, "{FDBAED42-E59C-11D1-A88D-080009AB962E}", 1, true, false},
    {"ScrollEffect", 3, "{32203EC0-16DA-11D0-A799-444553540000}", 1, true, true},
    {"StretchScrollEffect", 3, "{786C9E83-EFF7-11D1-A88D-080009AB962E}", 1, true, false},
    {"SpiralZoomEffect", 4, "{0CEBAFB0-A5F8-11D1-B76F-58BB04C10000}", 1, true, true},
    {"ZoomFlipEffect", 4, "{EAB9EF02-D46E-11D1-A88D-080009AB962E}", 1, true, false},
    {"PanInOutEffect", 6, "{1F58A888-380D-11D2-A399-080009AB3411}", 1, true, false},
    {"TwistEffect", 6, "{B5BCABE3-C671-11D1-B76F-58BB04C10000}", 1, true, false},
    {"FadeEffect", 5, "{48D23204-C32B-11D1-A88D-080009AB66F1}", 2, true, true},
    {"PixelizeEffect", 5, "{48303282-D2CA-11D1-AB61-ED350E4C9E91}", 1, true, false},
    {"PictureEffect", 0, "{48866263-BB1C-11D1-B76F-58BB04C10000}", 1, true, true},
    {"SoftPictureEffect", 0, "{36F13AE7-74C3-11D3-A9DF-00C0268E5C48}", 1, true, true},
    {"ShapeZoomEffect", 4, "{404CDDE0-9D20-11D0-A088-080009AB3411}", 1, true, true},
    {"TileEffect", 2, "{C1AB1E60-0D7B-11D0-A799-444553540000}", 1, true, true},
    {"RotateEffect", 6, "{8CC97883-593C-11D3-8551-00C0268E607F}", 1, true, true},
    {"FlytOutEffect", 6, "{716024A4-5AD0-11D3-A9DE-00C0268E5C48}", 1, true, true},
    {"ExplodeEffect", 6, "{716024A6-5AD0-11D3-A9DE-00C0268E5C48}", 1, true, true},
    {"WaveEffect", 5, "{B5BCABE5-C671-11D1-B76F-58BB04C10000}", 2, true, false},
    {"RollEffect", 6, "{9AB8A502-C96F-11D1-A88D-080009AB962E}", 1, true, true},
    {"PageFlipEffect", 6, "{8303B7A2-DA9B-11D1-A88D-080009AB962E}", 1, true, false},
    {"RandomEffect", 6, "{1FEFAEE2-807B-11D2-A9DE-080009AB3411}", 1, false, false},
};

// Prints the id in registry form with zero padding, so a Data2 of 0x0FB2 gives "0FB2" rather than
// "FB2". The first field is cast because %X expects an unsigned int.
std::string EffectTestGuidText(const GUID& id)
{
    // The text takes 38 characters, 32 digits plus four dashes and two braces, and the terminator
    // makes 39.
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(id.Data1), id.Data2, id.Data3, id.Data4[0], id.Data4[1],
                  id.Data4[2], id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
    return text;
}

// GoogleTest builds a new fixture object per test, so the factory and the manager are not shared
// between tests.
class EffectTest : public SurfaceFixture
{
protected:
    EffectTest() { InitializeFactory(m_factory); }
    // Hands back a raw pointer typed as the base class. Tests that need a concrete effect cast it
    // down with dynamic_cast, and the caller ends the object with Delete.
    CEffectBase* Create(const char* pszType)
    {
        return m_pom.CreateTypedObject<CEffectBase>(pszType, ID_NULL_OBJECT);
    }

    // Declared before m_pom, whose initializer takes its address: members are built in declaration
    // order and destroyed in reverse, so the factory outlives the manager that points to it.
    CPx8Factory m_factory;
    CPOM m_pom{&m_factory};
};

// Checks a row's identity first, then opens two runs on the same object, one for pages and one for
// objects, because the frame calls that answer differ between the two modes.
TEST_F(EffectTest, EveryEffectOfTheCatalogueIsMadeByItsTypeName)
{
    // A guard on the table itself: adding or dropping a row must be matched here, so an effect
    // cannot vanish from the loop unnoticed.
    ASSERT_EQ(std::size(kEffectCatalogue), 31u);
    Held<CAdvSurface> target(Make(8, 8, RGB(0, 0, 0)));
    Held<CAdvSurface> source(Make(8, 8, RGB(255, 255, 255)));
    Held<CAdvSurface> from(Make(8, 8, RGB(0, 0, 255)));
    for (const auto& entry : kEffectCatalogue) {
        SCOPED_TRACE(entry.type);
        CEffectBase* pEffect = Create(entry.type);
        ASSERT_NE(pEffect, nullptr);
        EXPECT_EQ(EffectTestGuidText(pEffect->GetClassID()), entry.classId);
        EXPECT_EQ(pEffect->GetVersion(), entry.version);
        // Starts at a value that no row uses, so a GetEffectType that left it unwritten would fail
        // the comparison, even for the rows of category 0.
        DWORD category = 99;
        DWORD subType = 0;
        pEffect->GetEffectType(category, subType);
        EXPECT_EQ(category, entry.category);
        EXPECT_EQ(pEffect->CanClip(), 0);
        // Which frame kinds answer, each in a run of its own: the base ones answer 0. A
        // picture effect without its picture file refuses the run.
        const bool bPicture = std::string(entry.type).find("PictureEffect") != std::string::npos;
        // RandomEffect passes its frames on to the effect it picked at Init, so the answer is not
        // its own and the flags in its row are not compared.
        const bool bRandom = std::string(entry.type) == "RandomEffect";
        RECT changed{};
        POINT at{0, 0};
        // The last argument selects the run: 1 for pages, 0 for objects. The search for
        // "PictureEffect" also matches SoftPictureEffect, so both are expected to return 0 here.
        ASSERT_EQ(pEffect->Init(*target.p, *source.p, 1), bPicture ? 0 : 1);
        if (!bPicture && !bRandom)
            EXPECT_EQ(pEffect->EffectShowPage(*target.p, *from.p, 0.5, &changed) != 0, entry.page);
        // Ends the page run before the object run begins. It is also called after a refused Init,
        // so effects have to accept it with no run open.
        pEffect->DestroyEffect();
        ASSERT_EQ(pEffect->Init(*target.p, *source.p, 0), bPicture ? 0 : 1);
        if (!bPicture && !bRandom && std::string(entry.type) != "NormalEffect")
            EXPECT_EQ(pEffect->EffectShowObject(*target.p, &at, 0.5, &changed) != 0, entry.show);
        pEffect->DestroyEffect();
        pEffect->Delete();
    }
    // The shared id reads back as the stretch, registered first.
    GUID shared{};
    // StretchEffect and StretchScrollEffect have this same class id in the table. Creating by type
    // name tells them apart, but a lookup from the id gives a single answer, so the order of
    // registration matters.
    CLSIDFromString(u"{786C9E83-EFF7-11D1-A88D-080009AB962E}", &shared);
    EXPECT_STREQ(m_factory.GetTypeFromClsid(shared).GetString(), "StretchEffect");
}

// Values 2 to 8 have names of their own, while 0, 1 and the out-of-range 9 fall back to the normal
// one. The same names serve as registry groups in the registration test, so changing one moves
// where records are stored.
TEST_F(EffectTest, CategoryNames)
{
    const std::pair<DWORD, const char*> cases[] = {
        {0, "Effect Normal"}, {1, "Effect Normal"}, {2, "Effect Reveal"},  {3, "Effect Scroll"},
        {4, "Effect Zoom"},   {5, "Effect Fade"},   {6, "Effect Special"}, {7, "Effect SoftReveal"},
        {8, "Effect WEB"},    {9, "Effect Normal"}};
    for (auto [category, name] : cases)
        EXPECT_STREQ(CEffectBase::GetCatName(category).GetString(), name) << category;
}

// SubRects cuts outer minus inner into at most four pieces in the order top, left, right, bottom.
// For inner {2,3,7,8} the top and bottom bands take the full width and the side pieces span rows 3
// to 8 between them, so nothing overlaps: 30 + 10 + 15 + 20 = 75, which is 100 less the 25
// covered.
TEST_F(EffectTest, SubRectsPackTheUncoveredBands)
{
    struct
    {
        RECT outer, inner;
        // The non-empty pieces, packed to the front. With inner {-5,5,5,20} the left piece is
        // empty, so the right one, {5,5,10,10}, moves up into the second slot.
        std::vector<RECT> parts;
    } cases[] = {
        {{0, 0, 10, 10}, {0, 0, 10, 10}, {}},
        {{0, 0, 10, 10}, {20, 20, 30, 30}, {{0, 0, 10, 10}}},
        {{0, 0, 10, 10},
         {2, 3, 7, 8},
         {{0, 0, 10, 3}, {0, 3, 2, 8}, {7, 3, 10, 8}, {0, 8, 10, 10}}},
        {{0, 0, 10, 10}, {-5, 5, 5, 20}, {{0, 0, 10, 5}, {5, 5, 10, 10}}},
        {{0, 0, 0, 0}, {0, 0, 5, 5}, {}},
    };
    for (const auto& c : cases) {
        // Left uninitialised on purpose of the check below: slots past the last piece are compared
        // with a zero rectangle, so SubRects has to write all four even when it finds none.
        RECT parts[4];
        CEffectBase::SubRects(c.outer, c.inner, parts);
        for (size_t i = 0; i < 4; ++i) {
            RECT expected = i < c.parts.size() ? c.parts[i] : RECT{};
            EXPECT_TRUE(EqualRect(&parts[i], &expected))
                << i << ": " << parts[i].left << "," << parts[i].top << "," << parts[i].right << ","
                << parts[i].bottom;
        }
    }
}

// One expected value is checked in three places: what the effect reports after the set, what
// storage holds, and what the clone reports. A sub-type that is normalised on input must therefore
// stay normalised everywhere.
TEST_F(EffectTest, SubTypesStoreAndCloneWithAFreshId)
{
    struct
    {
        const char* type;
        DWORD subType;
        // The sub-type after the effect has interpreted it. A curtain given 7 reports 1, and a
        // wave given (50 << 16) + 2 keeps both halves, the kind 2 in the low word and the period
        // 50 in the high word.
        DWORD expected;
    } cases[] = {
        {"BlindEffect", 0xFFFC, 0xFFFFFFFC}, // -4 bands, sign-extended back
        {"CurtainEffect", 7, 1},
        {"ZoomEffect", 16 + 10, 26},
        {"ScrollEffect", 5, 5},
        {"ScrollEffect", 13, 13},
        {"FadeEffect", 0x1000000 | 0xFF, 0x10000FF},
        {"TileEffect", (4u << 16) + 10, (4u << 16) + 10},
        {"RotateEffect", 0x10000 + 90, 0x10000 + 90},
        {"WaveEffect", (50u << 16) + 2, (50u << 16) + 2},
        {"WaveEffect", (50u << 16), 0}, // a ripple of kind 0 does not tell its period
        {"ExplodeEffect", 0x20000 + 12, 0x20000 + 12},
        {"InterlaceEffect", 9, 1},
        {"NormalEffect", 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.subType));
        CEffectBase* pEffect = Create(c.type);
        ASSERT_NE(pEffect, nullptr);
        // Returns 1 even where the value is changed, as with 7 for the curtain, so a caller has to
        // read the sub-type back to learn what was accepted.
        EXPECT_EQ(pEffect->SetEffectType(0, c.subType), 1);
        DWORD category = 0;
        DWORD subType = 0;
        pEffect->GetEffectType(category, subType);
        EXPECT_EQ(subType, c.expected);

        CBinStorageManager manager(&m_pom);
        CStorage* pStorage = manager.CreateStorage(pEffect);
        ASSERT_TRUE(pEffect->Save(pStorage, false));
        // Storage holds a signed LONG. The blind's 0xFFFFFFFC comes back as -4, hence the cast to
        // DWORD before comparing.
        LONG stored = 0;
        ASSERT_TRUE(pStorage->Load("SubType", stored));
        EXPECT_EQ(static_cast<DWORD>(stored), c.expected);
        LONG cat = -1;
        ASSERT_TRUE(pStorage->Load("Cat", cat));
        EXPECT_EQ(static_cast<DWORD>(cat), category);

        // The clone is a separate object of the same class with its own object id, so it needs its
        // own Delete.
        CEffectBase* pCopy = pEffect->Clone();
        ASSERT_NE(pCopy, nullptr);
        EXPECT_NE(pCopy, pEffect);
        EXPECT_FALSE(IsEqualGUID(pCopy->GetObjectId(), pEffect->GetObjectId()));
        EXPECT_TRUE(IsEqualGUID(pCopy->GetClassID(), pEffect->GetClassID()));
        DWORD copyCategory = 0;
        DWORD copySubType = 0;
        pCopy->GetEffectType(copyCategory, copySubType);
        EXPECT_EQ(copyCategory, category);
        EXPECT_EQ(copySubType, c.expected);
        pCopy->Delete();
        pEffect->Delete();
    }
}

// Sub-type 5 gives direction 0x82 without bounce, and 13, which is 8 higher, gives the same
// direction with bounce. The direction code is thus not the sub-type itself.
TEST_F(EffectTest, ScrollSubTypesDecodeDirectionAndBounce)
{
    auto* pScroll = dynamic_cast<CScrollEffect*>(Create("ScrollEffect"));
    ASSERT_NE(pScroll, nullptr);
    EXPECT_EQ(pScroll->GetDirection(), 8); // constructed moving down, plain
    pScroll->SetEffectType(3, 5);
    EXPECT_EQ(pScroll->GetDirection(), 0x82);
    EXPECT_FALSE(pScroll->Bounce());
    pScroll->SetEffectType(3, 13);
    EXPECT_EQ(pScroll->GetDirection(), 0x82);
    EXPECT_TRUE(pScroll->Bounce());
    pScroll->Delete();
}

// Covers three ways the path travels: property storage, where it replaces the two type properties
// that other effects write, a clone, and the byte record written by SaveM7.
TEST_F(EffectTest, PictureEffectsStoreTheirPathInsteadOfTheType)
{
    auto* pPicture = dynamic_cast<CPictureEffect*>(Create("PictureEffect"));
    ASSERT_NE(pPicture, nullptr);
    pPicture->SetPath("masks/wipe.bmp");
    CBinStorageManager manager(&m_pom);
    CStorage* pStorage = manager.CreateStorage(pPicture);
    ASSERT_TRUE(pPicture->Save(pStorage, false));
    EXPECT_FALSE(pStorage->HasProperty("Cat"));
    EXPECT_FALSE(pStorage->HasProperty("SubType"));
    auto* pCopy = dynamic_cast<CPictureEffect*>(pPicture->Clone());
    ASSERT_NE(pCopy, nullptr);
    EXPECT_STREQ(pCopy->GetPath().GetString(), "masks/wipe.bmp");

    CJOutStream out;
    ASSERT_EQ(pPicture->SaveM7(&out), 1);
    auto* pRead = dynamic_cast<CPictureEffect*>(Create("PictureEffect"));
    CJInStream in(const_cast<BYTE*>(out.GetBuffer()), out.GetSize(), false);
    // LoadM7 is told the record's version by its caller, as the version is not taken from the
    // stream; 1 is the version the catalogue gives this effect.
    ASSERT_EQ(pRead->LoadM7(&in, 1), 1);
    EXPECT_STREQ(pRead->GetPath().GetString(), "masks/wipe.bmp");
    // Without a document to start a run in, the mask cannot be loaded.
    Held<CAdvSurface> page(Make(4, 4, 0));
    EXPECT_EQ(pRead->Init(*page.p, *page.p, 1), 0);
    pRead->Delete();
    pCopy->Delete();
    pPicture->Delete();
}

// Pins the exact length of the records as well as their content, since a changed payload size
// would break reading of records already written.
TEST_F(EffectTest, RecordPayloadsRoundTripAndShortReadsFail)
{
    struct
    {
        const char* type;
        DWORD subType;
        // Payload length without the leading form byte. A scroll has 4, so its whole record is 5
        // bytes long.
        size_t bytes;
    } cases[] = {
        {"NormalEffect", 0, 2},
        {"BlindEffect", 0xFFF6, 2},
        {"CurtainEffect", 1, 1},
        {"ZoomLinesEffect", 3, 4},
        {"CollapseEffect", 2, 4},
        {"ExpandEffect", 1, 4},
        {"ZoomEffect", 6, 3},
        {"Zoom4TilesEffect", 1, 1},
        {"WarpLineEffect", 1, 1},
        {"StretchEffect", 1, 1},
        {"ScrollEffect", 14, 4},
        {"ZoomFlipEffect", 1, 1},
        {"FadeEffect", 0x2000080, 4},
        {"ShapeZoomEffect", 2, 4},
        {"TileEffect", (1u << 16) + 2, 4},
        {"RotateEffect", 45, 8},
        {"ExplodeEffect", 0x80005, 4},
        {"WaveEffect", (20u << 16) + 3, 4},
        {"RunnerEffect", 0, 0},
        {"RandomEffect", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        CEffectBase* pEffect = Create(c.type);
        pEffect->SetEffectType(0, c.subType);
        CJOutStream out;
        ASSERT_EQ(pEffect->SaveM7(&out), 1);
        ASSERT_EQ(out.GetSize(), c.bytes + 1); // after the form byte
        CEffectBase* pCopy = Create(c.type);
        CJInStream in(const_cast<BYTE*>(out.GetBuffer()), out.GetSize(), false);
        ASSERT_EQ(pCopy->LoadM7(&in, pEffect->GetVersion()), 1);
        DWORD a = 0, b = 0, ca = 0, cb = 0;
        pEffect->GetEffectType(ca, a);
        pCopy->GetEffectType(cb, b);
        // The two effects are compared with each other and not with the row, because SetEffectType
        // may normalise the value it is given.
        EXPECT_EQ(a, b);
        if (c.bytes > 0) {
            // The full record is c.bytes + 1 long, so a stream of c.bytes lacks just the last
            // payload byte. Effects without payload are skipped, as there is nothing to cut.
            CJInStream cut(const_cast<BYTE*>(out.GetBuffer()), static_cast<DWORD>(c.bytes), false);
            EXPECT_EQ(pCopy->LoadM7(&cut, pEffect->GetVersion()), E_FAIL);
        }
        pCopy->Delete();
        pEffect->Delete();
    }
    // Version-1 records of the fade and the wave carry no payload.
    auto* pFade = dynamic_cast<CFadeEffect*>(Create("FadeEffect"));
    // Set beforehand so the check after loading can show that a version-1 load leaves the current
    // style alone. The load succeeds even on a stream of zero bytes.
    pFade->SetEffectType(5, 0x1000000);
    CJInStream empty(nullptr, 0, false);
    EXPECT_EQ(pFade->LoadM7(&empty, 1), 1);
    DWORD category = 0, style = 0;
    pFade->GetEffectType(category, style);
    EXPECT_EQ(style, 0x1000000u);
    pFade->Delete();
    // A stored tile size other than 2, 5 or 10 reads as 5.
    BYTE tile[] = {0, 7, 0, 4, 0};
    auto* pTile = dynamic_cast<CTileEffect*>(Create("TileEffect"));
    CJInStream tileIn(tile, sizeof tile, false);
    ASSERT_EQ(pTile->LoadM7(&tileIn, 1), 1);
    DWORD sub = 0;
    pTile->GetEffectType(category, sub);
    EXPECT_EQ(sub, (4u << 16) + 5);
    pTile->Delete();
    // A kind-0 wave keeps its period in the record, though not in its sub-type.
    auto* pWave = dynamic_cast<CWaveEffect*>(Create("WaveEffect"));
    // The form byte, then kind 0 and period 50 as little-endian words. Version 2 must be passed
    // below, since a version-1 wave record has no payload to read.
    BYTE wave[] = {0, 0, 0, 50, 0};
    CJInStream waveIn(wave, sizeof wave, false);
    ASSERT_EQ(pWave->LoadM7(&waveIn, 2), 1);
    EXPECT_EQ(pWave->GetPeriod(), 50);
    pWave->GetEffectType(category, sub);
    EXPECT_EQ(sub, 0u);
    pWave->Delete();
}

TEST_F(EffectTest, RegistrationRecordsGoToTheUsersRegistry)
{
    px8test::TempFolder config;
    // The variable is changed before the registry is reset, here and again at the end, so that
    // records written by this test stay apart from the user's own settings.
    setenv("XDG_CONFIG_HOME", config.Get().c_str(), 1);
    platform::ResetRegistryForTests();
    // Returns an empty vector if the key is absent, the query fails or the value is not binary, so
    // the size check that follows each use reports these cases too.
    auto read = [](const char* pszCategory, const char* pszName) {
        // Larger than the longest record expected, 348 bytes, and filled with a non-zero byte so
        // that a field left unwritten cannot pass for zero.
        std::vector<BYTE> value(400, 0xEE);
        // Holds the buffer capacity going in and the length of the value coming out, which the
        // resize below relies on.
        DWORD size = static_cast<DWORD>(value.size());
        DWORD type = 0;
        std::string path = std::string("Software/Tarnvale/Pravex 8.0 Exp/") + pszCategory;
        HKEY hKey = pravex::GetRegistryKey(HKEY_CURRENT_USER, path.c_str(), KEY_READ);
        if (!hKey)
            return std::vector<BYTE>{};
        LSTATUS status = RegQueryValueExA(hKey, pszName, nullptr, &type, value.data(), &size);
        RegCloseKey(hKey);
        if (status != ERROR_SUCCESS || type != REG_BINARY)
            return std::vector<BYTE>{};
        value.resize(size);
        return value;
    };

    CEffectBase::RegisterEffect(2, "Wipe", "Soft wipe", 0, 0, 0, 0, 0, 0);
    std::vector<BYTE> record = read("Effect Reveal", "Wipe");
    // The layout adds up to 92: a 4-byte size, two 32-byte text fields at 4 and 36, and six 4-byte
    // parameters from 68 on.
    ASSERT_EQ(record.size(), 92u);
    EXPECT_EQ(record[0], 92);
    EXPECT_STREQ(reinterpret_cast<const char*>(&record[4]), "Soft wipe");
    EXPECT_GT(std::strlen(reinterpret_cast<const char*>(&record[36])), 0u);
    EXPECT_EQ(std::strchr(reinterpret_cast<const char*>(&record[36]), '/'), nullptr);
    for (size_t i = 68; i < 92; ++i)
        EXPECT_EQ(record[i], 0) << i;

    // A second registration under the same name replaces the first; parameters in order.
    CEffectBase::RegisterEffect(2, "Wipe", "Hard wipe", 1, 2, 3, 4, 0x01020304, 0xABCD);
    record = read("Effect Reveal", "Wipe");
    ASSERT_EQ(record.size(), 92u);
    EXPECT_STREQ(reinterpret_cast<const char*>(&record[4]), "Hard wipe");
    // Parameters sit 4 bytes apart and little-endian. The fifth, 0x01020304, starts at 84 with its
    // low byte 4 and ends at 87 with 1; the sixth, 0xABCD, starts at 88 with 0xCD.
    EXPECT_EQ(record[68], 1);
    EXPECT_EQ(record[76], 3);
    EXPECT_EQ(record[84], 4);
    EXPECT_EQ(record[87], 1);
    EXPECT_EQ(record[88], 0xCD);
    EXPECT_EQ(record[89], 0xAB);

    // Categories outside 2 to 8 land under the normal group.
    CEffectBase::RegisterEffect(42, "Odd", "Odd", 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(read("Effect Normal", "Odd").size(), 92u);

    const std::string path = config.Path("effects/wipe.dll");
    CEffectBase::RegisterEffectEx(5, "Wipe", path.c_str(), 77);
    record = read("Effect Fade", "wipe");
    // The extended record is the 92-byte one followed by 256 bytes for the path. Its size, 348 or
    // 0x15C, no longer fits one byte, so the first two read 0x5C and 0x01.
    ASSERT_EQ(record.size(), 348u);
    EXPECT_EQ(record[0], 0x5C);
    EXPECT_EQ(record[1], 0x01);
    // The number passed in lands in the third parameter slot, 68 + 2 * 4 = 76, and the slots
    // checked around it stay zero.
    EXPECT_EQ(record[76], 77);
    EXPECT_EQ(record[68], 0);
    EXPECT_EQ(record[72], 0);
    EXPECT_EQ(record[80], 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(&record[92]), path.c_str());
    unsetenv("XDG_CONFIG_HOME");
    platform::ResetRegistryForTests();
}

// Checks the fixed choice table first, then that a run's pick comes from the table for its mode,
// and that the pick and the random effect's own owner stay independent.
TEST_F(EffectTest, RandomChoiceTableAndTheRunsItOwns)
{
    const char* const page[] = {"ZoomFlipEffect", "PanInOutEffect", "WaveEffect", "PageFlipEffect",
                                "FadeEffect"};
    const char* const object[] = {"ZoomEffect", "SpiralZoomEffect", "RollEffect", "ShapeZoomEffect",
                                  "FadeEffect"};
    for (int r = 0; r < 5; ++r) {
        EXPECT_STREQ(CRandomEffect::ChoiceFor(r, true), page[r]);
        EXPECT_STREQ(CRandomEffect::ChoiceFor(r, false), object[r]);
    }
    // The action that holds the random effect keeps it after a run.
    auto* pHolder = m_pom.CreateTypedObject<COwner>("PropertyTrackList", ID_NULL_OBJECT);
    ASSERT_NE(pHolder, nullptr);
    auto* pRandom = dynamic_cast<CRandomEffect*>(Create("RandomEffect"));
    ASSERT_NE(pRandom, nullptr);
    pRandom->SetOwner(pHolder);
    Held<CAdvSurface> target(Make(16, 16, RGB(0, 0, 0)));
    Held<CAdvSurface> source(Make(16, 16, RGB(255, 0, 0)));
    RECT changed{};
    POINT at{0, 0};
    EXPECT_EQ(pRandom->EffectShowPage(*target.p, *target.p, 0.5, &changed), 0); // before Init
    // Seeds the C generator with a fixed value. The checks ask whether a pick is in the table, not
    // which one it is, so they do not depend on the sequence.
    std::srand(7);
    for (int run = 0; run < 12; ++run) {
        const DWORD mode = run % 2;
        ASSERT_EQ(pRandom->Init(*target.p, *source.p, mode), 1);
        CEffectBase* pChosen = pRandom->GetChosen();
        ASSERT_NE(pChosen, nullptr);
        // The pick is identified by mapping its class id back to a type name. That works because
        // neither effect with the shared id appears in the choice table.
        const std::string type = m_factory.GetTypeFromClsid(pChosen->GetClassID()).GetString();
        bool bInTable = false;
        for (int r = 0; r < 5; ++r)
            bInTable |= type == CRandomEffect::ChoiceFor(r, mode == 1);
        EXPECT_TRUE(bInTable) << type;
        // The chosen effect is not a child of the random one.
        EXPECT_EQ(pChosen->GetOwner(), nullptr);
        if (mode == 1)
            EXPECT_EQ(pRandom->EffectShowPage(*target.p, *target.p, 1.0, &changed),
                      pChosen->EffectShowPage(*target.p, *target.p, 1.0, &changed));
        else
            EXPECT_EQ(pRandom->EffectHideObject(*target.p, &at, 0.0, &changed), 1);
        // Every second run ends without DestroyEffect: the next Init ends it.
        if (run % 3 == 0)
            pRandom->DestroyEffect();
    }
    // Closes run 11, which the loop leaves open. From here there is no chosen effect, and a frame
    // call returns 0 just as it did before the first Init.
    pRandom->DestroyEffect();
    EXPECT_EQ(pRandom->GetChosen(), nullptr);
    EXPECT_EQ(pRandom->GetOwner(), pHolder);
    EXPECT_EQ(pRandom->EffectShowObject(*target.p, &at, 0.5, &changed), 0);
    // Both start at values the effect should not report, so the checks below fail if either is
    // left unwritten.
    DWORD category = 0, subType = 9;
    pRandom->GetEffectType(category, subType);
    EXPECT_EQ(category, 6u);
    EXPECT_EQ(subType, 0u);
    // Cuts the link while both objects still exist, so neither is deleted while the random effect
    // refers to its holder.
    pRandom->ClearOwner();
    pRandom->Delete();
    pHolder->Delete();
}

} // namespace
