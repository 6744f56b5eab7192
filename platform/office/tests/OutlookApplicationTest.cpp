/*
 * Drives the Outlook object model through its COM interfaces over a directory of .ics files, and
 * checks the outcome both through those interfaces and by reading the files with TaskList. The
 * fixture makes a directory of its own, creates the application on it and gets the MAPI namespace;
 * from there the tests go to folders, items, tasks and user properties. TasksIn looks at a folder
 * through the application before it reads the file, because saved changes may still be held back
 * in memory. The picker is modal, so Pick leaves its answer in a global that a timer runs while
 * PickFolder is waiting. References to folders and items are given up before the application's
 * own, whose release must leave the files complete.
 */
#include "OutlookApplication.h"

#include "TaskList.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <platform/Text.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Outlook;
using platform::office::TaskData;
using platform::office::TaskList;

/// Releases what it holds, so a failed expectation leaks nothing into the next test.
template <class T> class OutlookRef
{
public:
    OutlookRef() = default;
    // Takes over a reference the caller already owns and adds none, so the caller must not release
    // `p` as well.
    explicit OutlookRef(T* p)
        : m_p(p)
    {}
    ~OutlookRef()
    {
        // Null is an ordinary state: a call that finds nothing leaves its out-parameter null.
        if (m_p)
            m_p->Release();
    }
    // A copy would release the same reference a second time, since nothing here calls AddRef.
    OutlookRef(const OutlookRef&) = delete;
    OutlookRef& operator=(const OutlookRef&) = delete;
    // Gives the address for an out-parameter. It does not release what is already held, so use it
    // on an empty reference; the loops below therefore declare a new one in each round.
    T** operator&() { return &m_p; }
    T* operator->() const { return m_p; }
    T* get() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

// Takes ownership of `text` and frees it, so a BSTR must not be used after it went through here.
// The length comes from SysStringLen, which is 0 for null, so a null BSTR reads as an empty
// string.
std::string Text(BSTR text)
{
    std::string result = platform::Utf8FromUtf16(
        std::u16string_view(reinterpret_cast<const char16_t*>(text), SysStringLen(text)));
    SysFreeString(text);
    return result;
}

// The caller owns the result: it frees it with SysFreeString, or puts it in a VARIANT and calls
// VariantClear.
BSTR Bstr(const char16_t* text)
{
    return SysAllocString(reinterpret_cast<const OLECHAR*>(text));
}

// Borrows the folder and leaves its reference count alone.
std::string NameOf(MAPIFolder* pFolder)
{
    BSTR name = nullptr;
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so compiles
    // in void functions only.
    EXPECT_EQ(pFolder->get_Name(&name), S_OK);
    return Text(name);
}

// Items are handed out as plain IDispatch, so the task interface has to be asked for first. The
// reference that gives is released here; the caller keeps its own on `pItem`.
std::string SubjectOf(IDispatch* pItem)
{
    OutlookRef<_TaskItem> pTask;
    EXPECT_EQ(pItem->QueryInterface(IID__TaskItem, reinterpret_cast<void**>(&pTask)), S_OK);
    BSTR subject = nullptr;
    pTask->get_Subject(&subject);
    return Text(subject);
}

// A timer callback is a plain function and cannot carry a capturing lambda, so Pick passes its
// script through this global. It holds one script at a time.
std::function<void(HWND)> g_outlookPickScript;

void CALLBACK OutlookRunPickScript(HWND, UINT, UINT_PTR id, DWORD)
{
    // A timer repeats until it is killed. Killing it before the script runs keeps a script that
    // handles messages itself from being started again.
    KillTimer(nullptr, id);
    // The picker is taken to be this thread's active window by the time the timer fires; no handle
    // to it is passed along.
    g_outlookPickScript(GetActiveWindow());
}

// Gives each test an empty store of its own. The fixture owns one reference to the application and
// one to the namespace.
class OutlookApplicationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run side by side apart, and remove_all clears
        // what an aborted run with the same id left behind.
        m_dir = fs::temp_directory_path() / ("nodara-outlook-" + std::to_string(getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        // The directory is still empty here. Tests write their list files later and expect to find
        // them as folders, so lists have to be looked up when folders are asked for, not at
        // creation.
        m_pApplication = platform::office::NewOutlookApplication(m_dir.string());
        BSTR mapi = Bstr(u"MAPI");
        EXPECT_EQ(m_pApplication->GetNamespace(mapi, &m_pNameSpace), S_OK);
        SysFreeString(mapi);
    }
    void TearDown() override
    {
        // Both checks are needed because one test releases the two pointers early and sets them to
        // null.
        if (m_pNameSpace)
            m_pNameSpace->Release();
        if (m_pApplication)
            m_pApplication->Release();
        // The directory goes last, since releasing the application may still write held back tasks
        // into it.
        fs::remove_all(m_dir);
    }

    /// The task folder of the list named so, through the top-level folder.
    MAPIFolder* TaskFolder(const std::string& name)
    {
        OutlookRef<_Folders> pTop;
        EXPECT_EQ(m_pNameSpace->get_Folders(&pTop), S_OK);
        OutlookRef<MAPIFolder> pPersonal;
        pTop->GetFirst(&pPersonal);
        OutlookRef<_Folders> pFolders;
        pPersonal->get_Folders(&pFolders);
        // A raw pointer, because the match is returned together with its reference, which the
        // caller then owns.
        MAPIFolder* pFolder = nullptr;
        // The walk ends when a call sets `pFolder` to null, not on an error code. A folder that
        // does not match is released before GetNext overwrites the pointer.
        for (pFolders->GetFirst(&pFolder); pFolder; pFolders->GetNext(&pFolder)) {
            if (NameOf(pFolder) == name)
                return pFolder;
            pFolder->Release();
        }
        return nullptr;
    }
    /// The list's tasks as another program reads its file, after a look at the folder through
    /// the application, which writes what the application held back.
    std::vector<TaskData> TasksIn(const std::string& name)
    {
        // get_Items is the look that makes the application write. If there is no such folder this
        // step is skipped and the file is read as it stands.
        if (OutlookRef<MAPIFolder> pFolder{TaskFolder(name)}) {
            OutlookRef<_Items> pItems;
            EXPECT_EQ(pFolder->get_Items(&pItems), S_OK);
        }
        // A separate TaskList shares no memory with the application, so it sees just what reached
        // the disk.
        TaskList list((m_dir / (name + ".ics")).string());
        std::string error;
        EXPECT_TRUE(list.Refresh(error)) << error;
        return list.GetTasks();
    }
    /// The folder the picker gives when `script` answers it.
    MAPIFolder* Pick(std::function<void(HWND)> script)
    {
        // The order matters: the script must be in place before the timer can fire, and the timer
        // must be set before PickFolder, which returns only when the dialog has closed. The
        // dialog's own message loop then delivers the timer.
        g_outlookPickScript = std::move(script);
        SetTimer(nullptr, 0, 10, OutlookRunPickScript);
        // Starts as null and is expected to stay so when the script cancels.
        MAPIFolder* pFolder = nullptr;
        EXPECT_EQ(m_pNameSpace->PickFolder(&pFolder), S_OK);
        return pFolder;
    }

    fs::path m_dir;
    _Application* m_pApplication = nullptr;
    _NameSpace* m_pNameSpace = nullptr;
};

TEST_F(OutlookApplicationTest, OneTopFolderHoldsATaskFolderPerListAndPathsLeadBackUp)
{
    // A calendar without a single VTODO is enough to make a list; the folder takes its name from
    // the file, here "Work".
    std::ofstream(m_dir / "Work.ics") << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//y//EN\r\n"
                                         "END:VCALENDAR\r\n";
    OutlookRef<_Folders> pTop;
    ASSERT_EQ(m_pNameSpace->get_Folders(&pTop), S_OK);
    OutlookRef<MAPIFolder> pPersonal;
    ASSERT_EQ(pTop->GetFirst(&pPersonal), S_OK);
    ASSERT_TRUE(pPersonal);
    OutlookRef<MAPIFolder> pNone;
    // The end of a walk is a success with a null pointer, which is what the loops in this fixture
    // rely on.
    EXPECT_EQ(pTop->GetNext(&pNone), S_OK);
    EXPECT_FALSE(pNone);

    // Starting from -1 shows an out-parameter that was never written, as olMailItem is itself 0.
    long type = -1;
    pPersonal->get_DefaultItemType(&type);
    EXPECT_EQ(type, olMailItem);
    OutlookRef<_Items> pNoTasks;
    ASSERT_EQ(pPersonal->get_Items(&pNoTasks), S_OK);
    long count = -1;
    pNoTasks->get_Count(&count);
    EXPECT_EQ(count, 0);
    // Its parent is no folder, which ends a folder's path.
    OutlookRef<IDispatch> pAbove;
    // A caller building a path climbs by get_Parent until the parent no longer answers as a
    // folder, so this parent must exist and yet refuse IID_MAPIFolder.
    ASSERT_EQ(pPersonal->get_Parent(&pAbove), S_OK);
    OutlookRef<MAPIFolder> pNotAFolder;
    EXPECT_EQ(pAbove->QueryInterface(IID_MAPIFolder, reinterpret_cast<void**>(&pNotAFolder)),
              E_NOINTERFACE);

    // The store makes "Tasks" only when it has no list at all.
    OutlookRef<MAPIFolder> pWork(TaskFolder("Work"));
    ASSERT_TRUE(pWork);
    EXPECT_EQ(TaskFolder("Tasks"), nullptr);
    pWork->get_DefaultItemType(&type);
    EXPECT_EQ(type, olTaskItem);
    OutlookRef<IDispatch> pParent;
    ASSERT_EQ(pWork->get_Parent(&pParent), S_OK);
    OutlookRef<MAPIFolder> pParentFolder;
    ASSERT_EQ(pParent->QueryInterface(IID_MAPIFolder, reinterpret_cast<void**>(&pParentFolder)),
              S_OK);
    // Compared by name, so the test does not demand the same COM object each time a folder is
    // reached.
    EXPECT_EQ(NameOf(pParentFolder.get()), NameOf(pPersonal.get()));

    // A task folder names the file its tasks are kept in; the top-level folder keeps none.
    BSTR path = nullptr;
    ASSERT_EQ(pWork->get_FilePath(&path), S_OK);
    // `equivalent` asks whether both paths lead to the same file, so a temporary directory reached
    // through a symbolic link still matches.
    EXPECT_TRUE(std::filesystem::equivalent(Text(path), m_dir / "Work.ics"));
    ASSERT_EQ(pPersonal->get_FilePath(&path), S_OK);
    EXPECT_EQ(Text(path), "");
}

TEST_F(OutlookApplicationTest, ANewItemIsSavedToTheDefaultListAndMovedWithItsChanges)
{
    std::ofstream(m_dir / "Work.ics") << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//y//EN\r\n"
                                         "END:VCALENDAR\r\n";
    // "Tasks" has to be written by hand here: with "Work" present the store would not make it, and
    // the new item needs its default list.
    std::ofstream(m_dir / "Tasks.ics") << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//y//EN"
                                          "\r\nEND:VCALENDAR\r\n";
    OutlookRef<IDispatch> pNotTask;
    EXPECT_EQ(m_pApplication->CreateItem(olMailItem, &pNotTask), E_INVALIDARG);

    OutlookRef<IDispatch> pItem;
    ASSERT_EQ(m_pApplication->CreateItem(olTaskItem, &pItem), S_OK);
    OutlookRef<_TaskItem> pTask;
    ASSERT_EQ(pItem->QueryInterface(IID__TaskItem, reinterpret_cast<void**>(&pTask)), S_OK);
    DATE none = 0;
    pTask->get_StartDate(&none);
    // A task without a start date reads as the marker kNoDate, which callers must tell from a real
    // day.
    EXPECT_EQ(none, TaskData::kNoDate);

    BSTR subject = Bstr(u"Write the report");
    pTask->put_Subject(subject);
    SysFreeString(subject);
    // A DATE counts days, with the time of day as the fraction: 46402.5 is noon two days after
    // 46400.0. Both values are exact in binary, so they can be compared with == after the round
    // trip.
    pTask->put_StartDate(46400.0);
    pTask->put_DueDate(46402.5);
    pTask->put_TotalWork(150);
    pTask->put_PercentComplete(30);
    pTask->put_Importance(olImportanceHigh);
    // 101 is just past the percentage range, and 3 just past olImportanceHigh, which is 2. The
    // importance read back below is still high, so a refused value must not replace the earlier
    // one.
    EXPECT_EQ(pTask->put_PercentComplete(101), E_INVALIDARG);
    EXPECT_EQ(pTask->put_Importance(3), E_INVALIDARG);

    OutlookRef<UserProperties> pProperties;
    ASSERT_EQ(pTask->get_UserProperties(&pProperties), S_OK);
    BSTR ndid = Bstr(u"NDid");
    VARIANT yes, missing;
    // The type tag and the member must agree, and VARIANT_TRUE is -1, not 1. `missing` stays
    // VT_EMPTY, standing for an argument left out.
    VariantInit(&yes);
    yes.vt = VT_BOOL;
    yes.boolVal = VARIANT_TRUE;
    VariantInit(&missing);
    OutlookRef<UserProperty> pId;
    ASSERT_EQ(pProperties->Add(ndid, olText, yes, missing, &pId), S_OK);
    // Adding it again hands out the same property, not a second one.
    OutlookRef<UserProperty> pAgain;
    ASSERT_EQ(pProperties->Add(ndid, olText, yes, missing, &pAgain), S_OK);
    SysFreeString(ndid);
    long count = 0;
    pProperties->get_Count(&count);
    EXPECT_EQ(count, 1);
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = Bstr(u"{00000000-0000-0000-0000-000000000001}");
    ASSERT_EQ(pId->put_Value(value), S_OK);
    // This frees the test's own string, yet the same value is expected in the moved task below.
    VariantClear(&value);
    // A new item belongs to no folder chosen by the caller; its first save puts it in "Tasks".
    ASSERT_EQ(pTask->Save(), S_OK);

    // The size is asserted first so that the next line never indexes an empty list. Each call
    // reads the file afresh.
    ASSERT_EQ(TasksIn("Tasks").size(), 1u);
    EXPECT_EQ(TasksIn("Tasks")[0].subject, "Write the report");

    // A change made after the save goes along with the move.
    pTask->put_PercentComplete(40);
    OutlookRef<MAPIFolder> pWork(TaskFolder("Work"));
    ASSERT_TRUE(pWork);
    OutlookRef<IDispatch> pMoved;
    ASSERT_EQ(pTask->Move(pWork.get(), &pMoved), S_OK);
    ASSERT_TRUE(pMoved);
    EXPECT_TRUE(TasksIn("Tasks").empty());
    const std::vector<TaskData> tasks = TasksIn("Work");
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0].subject, "Write the report");
    EXPECT_EQ(tasks[0].startDate, 46400.0);
    EXPECT_EQ(tasks[0].dueDate, 46402.5);
    EXPECT_EQ(tasks[0].totalWork, 150);
    // 40 and not the saved 30 shows that Move took the unsaved change along.
    EXPECT_EQ(tasks[0].percentComplete, 40);
    EXPECT_EQ(tasks[0].importance, olImportanceHigh);
    EXPECT_EQ(tasks[0].userProperties, (std::vector<std::pair<std::string, std::string>>{
                                           {"NDid", "{00000000-0000-0000-0000-000000000001}"}}));

    // Moving into the top-level folder fails: it holds no tasks.
    OutlookRef<_Folders> pTop;
    m_pNameSpace->get_Folders(&pTop);
    OutlookRef<MAPIFolder> pPersonal;
    pTop->GetFirst(&pPersonal);
    OutlookRef<IDispatch> pNowhere;
    // `pTask` is used again after its move. The refused second move must leave the task in "Work",
    // as the count below checks.
    EXPECT_EQ(pTask->Move(pPersonal.get(), &pNowhere), E_INVALIDARG);
    EXPECT_EQ(TasksIn("Work").size(), 1u);
}

TEST_F(OutlookApplicationTest, ItemsWalkBothWaysReadPropertiesAndDelete)
{
    {
        // Written with TaskList before the application looks at the folder, so the items come from
        // the file. The inner scope ends the list before they are read.
        TaskList list((m_dir / "Tasks.ics").string());
        std::string error;
        for (const char* pszSubject : {"one", "two", "three"}) {
            TaskData task;
            task.subject = pszSubject;
            // Only "two" has properties, with NDid in second place, so that the index test below
            // can tell counting from 1 from counting from 0.
            if (task.subject == "two")
                task.userProperties = {{"Other", "x"}, {"NDid", "{id}"}};
            ASSERT_TRUE(list.SaveTask(task, error)) << error;
        }
    }
    OutlookRef<MAPIFolder> pFolder(TaskFolder("Tasks"));
    ASSERT_TRUE(pFolder);
    OutlookRef<_Items> pItems;
    ASSERT_EQ(pFolder->get_Items(&pItems), S_OK);

    std::vector<std::string> forward, backward;
    IDispatch* pItem = nullptr;
    // One items object serves both walks and keeps the position. Having run off the end, it must
    // still be able to start again with GetLast.
    for (pItems->GetFirst(&pItem); pItem; pItems->GetNext(&pItem)) {
        forward.push_back(SubjectOf(pItem));
        pItem->Release();
    }
    for (pItems->GetLast(&pItem); pItem; pItems->GetPrevious(&pItem)) {
        backward.push_back(SubjectOf(pItem));
        pItem->Release();
    }
    EXPECT_EQ(forward, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(backward, (std::vector<std::string>{"three", "two", "one"}));

    // GetFirst is called for its position alone; the GetNext after it then yields "two".
    pItems->GetFirst(&pItem);
    pItem->Release();
    OutlookRef<IDispatch> pSecond;
    pItems->GetNext(&pSecond);
    OutlookRef<_TaskItem> pTask;
    ASSERT_EQ(pSecond->QueryInterface(IID__TaskItem, reinterpret_cast<void**>(&pTask)), S_OK);
    OutlookRef<UserProperties> pProperties;
    pTask->get_UserProperties(&pProperties);
    long count = 0;
    pProperties->get_Count(&count);
    ASSERT_EQ(count, 2);
    VARIANT index;
    VariantInit(&index);
    index.vt = VT_I4;
    index.lVal = 2;
    OutlookRef<UserProperty> pByIndex;
    ASSERT_EQ(pProperties->Item(index, &pByIndex), S_OK);
    BSTR name = nullptr;
    pByIndex->get_Name(&name);
    EXPECT_EQ(Text(name), "NDid");
    VARIANT value;
    // The string in the variant belongs to the test. Text frees it, so no VariantClear may follow.
    pByIndex->get_Value(&value);
    ASSERT_EQ(value.vt, VT_BSTR);
    EXPECT_EQ(Text(value.bstrVal), "{id}");
    // With two properties the valid indexes are 1 and 2, and 0 and 3 lie just outside either end.
    for (long bad : {0L, 3L}) {
        index.lVal = bad;
        OutlookRef<UserProperty> pNone;
        EXPECT_EQ(pProperties->Item(index, &pNone), DISP_E_BADINDEX) << bad;
        EXPECT_FALSE(pNone);
    }

    // Deleting the middle task shows that its neighbours keep their order.
    ASSERT_EQ(pTask->Delete(), S_OK);
    const std::vector<TaskData> left = TasksIn("Tasks");
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].subject, "one");
    EXPECT_EQ(left[1].subject, "three");
}

TEST_F(OutlookApplicationTest, EverySavedItemIsInTheFileOnceTheApplicationIsReleased)
{
    std::ofstream(m_dir / "Work.ics") << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//y//EN\r\n"
                                         "END:VCALENDAR\r\n";
    std::ofstream(m_dir / "Tasks.ics") << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//y//EN"
                                          "\r\nEND:VCALENDAR\r\n";
    // As an export does it: each new item saved to the default list, then moved into the
    // chosen one; then each changed and saved again, as a synchronisation does.
    const int nTasks = 150;
    {
        // This scope lets go of every folder, items and task reference before the application is
        // released, so that its release is the last one.
        OutlookRef<MAPIFolder> pWork(TaskFolder("Work"));
        ASSERT_TRUE(pWork);
        for (int i = 0; i < nTasks; ++i) {
            OutlookRef<IDispatch> pItem;
            ASSERT_EQ(m_pApplication->CreateItem(olTaskItem, &pItem), S_OK);
            OutlookRef<_TaskItem> pTask;
            pItem->QueryInterface(IID__TaskItem, reinterpret_cast<void**>(&pTask));
            const std::u16string subject = u"Task " + platform::Utf16FromUtf8(std::to_string(i));
            BSTR text = Bstr(subject.c_str());
            pTask->put_Subject(text);
            SysFreeString(text);
            ASSERT_EQ(pTask->Save(), S_OK);
            OutlookRef<IDispatch> pMoved;
            ASSERT_EQ(pTask->Move(pWork.get(), &pMoved), S_OK);
        }
        OutlookRef<_Items> pItems;
        ASSERT_EQ(pWork->get_Items(&pItems), S_OK);
        IDispatch* pItem = nullptr;
        for (pItems->GetFirst(&pItem); pItem; pItems->GetNext(&pItem)) {
            OutlookRef<_TaskItem> pTask;
            pItem->QueryInterface(IID__TaskItem, reinterpret_cast<void**>(&pTask));
            // QueryInterface gave `pTask` a reference of its own, so the walk's reference can go
            // now, before GetNext overwrites the pointer.
            pItem->Release();
            pTask->put_PercentComplete(50);
            // Saving in the middle of a walk must not move its position, or tasks would be skipped
            // and miss the 50 percent checked below.
            ASSERT_EQ(pTask->Save(), S_OK);
        }
    }
    // Setting the pointers to null keeps TearDown from releasing them twice.
    m_pNameSpace->Release();
    m_pNameSpace = nullptr;
    m_pApplication->Release();
    m_pApplication = nullptr;

    std::vector<std::string> subjects;
    // Read directly and not by TasksIn, which would go through the namespace just released.
    TaskList work((m_dir / "Work.ics").string());
    std::string error;
    ASSERT_TRUE(work.Refresh(error)) << error;
    for (const TaskData& task : work.GetTasks()) {
        subjects.push_back(task.subject);
        EXPECT_EQ(task.percentComplete, 50) << task.subject;
    }
    std::vector<std::string> expected;
    for (int i = 0; i < nTasks; ++i)
        expected.push_back("Task " + std::to_string(i));
    // Compares the order as well: "Task 0" to "Task 149", as they were moved in.
    EXPECT_EQ(subjects, expected);
    TaskList tasks((m_dir / "Tasks.ics").string());
    ASSERT_TRUE(tasks.Refresh(error)) << error;
    EXPECT_TRUE(tasks.GetTasks().empty());
}

TEST_F(OutlookApplicationTest, ItemsShowWhatAnotherProgramWroteSinceTheLastLook)
{
    // With no list in the directory, asking for the folder makes "Tasks". It is taken before the
    // file is replaced, so the folder object is older than the contents it must show.
    OutlookRef<MAPIFolder> pFolder(TaskFolder("Tasks"));
    ASSERT_TRUE(pFolder);
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before get_Items looks at it.
    std::ofstream(m_dir / "Tasks.ics")
        << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//y//EN\r\nBEGIN:VTODO\r\n"
           "UID:a@b\r\nSUMMARY:From outside\r\nCLASS:PRIVATE\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
    OutlookRef<_Items> pItems;
    ASSERT_EQ(pFolder->get_Items(&pItems), S_OK);
    OutlookRef<IDispatch> pItem;
    pItems->GetFirst(&pItem);
    ASSERT_TRUE(pItem);
    EXPECT_EQ(SubjectOf(pItem.get()), "From outside");
    OutlookRef<_TaskItem> pTask;
    pItem->QueryInterface(IID__TaskItem, reinterpret_cast<void**>(&pTask));
    long sensitivity = 0;
    pTask->get_Sensitivity(&sensitivity);
    EXPECT_EQ(sensitivity, olPrivate);

    // A file that is no task list gives no items rather than an empty folder.
    std::ofstream(m_dir / "Tasks.ics") << "not a calendar";
    OutlookRef<_Items> pBroken;
    // The same folder object now has to fail, so a caller cannot mistake an unreadable file for a
    // list whose tasks are gone.
    EXPECT_EQ(pFolder->get_Items(&pBroken), E_FAIL);
}

TEST_F(OutlookApplicationTest, PickerGivesTheChosenFolderOrNoneWhenCancelled)
{
    std::ofstream(m_dir / "Work.ics") << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//y//EN\r\n"
                                         "END:VCALENDAR\r\n";
    std::ofstream(m_dir / "Home.ics") << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//y//EN\r\n"
                                         "END:VCALENDAR\r\n";
    const struct
    {
        // Row 0 is the top-level folder and the lists follow by name: "Home" is row 1 and "Work"
        // row 2, although "Work" was written first.
        int row; // -1: cancel
        const char* name;
    } cases[] = {{-1, nullptr}, {2, "Work"}, {0, "Personal Folders"}};
    for (const auto& c : cases) {
        // Capturing `c` by reference works because the script runs inside Pick, before this round
        // ends.
        OutlookRef<MAPIFolder> pFolder(Pick([&](HWND hDialog) {
            if (c.row < 0) {
                SendMessage(hDialog, WM_COMMAND, IDCANCEL, 0);
                return;
            }
            // The row must be selected before IDOK is sent, as that command closes the dialog with
            // the selection it finds.
            SendDlgItemMessage(hDialog, platform::kOutlookPickFolderList, LB_SETCURSEL,
                               static_cast<WPARAM>(c.row), 0);
            SendMessage(hDialog, WM_COMMAND, IDOK, 0);
        }));
        if (!c.name) {
            EXPECT_FALSE(pFolder);
        } else {
            ASSERT_TRUE(pFolder) << c.name;
            EXPECT_EQ(NameOf(pFolder.get()), c.name);
        }
    }
}

TEST_F(OutlookApplicationTest, PickerOpensCentredOnTheWindowThatAskedForIt)
{
    HWND hOwner = CreateWindowExA(0, "STATIC", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 80,
                                  500, 400, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(hOwner);
    // PickFolder takes no window argument, so the active window is what tells the picker whom to
    // belong to.
    SetActiveWindow(hOwner);
    RECT owner{}, dialog{};
    GetWindowRect(hOwner, &owner);
    HWND hDialogOwner = nullptr;
    OutlookRef<MAPIFolder> pFolder(Pick([&](HWND hDialog) {
        // Measured inside the script, because the dialog is gone once Pick returns.
        GetWindowRect(hDialog, &dialog);
        hDialogOwner = GetWindow(hDialog, GW_OWNER);
        SendMessage(hDialog, WM_COMMAND, IDCANCEL, 0);
    }));
    DestroyWindow(hOwner);
    EXPECT_EQ(hDialogOwner, hOwner);
    // Fails if the script never ran, when the rectangle would still be all zeros.
    EXPECT_GT(dialog.right - dialog.left, 0);
    // Compares midpoints: a window from 100 to 600 has its middle at 350. One pixel of slack
    // allows for integer halving of odd sizes.
    EXPECT_NEAR((dialog.left + dialog.right) / 2, (owner.left + owner.right) / 2, 1);
    EXPECT_NEAR((dialog.top + dialog.bottom) / 2, (owner.top + owner.bottom) / 2, 1);
}

TEST(OutlookRegistration, TheProgIdMakesAnApplicationWithTheMapiNamespaceOnly)
{
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(u"Outlook.application"), &clsid), S_OK);
    OutlookRef<_Application> pApplication;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID__OutlookApplication,
                               reinterpret_cast<void**>(&pApplication)),
              S_OK);
    OutlookRef<IDispatch> pDispatch;
    // Callers that bind by name at run time need IDispatch from the same object.
    EXPECT_EQ(pApplication->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&pDispatch)),
              S_OK);
    BSTR other = Bstr(u"Other");
    OutlookRef<_NameSpace> pNameSpace;
    // A namespace name other than MAPI is refused, and no object is handed out.
    EXPECT_EQ(pApplication->GetNamespace(other, &pNameSpace), E_INVALIDARG);
    SysFreeString(other);
}

} // namespace
