// Sound, CD and media actions: their settings in both stored forms, the older wave and seek
// records, and the commands the CD action sends.

#include "PresentationFixture.h"

#include <Px8ImpExp/ActionList.h>
#include <Px8ImpExp/CDAudioAction.h>
#include <Px8ImpExp/EventList.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/MediaSeekAction.h>
#include <Px8ImpExp/Px8Event.h>
#include <Px8ImpExp/Reference.h>
#include <Px8ImpExp/SoundVolAction.h>
#include <Px8ImpExp/WaveAction.h>

#include <atlbase.h>
#include <mciapi.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The fixture creates the box's event under this id, and the object store test looks the event up
// by it after reopening the file.
constexpr GUID kMediaClickId = {
    0x7E57E000, 0x0003, 0x4000, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x03}};

// The hook is a plain function pointer with no context argument, so the commands have to be
// collected at namespace scope. Tests compare the whole list and therefore clear it before each
// run.
std::vector<std::string> g_mediaCommands;

// Copies the text, so the list does not depend on the sender's buffer once the call returns.
void MediaActionRecordCommand(const char* pszCommand)
{
    g_mediaCommands.emplace_back(pszCommand);
}

class MediaActionTest : public px8test::PresentationTest
{
protected:
    // Builds one page with one box and one event; the actions that Add makes go into that event's
    // list. The command list is emptied before the hook goes in, so each test starts with none
    // recorded.
    MediaActionTest()
    {
        InitializeFactory(m_factory);
        MakeDocument();
        m_pDocument->NewDocument(m_folder.Path("media.px8").c_str(), "Page");
        m_pPage = Pages().LoadPage(Id("Page"));
        m_pBox = m_pPage->CreateObject("TestBox", "Box", nullptr);
        m_pEvent = m_pBox->CreateEventA(kMediaClickId);
        g_mediaCommands.clear();
        platform::media::SetMciCommandHook(&MediaActionRecordCommand);
    }
    // Takes the hook out first, so nothing done while the page is released reaches the recorder.
    ~MediaActionTest() override
    {
        platform::media::SetMciCommandHook(nullptr);
        if (m_pPage)
            Pages().ReleasePage(m_pPage);
    }
    // Makes the action by its type name and casts it. A wrong type is reported with EXPECT because
    // ASSERT cannot be used in a function that returns a value; the caller then gets null.
    template <class T> T* Add(const char* pszType)
    {
        auto* p = dynamic_cast<T*>(m_pEvent->CreateAction(pszType));
        EXPECT_NE(p, nullptr) << pszType;
        return p;
    }
    CActionList* Actions() { return m_pEvent->GetActions(false); }
    // The stream's buffer has one byte in front of the data and GetSize counts it, so a size of 23
    // gives a record of 22 bytes. bPlug picks the kind's own record instead of the full one.
    static std::vector<BYTE> Record(CJPersist* pObject, bool bPlug = false)
    {
        CJOutStream stream;
        EXPECT_TRUE(bPlug ? stream.SaveObjectPlug(pObject) : stream.SaveObject(pObject));
        return std::vector<BYTE>(stream.GetBuffer() + 1, stream.GetBuffer() + stream.GetSize());
    }
    // Puts back the leading byte that Record leaves out. The block is taken by value because of
    // that insert, and it has to outlive the stream that reads from it.
    static int Load(CJPersist* pObject, std::vector<BYTE> block, bool bPlug = false)
    {
        block.insert(block.begin(), 0);
        CJInStream in(block.data(), static_cast<DWORD>(block.size()), false);
        return bPlug ? in.LoadObjectPlug(pObject) : in.LoadObject(pObject);
    }
    /// A kind record of the version around what the writer puts in.
    template <class F> static std::vector<BYTE> PlugRecord(WORD version, F write)
    {
        CJOutStream stream;
        CJOutStreamWrapper out(&stream);
        write(out);
        // A header of 22 bytes: the data length at 0 to 3, the version at 20 and 21. The 16 bytes
        // between stay zero.
        std::vector<BYTE> record(22);
        // The length covers the data alone, neither the stream's leading byte nor the header.
        const DWORD length = stream.GetSize() - 1;
        std::memcpy(record.data(), &length, 4);
        std::memcpy(record.data() + 20, &version, 2);
        record.insert(record.end(), stream.GetBuffer() + 1, stream.GetBuffer() + stream.GetSize());
        return record;
    }
    /// One of each kind, none at its defaults.
    void AddEveryKind()
    {
        auto* pWave = Add<CWaveAction>("WaveAction");
        pWave->m_path = CFileWrapper("ding.wav");
        pWave->m_bRepeat = true;
        pWave->m_bCancelWave = true;
        pWave->m_bUseDirectMusic = true;
        pWave->m_bufferSeconds = 9;
        pWave->m_bUseStreaming = true;
        auto* pVolume = Add<CSoundVolAction>("SoundVolAction");
        pVolume->m_sound = "Background";
        pVolume->m_volume = -500;
        pVolume->m_balance = 20;
        pVolume->m_delay = 300;
        auto* pCD = Add<CCDAudioAction>("CDAudioAction");
        pCD->m_bLeftChannel = false;
        pCD->m_from = "2:00:00";
        pCD->m_to = "3:10:00:05";
        auto* pSeek = Add<CMediaSeekAction>("MediaSeekAction");
        pSeek->GetObjReference()->SetName("Movie");
        pSeek->m_position = 1234;
        pSeek->m_bFrame = true;
        pSeek->m_bSeekKeyFrame = true;
    }

    CPage* m_pPage = nullptr;
    // The box and the event belong to the first document. Once a test closes it, they must be
    // looked up again in the new one.
    CLayoutObject* m_pBox = nullptr;
    CPx8Event* m_pEvent = nullptr;
};

// Takes the same four actions through both stored forms and compares their records byte for byte,
// which covers the recorded settings without naming each one. The checks on single members cover
// what a record cannot show.
TEST_F(MediaActionTest, EveryKindComesBackFromItsRecordAndFromTheObjectStore)
{
    AddEveryKind();
    std::vector<std::vector<BYTE>> before;
    for (CPersistentListElement* p = Actions()->GetHead(); p; p = p->GetNextElement())
        before.push_back(Record(dynamic_cast<CAction*>(p)));

    // Records: made again by the kind's id, and written the same again.
    CActionList* pCopy = m_pDocument->GetPOM()->CreateTypedObject<CActionList>("ActionList");
    pCopy->SetOwner(m_pEvent);
    m_pEvent->RemoveChild(pCopy);
    ASSERT_GT(Load(pCopy, Record(Actions())), 0);
    size_t i = 0;
    for (CPersistentListElement* p = pCopy->GetHead(); p; p = p->GetNextElement(), ++i) {
        // Stops before indexing past the end if the copy has too many actions; the count check
        // after the loop catches too few.
        ASSERT_LT(i, before.size());
        EXPECT_EQ(Record(dynamic_cast<CAction*>(p)), before[i]) << "action " << i;
    }
    EXPECT_EQ(i, before.size());
    auto* pWave = dynamic_cast<CWaveAction*>(pCopy->GetHead());
    ASSERT_NE(pWave, nullptr);
    EXPECT_STREQ(pWave->m_path.c_str(), "ding.wav");
    EXPECT_EQ(pWave->m_bufferSeconds, 9);
    EXPECT_FALSE(pWave->m_bUseStreaming); // not part of the record
    auto* pSeek = dynamic_cast<CMediaSeekAction*>(pCopy->GetTail());
    ASSERT_NE(pSeek, nullptr);
    EXPECT_STREQ(pSeek->GetObjReference()->GetName(), "Movie");
    EXPECT_EQ(pSeek->m_position, 1234u);
    // The copy was made in the document's own object manager, so it is removed before the document
    // is saved.
    pCopy->Delete();

    // The object store keeps streaming as well.
    const GUID pageId = Id("Page");
    Pages().ReleasePage(m_pPage);
    ASSERT_EQ(m_pDocument->Save(), 1);
    // The file is opened in a new document, so the values below come from what was saved and not
    // from objects still in memory.
    Close();
    MakeDocument();
    ASSERT_EQ(m_pDocument->Open(m_folder.Path("media.px8").c_str(), 0), 1);
    m_pPage = Pages().LoadPage(pageId);
    auto* pBox = dynamic_cast<CLayoutObject*>(m_pPage->GetObjectByName("Box"));
    ASSERT_NE(pBox, nullptr);
    CActionList* pList = pBox->PeekEventList()->GetEvent(kMediaClickId)->GetActions(false);
    ASSERT_NE(pList, nullptr);
    i = 0;
    for (CPersistentListElement* p = pList->GetHead(); p; p = p->GetNextElement(), ++i) {
        ASSERT_LT(i, before.size());
        EXPECT_EQ(Record(dynamic_cast<CAction*>(p)), before[i]) << "action " << i;
    }
    EXPECT_EQ(i, before.size());
    pWave = dynamic_cast<CWaveAction*>(pList->GetHead());
    ASSERT_NE(pWave, nullptr);
    // The record comparison above cannot show this flag, since records leave it out; only the
    // object store brings it back as true.
    EXPECT_TRUE(pWave->m_bUseStreaming);
    auto* pVolume = dynamic_cast<CSoundVolAction*>(pWave->GetNextElement());
    ASSERT_NE(pVolume, nullptr);
    EXPECT_EQ(pVolume->m_volume, -500);
    EXPECT_EQ(pVolume->m_delay, 300u);
    auto* pCD = dynamic_cast<CCDAudioAction*>(pVolume->GetNextElement());
    ASSERT_NE(pCD, nullptr);
    EXPECT_FALSE(pCD->m_bLeftChannel);
    EXPECT_STREQ(pCD->m_to.c_str(), "3:10:00:05");
}

TEST_F(MediaActionTest, OlderWaveRecordsReadWhatTheyHold)
{
    struct Case
    {
        WORD version;
        // From version 3 the bytes are repeat, cancel-wave and cancel-MIDI; version 4 adds
        // DirectMusic and version 5 the buffer seconds, low byte first, so 12, 0 reads as 12.
        // Version 2 also has a fourth byte, 0x7F, yet DirectMusic stays false there.
        std::vector<int> bytes; // after the path
        bool bCancelMidi;
        bool bDirectMusic;
        short bufferSeconds;
    };
    // Repeat and cancel-wave on throughout; cancel-MIDI follows cancel-wave before version 3.
    const Case cases[] = {
        {1, {0x7F, 1, 1}, true, false, 4},         {2, {0x7F, 1, 1, 0x7F}, true, false, 4},
        {3, {1, 1, 0}, false, false, 4},           {4, {1, 1, 0, 1}, false, true, 4},
        {5, {1, 1, 0, 1, 12, 0}, false, true, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // A new action for each case, so a value left by an earlier version cannot make a later
        // one pass.
        auto* pWave = Add<CWaveAction>("WaveAction");
        const std::vector<BYTE> record = PlugRecord(c.version, [&](CJOutStreamWrapper& out) {
            out << "old.wav";
            // The cast picks the one-byte overload; a plain int would be written at another width
            // and shift what follows.
            for (int b : c.bytes)
                out << static_cast<unsigned char>(b);
        });
        ASSERT_EQ(Load(pWave, record, true), 1);
        EXPECT_STREQ(pWave->m_path.c_str(), "old.wav");
        EXPECT_TRUE(pWave->m_bRepeat);
        EXPECT_TRUE(pWave->m_bCancelWave);
        EXPECT_EQ(pWave->m_bCancelMidi, c.bCancelMidi);
        EXPECT_EQ(pWave->m_bUseDirectMusic, c.bDirectMusic);
        EXPECT_EQ(pWave->m_bufferSeconds, c.bufferSeconds);
    }
}

TEST_F(MediaActionTest, TheFirstSeekRecordHasNoClosingWord)
{
    auto* pSeek = Add<CMediaSeekAction>("MediaSeekAction");
    pSeek->GetObjReference()->SetName("Movie");
    pSeek->m_position = 77;
    pSeek->m_bSeekKeyFrame = true;
    const std::vector<BYTE> current = Record(pSeek, true);
    // The OR is zero only if both bytes are, so this pins the closing word before it is cut off.
    ASSERT_EQ(current[current.size() - 2] | current[current.size() - 1], 0);

    // The same record without the closing word, as version 1.
    std::vector<BYTE> first(current.begin(), current.end() - 2);
    // The length leaves out the 22 header bytes, so dropping the word means writing a length
    // smaller by two.
    const DWORD length = static_cast<DWORD>(first.size() - 22);
    std::memcpy(first.data(), &length, 4);
    // The low byte of the version; the high byte at 21 is already zero.
    first[20] = 1;
    for (const auto& [version, record] : {std::pair<int, std::vector<BYTE>>{2, current},
                                          std::pair<int, std::vector<BYTE>>{1, first}}) {
        SCOPED_TRACE(version);
        auto* pCopy = Add<CMediaSeekAction>("MediaSeekAction");
        ASSERT_EQ(Load(pCopy, record, true), 1);
        EXPECT_STREQ(pCopy->GetObjReference()->GetName(), "Movie");
        EXPECT_EQ(pCopy->m_position, 77u);
        EXPECT_FALSE(pCopy->m_bFrame);
        EXPECT_TRUE(pCopy->m_bSeekKeyFrame);
    }
    // Version 2 without its closing word is short.
    std::vector<BYTE> cut = first;
    // The length still matches the data here, so the missing word is the only thing wrong. The
    // check asks only for a result other than 1.
    cut[20] = 2;
    EXPECT_NE(Load(Add<CMediaSeekAction>("MediaSeekAction"), cut, true), 1);
}

TEST_F(MediaActionTest, TheCDActionSendsItsCommandsAndRefusesTimesNoCDHas)
{
    auto* pCD = Add<CCDAudioAction>("CDAudioAction");
    CAction* pAction = pCD;
    // Started with untouched settings: both channels on, from the start of track 1 to the start of
    // track 2.
    EXPECT_EQ(pAction->Start(nullptr), 1);
    // The order counts: the device is opened first, and the time format is set before play because
    // MCI reads the two positions in the format then in force.
    const std::vector<std::string> play = {
        "open cdaudio",
        "set cdaudio audio left on",
        "set cdaudio audio right on",
        "set cdaudio time format tmsf",
        "play cdaudio from 1:00:00 to 2:00:00",
        "close cdaudio",
    };
    EXPECT_EQ(g_mediaCommands, play);

    struct Case
    {
        bool bStart;
        bool bLeft;
        std::string from;
        std::string to;
        // A result of 0 goes with an empty command list: the times are checked before the device
        // is opened, so a refusal sends nothing.
        int result;
        std::vector<std::string> commands;
    };
    // The limit shows in the lengths: 99:59:59:74 has 11 characters and passes, 1:00:00:0000 has
    // 12 and is refused. A bare track such as 3 is accepted, and the last case shows that the end
    // time is checked too.
    const Case cases[] = {
        {false, true, "1:00:00", "2:00:00", 1, {"stop cdaudio"}},
        {true,
         false,
         "99:59:59:74",
         "3",
         1,
         {"open cdaudio", "set cdaudio audio left off", "set cdaudio audio right on",
          "set cdaudio time format tmsf", "play cdaudio from 99:59:59:74 to 3", "close cdaudio"}},
        {true, true, "1:00:00:0000", "2:00:00", 0, {}}, // one past the longest
        {true, true, "1:00:00", std::string(300, '9'), 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        g_mediaCommands.clear();
        // One action serves all cases, so each sets these four members anew. The right channel is
        // left alone and stays on.
        pCD->m_bStart = c.bStart;
        pCD->m_bLeftChannel = c.bLeft;
        pCD->m_from = c.from.c_str();
        pCD->m_to = c.to.c_str();
        EXPECT_EQ(pAction->Start(nullptr), c.result);
        EXPECT_EQ(g_mediaCommands, c.commands);
    }
    g_mediaCommands.clear();
    // The action still holds the refused end time of the last case, yet both calls succeed, as
    // neither sends a position. Pause sends the same command as Stop.
    EXPECT_EQ(pAction->Stop(nullptr), 1);
    EXPECT_EQ(pAction->Pause(nullptr), 1);
    EXPECT_EQ(g_mediaCommands, (std::vector<std::string>{"stop cdaudio", "stop cdaudio"}));
}

TEST_F(MediaActionTest, TheWaveActionsScriptingProperties)
{
    auto* pWave = Add<CWaveAction>("WaveAction");
    // Starts at -1 so that a getter that writes nothing is noticed.
    short repeat = -1;
    // Any non-zero value counts as true: 2 goes in and 1 comes back.
    ASSERT_EQ(pWave->put_Repeat(2), S_OK);
    ASSERT_EQ(pWave->get_Repeat(&repeat), S_OK);
    EXPECT_EQ(repeat, 1);
    ASSERT_EQ(pWave->put_Repeat(0), S_OK);
    ASSERT_EQ(pWave->get_Repeat(&repeat), S_OK);
    EXPECT_EQ(repeat, 0);

    ASSERT_EQ(pWave->put_SoundPath(CComBSTR("sounds/bell.wav")), S_OK);
    CComBSTR path;
    ASSERT_EQ(pWave->get_SoundPath(&path), S_OK);
    EXPECT_EQ(path, CComBSTR("sounds/bell.wav"));
    // A null BSTR stands for an empty string in COM, so it clears the path and is no error, unlike
    // a null output pointer.
    ASSERT_EQ(pWave->put_SoundPath(nullptr), S_OK);
    EXPECT_STREQ(pWave->m_path.c_str(), "");
    EXPECT_EQ(pWave->get_SoundPath(nullptr), E_POINTER);
}

} // namespace
