/*
 * Answers Outlook's object model for tasks from a TaskStore. The application creates one
 * OutlookSession, and the objects reached from it share that session, which keeps the store alive
 * behind their raw TaskList pointers. Callers go from the application to the namespace, then to
 * the top-level folder, the folder of a list, its items and a task. A task item works on its own
 * copy of the data, so edits reach the store only through Save or Move. User property objects
 * refer back to their task item and hold a reference to it.
 */
#include "OutlookApplication.h"

#include "EarlyBoundObject.h"
#include "TaskStore.h"

#include <windows.h>

#include <platform/Text.h>
#include <winapi/internal/DialogPlacement.h>
#include <winapi/internal/TemplateWriter.h>

#include <memory>
#include <vector>

namespace platform {

// Each of these is an IDispatch too; QueryInterface answers that with the interface.
#define OUTLOOK_EXTENDS_DISPATCH(Interface)                                                        \
    template <> inline bool ExtendsInterface<Outlook::Interface>(REFIID riid)                      \
    {                                                                                              \
        return IsEqualIID(riid, IID_IDispatch);                                                    \
    }
// These specialisations must stand before the first use of EarlyBoundObject with the same
// interface, as C++ does not allow specialising a template after it has been instantiated.
OUTLOOK_EXTENDS_DISPATCH(_Application)
OUTLOOK_EXTENDS_DISPATCH(_NameSpace)
OUTLOOK_EXTENDS_DISPATCH(MAPIFolder)
OUTLOOK_EXTENDS_DISPATCH(_Folders)
OUTLOOK_EXTENDS_DISPATCH(_Items)
OUTLOOK_EXTENDS_DISPATCH(_TaskItem)
OUTLOOK_EXTENDS_DISPATCH(UserProperties)
OUTLOOK_EXTENDS_DISPATCH(UserProperty)
#undef OUTLOOK_EXTENDS_DISPATCH

} // namespace platform

namespace platform::office {

namespace {

using namespace Outlook;

const char kOutlookTopFolderName[] = "Personal Folders";

template <class I> using OutlookObject = EarlyBoundObject<I>;

// The length is passed along, so text with embedded zeros is not cut short. The caller frees the
// result.
BSTR OutlookBstr(const std::string& text)
{
    const std::u16string wide = Utf16FromUtf8(text);
    return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(wide.data()),
                             static_cast<UINT>(wide.size()));
}

// A null BSTR is by convention an empty string, so it is read as one here.
std::string OutlookText(BSTR text)
{
    if (!text)
        return std::string();
    return Utf8FromUtf16(
        std::u16string_view(reinterpret_cast<const char16_t*>(text), SysStringLen(text)));
}

// Callers name T, as in OutlookHandOut<MAPIFolder>: a new OutlookFolder and a MAPIFolder** would
// otherwise deduce two different types.
template <class T> HRESULT OutlookHandOut(T* pObject, T** ppResult)
{
    return HandOutObject(pObject, ppResult);
}

// Held through a shared_ptr by the application and the objects made from it, so a folder or task
// stays usable after the caller has released the application.
struct OutlookSession
{
    // An empty folder name selects the store's default folder.
    explicit OutlookSession(const std::string& folder)
        : store(folder.empty() ? TaskStore::DefaultFolder() : folder)
    {}

    /// The lists now; empty when the store cannot be read.
    std::vector<TaskList*> Lists()
    {
        std::vector<TaskList*> lists;
        std::string error;
        if (!store.GetLists(lists, error))
            lists.clear();
        return lists;
    }
    /// Where items made by the application are saved: "Tasks", else the first list.
    TaskList* DefaultList()
    {
        // The name must match exactly, including case. Null means there is no list at all, and
        // Save then fails.
        const std::vector<TaskList*> lists = Lists();
        for (TaskList* pList : lists)
            if (pList->GetName() == "Tasks")
                return pList;
        return lists.empty() ? nullptr : lists.front();
    }

    TaskStore store;
};

using OutlookSessionPtr = std::shared_ptr<OutlookSession>;

class OutlookNameSpace;

/// The top-level folder (no list, no tasks) or the task folder of one list.
class OutlookFolder : public OutlookObject<MAPIFolder>
{
public:
    OutlookFolder(OutlookSessionPtr pSession, TaskList* pList)
        : m_pSession(std::move(pSession))
        , m_pList(pList)
    {}

    // Lets OutlookTaskItem::Move find the target list; null for the top-level folder.
    TaskList* GetList() const { return m_pList; }

    HRESULT STDMETHODCALLTYPE get_Name(BSTR* pName) override
    {
        if (!pName)
            return E_POINTER;
        *pName = OutlookBstr(m_pList ? m_pList->GetName() : kOutlookTopFolderName);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Parent(IDispatch** ppParent) override;
    HRESULT STDMETHODCALLTYPE get_Folders(_Folders** ppFolders) override;
    HRESULT STDMETHODCALLTYPE get_Items(_Items** ppItems) override;
    HRESULT STDMETHODCALLTYPE get_DefaultItemType(long* pType) override
    {
        // The top-level folder reports mail, so a caller looking for a task folder can tell it
        // from the folder of a list.
        if (!pType)
            return E_POINTER;
        *pType = m_pList ? olTaskItem : olMailItem;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_FilePath(BSTR* pPath) override
    {
        if (!pPath)
            return E_POINTER;
        *pPath = OutlookBstr(m_pList ? m_pList->GetPath() : std::string());
        return S_OK;
    }

private:
    OutlookSessionPtr m_pSession;
    TaskList* m_pList;
};

// Walks a fixed copy of the lists with one cursor. The end is reported as S_OK with a null folder,
// so callers must test the pointer and not just the result.
class OutlookFolders : public OutlookObject<_Folders>
{
public:
    OutlookFolders(OutlookSessionPtr pSession, std::vector<TaskList*> lists)
        : m_pSession(std::move(pSession))
        , m_lists(std::move(lists))
    {}

    HRESULT STDMETHODCALLTYPE GetFirst(MAPIFolder** ppFolder) override
    {
        m_next = 0;
        return GetNext(ppFolder);
    }
    HRESULT STDMETHODCALLTYPE GetNext(MAPIFolder** ppFolder) override
    {
        if (!ppFolder)
            return E_POINTER;
        *ppFolder = nullptr;
        if (m_next >= m_lists.size())
            return S_OK;
        // The cursor moves on as the folder is made, and each call makes a new folder object, even
        // for a list already visited.
        return OutlookHandOut<MAPIFolder>(new OutlookFolder(m_pSession, m_lists[m_next++]),
                                          ppFolder);
    }

private:
    OutlookSessionPtr m_pSession;
    std::vector<TaskList*> m_lists; // null: the top-level folder
    size_t m_next = 0;
};

class OutlookTaskItem;

// Finds its value by name at each access instead of keeping a pointer to it, since adding
// properties can move the entries of the vector.
class OutlookUserProperty : public OutlookObject<UserProperty>
{
public:
    OutlookUserProperty(OutlookTaskItem* pItem, std::string name);
    ~OutlookUserProperty() override;

    HRESULT STDMETHODCALLTYPE get_Name(BSTR* pName) override
    {
        if (!pName)
            return E_POINTER;
        *pName = OutlookBstr(m_name);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Value(VARIANT* pValue) override;
    HRESULT STDMETHODCALLTYPE put_Value(VARIANT value) override;

private:
    OutlookTaskItem* m_pItem;
    std::string m_name;
};

// A view of the task item's own properties, not a copy: what Add appends is part of the item at
// once and is stored when the item is saved.
class OutlookUserProperties : public OutlookObject<UserProperties>
{
public:
    explicit OutlookUserProperties(OutlookTaskItem* pItem);
    ~OutlookUserProperties() override;

    HRESULT STDMETHODCALLTYPE Add(BSTR Name, long Type, VARIANT, VARIANT,
                                  UserProperty** ppProperty) override;
    HRESULT STDMETHODCALLTYPE Item(VARIANT Index, UserProperty** ppProperty) override;
    HRESULT STDMETHODCALLTYPE get_Count(long* pCount) override;

private:
    OutlookTaskItem* m_pItem;
};

/// A task as read from its list, or a new one not saved yet (no list). Changes stay with the
/// item until Save or Move.
class OutlookTaskItem : public OutlookObject<_TaskItem>
{
public:
    OutlookTaskItem(OutlookSessionPtr pSession, TaskList* pList, TaskData data)
        : m_pSession(std::move(pSession))
        , m_pList(pList)
        , m_data(std::move(data))
    {}

    TaskData& Data() { return m_data; }

    HRESULT STDMETHODCALLTYPE get_Subject(BSTR* pValue) override
    {
        return Get(m_data.subject, pValue);
    }
    HRESULT STDMETHODCALLTYPE put_Subject(BSTR value) override
    {
        // Like the other setters, this changes the item's copy alone; nothing is written until
        // Save or Move.
        m_data.subject = OutlookText(value);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Body(BSTR* pValue) override { return Get(m_data.body, pValue); }
    HRESULT STDMETHODCALLTYPE put_Body(BSTR value) override
    {
        m_data.body = OutlookText(value);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_StartDate(DATE* pValue) override
    {
        return Get(m_data.startDate, pValue);
    }
    HRESULT STDMETHODCALLTYPE put_StartDate(DATE value) override
    {
        m_data.startDate = value;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_DueDate(DATE* pValue) override
    {
        return Get(m_data.dueDate, pValue);
    }
    HRESULT STDMETHODCALLTYPE put_DueDate(DATE value) override
    {
        m_data.dueDate = value;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_TotalWork(long* pValue) override
    {
        return Get(m_data.totalWork, pValue);
    }
    HRESULT STDMETHODCALLTYPE put_TotalWork(long value) override
    {
        // A refused value leaves the stored one unchanged.
        if (value < 0)
            return E_INVALIDARG;
        m_data.totalWork = value;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_PercentComplete(long* pValue) override
    {
        return Get(m_data.percentComplete, pValue);
    }
    HRESULT STDMETHODCALLTYPE put_PercentComplete(long value) override
    {
        // Both ends are allowed: 0 and 100 pass, while -1 and 101 are refused.
        if (value < 0 || value > 100)
            return E_INVALIDARG;
        m_data.percentComplete = value;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Importance(long* pValue) override
    {
        return Get(m_data.importance, pValue);
    }
    HRESULT STDMETHODCALLTYPE put_Importance(long value) override
    {
        if (value < olImportanceLow || value > olImportanceHigh)
            return E_INVALIDARG;
        m_data.importance = value;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Sensitivity(long* pValue) override
    {
        return Get(m_data.sensitivity, pValue);
    }
    HRESULT STDMETHODCALLTYPE put_Sensitivity(long value) override
    {
        if (value < olNormal || value > olConfidential)
            return E_INVALIDARG;
        m_data.sensitivity = value;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_UserProperties(UserProperties** ppProperties) override
    {
        // The collection takes its own reference to this item, so the caller may release the item
        // first.
        return OutlookHandOut<UserProperties>(new OutlookUserProperties(this), ppProperties);
    }
    // An item without a list gets the default one here and keeps it, so later saves go to the same
    // place. With no list in the store the save fails and the item stays unattached.
    HRESULT STDMETHODCALLTYPE Save() override
    {
        if (!m_pList)
            m_pList = m_pSession->DefaultList();
        if (!m_pList)
            return E_FAIL;
        std::string error;
        return m_pList->SaveTask(m_data, error) ? S_OK : E_FAIL;
    }
    // Saves the item's current data, including unsaved edits, into the target list and then
    // removes the task from its old one. This item follows to the new list, and a second object
    // for the moved task goes to the caller.
    HRESULT STDMETHODCALLTYPE Move(MAPIFolder* pDestination, IDispatch** ppItem) override
    {
        if (ppItem)
            *ppItem = nullptr;
        // The cast gives null for a null pointer and for a folder of another implementation. The
        // top-level folder is refused as well, because it has no list to hold a task.
        auto* pFolder = dynamic_cast<OutlookFolder*>(pDestination);
        if (!pFolder || !pFolder->GetList())
            return E_INVALIDARG;
        TaskList* pTarget = pFolder->GetList();
        std::string error;
        // Written where it goes before it leaves where it was, so a failure loses nothing.
        if (!pTarget->SaveTask(m_data, error))
            return E_FAIL;
        // A new item has no old list to leave. When source and target are the same list, deleting
        // would remove the task just saved.
        if (m_pList && m_pList != pTarget && !m_pList->DeleteTask(m_data.uid, error))
            return E_FAIL;
        // Set only after both steps succeeded; if the delete fails, the item still belongs to its
        // old list.
        m_pList = pTarget;
        auto* pMoved = new OutlookTaskItem(m_pSession, pTarget, m_data);
        if (!ppItem) {
            // The caller did not ask for the moved item, so its only reference is dropped here.
            pMoved->Release();
            return S_OK;
        }
        *ppItem = static_cast<_TaskItem*>(pMoved);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Delete() override
    {
        // An item that was never stored has nothing to remove, so this succeeds, as does a second
        // Delete.
        if (!m_pList || m_data.uid.empty())
            return S_OK;
        std::string error;
        if (!m_pList->DeleteTask(m_data.uid, error))
            return E_FAIL;
        // Forgetting the list and the uid makes the item a new one again: a later Save writes it
        // to the default list.
        m_pList = nullptr;
        m_data.uid.clear();
        return S_OK;
    }

private:
    static HRESULT Get(const std::string& value, BSTR* pValue)
    {
        if (!pValue)
            return E_POINTER;
        *pValue = OutlookBstr(value);
        return S_OK;
    }
    // Serves the number and date fields. T is deduced from both parameters, so a field must have
    // exactly the type of its out parameter.
    template <class T> static HRESULT Get(T value, T* pValue)
    {
        if (!pValue)
            return E_POINTER;
        *pValue = value;
        return S_OK;
    }

    OutlookSessionPtr m_pSession;
    TaskList* m_pList;
    TaskData m_data;
};

OutlookUserProperty::OutlookUserProperty(OutlookTaskItem* pItem, std::string name)
    : m_pItem(pItem)
    , m_name(std::move(name))
{
    // The property reads and writes the item's data, so it keeps the item alive until its own
    // destructor.
    m_pItem->AddRef();
}

OutlookUserProperty::~OutlookUserProperty()
{
    m_pItem->Release();
}

HRESULT OutlookUserProperty::get_Value(VARIANT* pValue)
{
    if (!pValue)
        return E_POINTER;
    // The out variant may hold anything on entry, so it is initialised, not cleared. It is
    // VT_EMPTY when the property is not found.
    VariantInit(pValue);
    for (const auto& [name, value] : m_pItem->Data().userProperties) {
        if (name == m_name) {
            pValue->vt = VT_BSTR;
            pValue->bstrVal = OutlookBstr(value);
            return S_OK;
        }
    }
    return E_FAIL; // deleted meanwhile
}

HRESULT OutlookUserProperty::put_Value(VARIANT value)
{
    // Converted in a variant of its own: a number such as 5 is stored as the text "5", and a value
    // that cannot become text leaves the property unchanged.
    VARIANT text;
    VariantInit(&text);
    if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR)))
        return DISP_E_TYPEMISMATCH;
    const std::string converted = OutlookText(text.bstrVal);
    VariantClear(&text);
    for (auto& [name, stored] : m_pItem->Data().userProperties) {
        if (name == m_name) {
            stored = converted;
            return S_OK;
        }
    }
    return E_FAIL;
}

OutlookUserProperties::OutlookUserProperties(OutlookTaskItem* pItem)
    : m_pItem(pItem)
{
    // Keeps the task item alive while the caller holds the collection.
    m_pItem->AddRef();
}

OutlookUserProperties::~OutlookUserProperties()
{
    m_pItem->Release();
}

// Adding a name that already exists gives back that property with its value untouched; a new one
// starts as empty text. Names are compared exactly, including case.
HRESULT OutlookUserProperties::Add(BSTR Name, long Type, VARIANT, VARIANT,
                                   UserProperty** ppProperty)
{
    if (ppProperty)
        *ppProperty = nullptr;
    const std::string name = OutlookText(Name);
    if (name.empty() || Type != olText)
        return E_INVALIDARG; // the store keeps text properties only
    auto& properties = m_pItem->Data().userProperties;
    bool bFound = false;
    for (const auto& entry : properties)
        bFound = bFound || entry.first == name;
    if (!bFound)
        properties.emplace_back(name, std::string());
    return OutlookHandOut<UserProperty>(new OutlookUserProperty(m_pItem, name), ppProperty);
}

// A string is always taken as a name, so "2" looks for a property called "2". Other types are
// converted to a number counted from 1.
HRESULT OutlookUserProperties::Item(VARIANT Index, UserProperty** ppProperty)
{
    if (!ppProperty)
        return E_POINTER;
    *ppProperty = nullptr;
    const auto& properties = m_pItem->Data().userProperties;
    VARIANT converted;
    VariantInit(&converted);
    if (Index.vt == VT_BSTR) {
        const std::string name = OutlookText(Index.bstrVal);
        for (const auto& entry : properties)
            if (entry.first == name)
                return OutlookHandOut<UserProperty>(new OutlookUserProperty(m_pItem, name),
                                                    ppProperty);
        return E_INVALIDARG;
    }
    if (FAILED(VariantChangeType(&converted, &Index, 0, VT_I4)))
        return DISP_E_TYPEMISMATCH;
    const long index = converted.lVal;
    // With three properties, 1 to 3 are valid and index 3 reads properties[2]; an empty collection
    // refuses every index.
    if (index < 1 || index > static_cast<long>(properties.size()))
        return DISP_E_BADINDEX;
    return OutlookHandOut<UserProperty>(
        new OutlookUserProperty(m_pItem, properties[static_cast<size_t>(index - 1)].first),
        ppProperty);
}

HRESULT OutlookUserProperties::get_Count(long* pCount)
{
    if (!pCount)
        return E_POINTER;
    *pCount = static_cast<long>(m_pItem->Data().userProperties.size());
    return S_OK;
}

// Walks a copy of the tasks taken when the collection was made, so later saves, moves and deletes
// do not change its count or order. The cursor runs from 0 to m_tasks.size(), the last value
// meaning that there is no current task.
class OutlookItems : public OutlookObject<_Items>
{
public:
    OutlookItems(OutlookSessionPtr pSession, TaskList* pList, std::vector<TaskData> tasks)
        : m_pSession(std::move(pSession))
        , m_pList(pList)
        , m_tasks(std::move(tasks))
    {}

    HRESULT STDMETHODCALLTYPE get_Count(long* pCount) override
    {
        if (!pCount)
            return E_POINTER;
        *pCount = static_cast<long>(m_tasks.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetFirst(IDispatch** ppItem) override
    {
        m_position = 0;
        return At(ppItem);
    }
    HRESULT STDMETHODCALLTYPE GetNext(IDispatch** ppItem) override
    {
        // The cursor stops one past the last task, so further calls keep giving null.
        if (m_position < m_tasks.size())
            ++m_position;
        return At(ppItem);
    }
    HRESULT STDMETHODCALLTYPE GetLast(IDispatch** ppItem) override
    {
        // In an empty collection position 0 is already past the end, so At gives null.
        m_position = m_tasks.empty() ? 0 : m_tasks.size() - 1;
        return At(ppItem);
    }
    // With three tasks, stepping back from 0 sets the cursor to 3 and gives null; another step
    // back goes to 2, the last task.
    HRESULT STDMETHODCALLTYPE GetPrevious(IDispatch** ppItem) override
    {
        // Before the first is past the end, like after the last.
        m_position = m_position == 0 ? m_tasks.size() : m_position - 1;
        return At(ppItem);
    }

private:
    // Past the end is S_OK with a null item. Otherwise the caller gets a new task item with its
    // own copy of the data, so two fetches of one task do not see each other's edits.
    HRESULT At(IDispatch** ppItem)
    {
        if (!ppItem)
            return E_POINTER;
        *ppItem = nullptr;
        if (m_position >= m_tasks.size())
            return S_OK;
        *ppItem =
            static_cast<_TaskItem*>(new OutlookTaskItem(m_pSession, m_pList, m_tasks[m_position]));
        return S_OK;
    }

    OutlookSessionPtr m_pSession;
    TaskList* m_pList;
    std::vector<TaskData> m_tasks;
    size_t m_position = 0;
};

// Lists do not nest: the folder of a list answers with an empty collection, and just the top-level
// folder has children.
HRESULT OutlookFolder::get_Folders(_Folders** ppFolders)
{
    std::vector<TaskList*> lists;
    if (!m_pList)
        lists = m_pSession->Lists();
    return OutlookHandOut<_Folders>(new OutlookFolders(m_pSession, std::move(lists)), ppFolders);
}

HRESULT OutlookFolder::get_Items(_Items** ppItems)
{
    std::vector<TaskData> tasks;
    if (m_pList) {
        std::string error;
        // The list is read again before its tasks are copied, so each new collection starts from
        // the current state of the store.
        if (!m_pList->Refresh(error))
            return E_FAIL;
        tasks = m_pList->GetTasks();
    }
    return OutlookHandOut<_Items>(new OutlookItems(m_pSession, m_pList, std::move(tasks)), ppItems);
}

// Lives on PickFolder's stack; the dialog procedure reads lists and writes chosen.
struct OutlookPickState
{
    std::vector<TaskList*> lists;
    int chosen = -1; // 0 the top-level folder, then the lists
};

// Row 0 is the top-level folder and row n is lists[n - 1]. The box is created without LBS_SORT, so
// this order holds and the chosen row number is enough to find the list.
INT_PTR CALLBACK OutlookPickFolderProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtrA(hDlg, DWLP_USER, lParam);
        auto* pState = reinterpret_cast<OutlookPickState*>(lParam);
        HWND hList = GetDlgItem(hDlg, kOutlookPickFolderList);
        SendMessageA(hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kOutlookTopFolderName));
        for (TaskList* pList : pState->lists) {
            // The indent shows the lists as children of the top-level folder; it is for display
            // only and plays no part in finding the choice.
            const std::string name = "    " + pList->GetName();
            SendMessageA(hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        }
        // Starts on the first list when there is one, since that is a folder that can hold tasks.
        SendMessageA(hList, LB_SETCURSEL, pState->lists.empty() ? 0 : 1, 0);
        // Outlook's picker opens over the window that asked for it.
        platform::internal::CentreOnOwner(hDlg);
        SetFocus(hList);
        return FALSE;
    }
    case WM_COMMAND: {
        auto* pState = reinterpret_cast<OutlookPickState*>(GetWindowLongPtrA(hDlg, DWLP_USER));
        const bool bChosen =
            LOWORD(wParam) == IDOK
            || (LOWORD(wParam) == kOutlookPickFolderList && HIWORD(wParam) == LBN_DBLCLK);
        if (bChosen) {
            // With no row selected this is LB_ERR, which is -1, and PickFolder then treats the
            // answer as no choice.
            pState->chosen = static_cast<int>(
                SendDlgItemMessageA(hDlg, kOutlookPickFolderList, LB_GETCURSEL, 0, 0));
            EndDialog(hDlg, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(hDlg, IDCANCEL);
            return TRUE;
        }
        break;
    }
    default:
        break;
    }
    return FALSE;
}

class OutlookNameSpace : public OutlookObject<_NameSpace>
{
public:
    explicit OutlookNameSpace(OutlookSessionPtr pSession)
        : m_pSession(std::move(pSession))
    {}

    // Cancelling is no error: the caller gets S_OK and a null folder, and has to test the pointer.
    HRESULT STDMETHODCALLTYPE PickFolder(MAPIFolder** ppFolder) override
    {
        if (!ppFolder)
            return E_POINTER;
        *ppFolder = nullptr;
        OutlookPickState state;
        state.lists = m_pSession->Lists();
        internal::TemplateWriter w;
        // The 3 must match the number of Item calls that follow.
        w.Header(DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, 3, 186, 118,
                 "Select Folder");
        w.Item(LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7, 7, 172, 86,
               kOutlookPickFolderList, 0x0083, "");
        w.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 75, 97, 50, 14, IDOK, 0x0080, "OK");
        w.Item(BS_PUSHBUTTON | WS_TABSTOP, 129, 97, 50, 14, IDCANCEL, 0x0080, "Cancel");
        // With two lists the valid rows are 0 to 2, and row 2 gives lists[1]. The active window
        // becomes the owner, which the dialog is then centred on.
        if (DialogBoxIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(w.Bytes().data()),
                                    GetActiveWindow(), OutlookPickFolderProc,
                                    reinterpret_cast<LPARAM>(&state))
                != IDOK
            || state.chosen < 0 || state.chosen > static_cast<int>(state.lists.size()))
            return S_OK;
        TaskList* pList = state.chosen == 0 ? nullptr : state.lists[state.chosen - 1];
        *ppFolder = new OutlookFolder(m_pSession, pList);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Folders(_Folders** ppFolders) override
    {
        // The single null entry stands for the top-level folder, so the namespace has exactly one
        // child.
        return OutlookHandOut<_Folders>(
            new OutlookFolders(m_pSession, std::vector<TaskList*>{nullptr}), ppFolders);
    }

private:
    OutlookSessionPtr m_pSession;
};

// The way up mirrors the way down: the folder of a list leads to the top-level folder, and that
// one to the namespace. Each call makes a new object, so callers cannot compare parents by
// pointer.
HRESULT OutlookFolder::get_Parent(IDispatch** ppParent)
{
    if (!ppParent)
        return E_POINTER;
    if (m_pList)
        *ppParent = static_cast<MAPIFolder*>(new OutlookFolder(m_pSession, nullptr));
    else
        *ppParent = static_cast<_NameSpace*>(new OutlookNameSpace(m_pSession));
    return S_OK;
}

// The root of the object tree; it creates the session that the namespace and the new items share.
class OutlookApplication : public OutlookObject<_Application>
{
public:
    explicit OutlookApplication(const std::string& folder)
        : m_pSession(std::make_shared<OutlookSession>(folder))
    {}

    HRESULT STDMETHODCALLTYPE GetNamespace(BSTR Type, _NameSpace** ppResult) override
    {
        if (!ppResult)
            return E_POINTER;
        *ppResult = nullptr;
        // MAPI is accepted in upper or lower case; another name, or none, is refused.
        if (CompareNoCaseUtf16(Utf16FromUtf8(OutlookText(Type)), u"MAPI") != 0)
            return E_INVALIDARG;
        *ppResult = new OutlookNameSpace(m_pSession);
        return S_OK;
    }
    // The new task has no list and is not in the store yet. Save puts it in the default list, or
    // Move in a chosen one.
    HRESULT STDMETHODCALLTYPE CreateItem(long ItemType, IDispatch** ppItem) override
    {
        if (!ppItem)
            return E_POINTER;
        *ppItem = nullptr;
        if (ItemType != olTaskItem)
            return E_INVALIDARG; // the store holds tasks only
        *ppItem = static_cast<_TaskItem*>(new OutlookTaskItem(m_pSession, nullptr, TaskData{}));
        return S_OK;
    }

private:
    OutlookSessionPtr m_pSession;
};

} // namespace

// The caller receives the object with its first reference and must release it.
Outlook::_Application* NewOutlookApplication(const std::string& folder)
{
    return new OutlookApplication(folder);
}

} // namespace platform::office
