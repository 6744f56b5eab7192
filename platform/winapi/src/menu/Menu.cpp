#include "../resource/ResourceRegistry.h"
#include "MenuState.h"

#include <errhandlingapi.h>
#include <winerror.h>

#include <platform/Text.h>

#include <cstddef>
#include <cstring>
#include <mutex>
#include <set>

namespace platform::menu {

namespace {

struct Registry
{
    std::mutex mutex;
    std::set<Menu*> menus;
};

Registry& State()
{
    static auto* state = new Registry; // handles stay valid through static destruction
    return *state;
}

HMENU NewMenu(bool popup)
{
    auto* menu = new Menu;
    menu->popup = popup;
    Registry& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.menus.insert(menu);
    return reinterpret_cast<HMENU>(menu);
}

/// Destroys menus depth first; `seen` keeps a menu placed in its own submenu from looping.
void Destroy(Menu* menu, std::set<Menu*>& seen)
{
    if (!menu || !seen.insert(menu).second)
        return;
    {
        Registry& state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        if (!state.menus.erase(menu))
            return;
    }
    for (Item& item : menu->items)
        if (item.subMenu) {
            Menu* sub = nullptr;
            {
                Registry& state = State();
                std::lock_guard<std::mutex> lock(state.mutex);
                auto* candidate = reinterpret_cast<Menu*>(item.subMenu);
                if (state.menus.count(candidate))
                    sub = candidate;
            }
            Destroy(sub, seen);
        }
    delete menu;
}

Item* FindIn(HMENU hMenu, UINT id, HMENU* owner, int* index, int depth)
{
    Menu* menu = depth == 0 ? FromHandle(hMenu) : nullptr;
    if (depth > 0) {
        Registry& state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        auto* candidate = reinterpret_cast<Menu*>(hMenu);
        if (state.menus.count(candidate))
            menu = candidate;
    }
    if (!menu || depth > 32)
        return nullptr;
    for (size_t i = 0; i < menu->items.size(); ++i) {
        Item& item = menu->items[i];
        if (item.subMenu) {
            if (Item* found = FindIn(item.subMenu, id, owner, index, depth + 1))
                return found;
        } else if (item.id == id && !(item.type & MFT_SEPARATOR)) {
            if (owner)
                *owner = hMenu;
            if (index)
                *index = static_cast<int>(i);
            return &item;
        }
    }
    return nullptr;
}

/// Fills an item from the MF_ flags and argument of InsertMenu, AppendMenu and ModifyMenu.
bool ItemFromFlags(UINT flags, UINT_PTR idNewItem, LPCSTR newItem, Item& item)
{
    item = Item{};
    item.type = flags
                & (MF_BITMAP | MF_OWNERDRAW | MF_MENUBARBREAK | MF_MENUBREAK | MF_SEPARATOR
                   | MF_RIGHTJUSTIFY);
    item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
    if (flags & MF_POPUP) {
        auto sub = reinterpret_cast<HMENU>(idNewItem);
        if (!FromHandle(sub))
            return false;
        item.subMenu = sub;
        item.id = static_cast<UINT>(idNewItem);
    } else {
        item.id = static_cast<UINT>(idNewItem);
    }
    if (flags & MF_SEPARATOR)
        item.id = 0;
    else if (flags & MF_BITMAP)
        item.bitmap = reinterpret_cast<HBITMAP>(const_cast<char*>(newItem));
    else if (flags & MF_OWNERDRAW)
        item.data = reinterpret_cast<ULONG_PTR>(newItem);
    else if (newItem)
        item.text = newItem;
    return true;
}

bool Insert(HMENU hMenu, UINT position, bool byPosition, Item item)
{
    Menu* menu = FromHandle(hMenu);
    if (!menu)
        return false;
    if (byPosition) {
        const size_t at = position < menu->items.size() ? position : menu->items.size();
        menu->items.insert(menu->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
        return true;
    }
    HMENU owner = nullptr;
    int index = 0;
    if (!FindItem(hMenu, position, MF_BYCOMMAND, &owner, &index)) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return false;
    }
    Menu* target = FromHandle(owner);
    target->items.insert(target->items.begin() + index, std::move(item));
    return true;
}

bool Remove(HMENU hMenu, UINT position, UINT flags, bool destroySubMenu)
{
    HMENU owner = nullptr;
    int index = 0;
    if (!FindItem(hMenu, position, flags, &owner, &index))
        return false;
    Menu* menu = FromHandle(owner);
    const HMENU sub = menu->items[static_cast<size_t>(index)].subMenu;
    menu->items.erase(menu->items.begin() + index);
    if (destroySubMenu && sub)
        DestroyMenu(sub);
    return true;
}

// Resource templates. Text is UTF-16 in both forms.
class TemplateReader
{
public:
    TemplateReader(const BYTE* data, size_t size)
        : m_data(data)
        , m_size(size)
    {}

    bool Word(WORD& value)
    {
        if (m_at + 2 > m_size)
            return false;
        value = static_cast<WORD>(m_data[m_at] | m_data[m_at + 1] << 8);
        m_at += 2;
        return true;
    }
    bool Dword(DWORD& value)
    {
        WORD low = 0, high = 0;
        if (!Word(low) || !Word(high))
            return false;
        value = low | static_cast<DWORD>(high) << 16;
        return true;
    }
    bool Text(std::string& text)
    {
        std::u16string wide;
        for (;;) {
            WORD c = 0;
            if (!Word(c))
                return false;
            if (!c)
                break;
            wide.push_back(static_cast<char16_t>(c));
        }
        text = Utf8FromUtf16(wide);
        return true;
    }
    bool Skip(size_t bytes)
    {
        if (bytes > m_size - m_at)
            return false;
        m_at += bytes;
        return true;
    }
    bool Align4() { return Skip((4 - m_at % 4) % 4); }

    // Zeros read as items that never end a menu, so an unsized template that lost its end
    // would otherwise be read on past its memory.
    bool NextItem() { return ++m_items <= kMaxItems; }

private:
    static constexpr int kMaxItems = 2048;

    const BYTE* m_data;
    size_t m_size;
    size_t m_at = 0;
    int m_items = 0;
};

constexpr int kMaxTemplateDepth = 32;

bool ReadMenuItems(TemplateReader& in, HMENU hMenu, int depth)
{
    if (depth > kMaxTemplateDepth)
        return false;
    for (;;) {
        WORD flags = 0, id = 0;
        if (!in.NextItem() || !in.Word(flags))
            return false;
        if (!(flags & MF_POPUP) && !in.Word(id))
            return false;
        Item item;
        if (!in.Text(item.text))
            return false;
        item.type = flags & (MF_MENUBARBREAK | MF_MENUBREAK | MF_RIGHTJUSTIFY | MF_OWNERDRAW);
        item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
        item.id = id;
        if (!(flags & MF_POPUP) && id == 0 && item.text.empty())
            item.type |= MFT_SEPARATOR;
        if (flags & MF_POPUP) {
            item.subMenu = CreatePopupMenu();
            FromHandle(hMenu)->items.push_back(item);
            if (!ReadMenuItems(in, item.subMenu, depth + 1))
                return false;
        } else {
            FromHandle(hMenu)->items.push_back(item);
        }
        if (flags & MF_END)
            return true;
    }
}

bool ReadMenuExItems(TemplateReader& in, HMENU hMenu, int depth)
{
    if (depth > kMaxTemplateDepth)
        return false;
    for (;;) {
        DWORD type = 0, state = 0, id = 0;
        WORD resInfo = 0;
        Item item;
        if (!in.NextItem() || !in.Align4() || !in.Dword(type) || !in.Dword(state) || !in.Dword(id)
            || !in.Word(resInfo) || !in.Text(item.text))
            return false;
        item.type = type;
        item.state = state;
        item.id = id;
        if (resInfo & 0x01) {
            DWORD helpId = 0;
            if (!in.Align4() || !in.Dword(helpId))
                return false;
            item.subMenu = CreatePopupMenu();
            FromHandle(hMenu)->items.push_back(item);
            if (!ReadMenuExItems(in, item.subMenu, depth + 1))
                return false;
        } else {
            FromHandle(hMenu)->items.push_back(item);
        }
        if (resInfo & MF_END)
            return true;
    }
}

HMENU LoadTemplate(const BYTE* data, size_t size)
{
    TemplateReader in(data, size);
    WORD version = 0, offset = 0;
    bool ok = in.Word(version) && in.Word(offset) && (version == 0 || version == 1);
    HMENU menu = ok ? CreateMenu() : nullptr;
    if (ok) {
        ok = in.Skip(offset);
        if (ok && version == 0)
            ok = ReadMenuItems(in, menu, 0);
        else if (ok)
            ok = ReadMenuExItems(in, menu, 0);
    }
    if (!ok) {
        if (menu)
            DestroyMenu(menu);
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return menu;
}

void CopyText(const std::string& text, LPSTR buffer, UINT& cch)
{
    if (!buffer || cch == 0) {
        cch = static_cast<UINT>(text.size());
        return;
    }
    const size_t n = text.size() < cch - 1 ? text.size() : cch - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    cch = static_cast<UINT>(n);
}

} // namespace

Menu* FromHandle(HMENU hMenu)
{
    auto* menu = reinterpret_cast<Menu*>(hMenu);
    Registry& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!menu || !state.menus.count(menu)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return nullptr;
    }
    return menu;
}

Item* FindItem(HMENU hMenu, UINT uPosition, UINT uFlags, HMENU* owner, int* index)
{
    if (uFlags & MF_BYPOSITION) {
        Menu* menu = FromHandle(hMenu);
        if (!menu)
            return nullptr;
        if (uPosition >= menu->items.size()) {
            SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
            return nullptr;
        }
        if (owner)
            *owner = hMenu;
        if (index)
            *index = static_cast<int>(uPosition);
        return &menu->items[uPosition];
    }
    if (!FromHandle(hMenu))
        return nullptr;
    Item* item = FindIn(hMenu, uPosition, owner, index, 0);
    if (!item)
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return item;
}

char32_t Mnemonic(const std::string& text)
{
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '\t')
            break;
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        const std::u16string rest = Utf16FromUtf8(text.substr(i + 1, 4));
        return rest.empty() ? 0 : ToLowerChar(rest[0]);
    }
    return 0;
}

} // namespace platform::menu

using platform::menu::CopyText;
using platform::menu::FindItem;
using platform::menu::FromHandle;
using platform::menu::Item;

HMENU CreateMenu()
{
    return platform::menu::NewMenu(false);
}

HMENU CreatePopupMenu()
{
    return platform::menu::NewMenu(true);
}

BOOL DestroyMenu(HMENU hMenu)
{
    platform::menu::Menu* menu = FromHandle(hMenu);
    if (!menu)
        return FALSE;
    std::set<platform::menu::Menu*> seen;
    platform::menu::Destroy(menu, seen);
    return TRUE;
}

BOOL IsMenu(HMENU hMenu)
{
    const DWORD error = GetLastError();
    const bool is = FromHandle(hMenu) != nullptr;
    SetLastError(error);
    return is;
}

HMENU LoadMenuA(HINSTANCE hInstance, LPCSTR lpMenuName)
{
    const platform::resource::Entry* e =
        platform::resource::Find(hInstance, RT_MENU, lpMenuName, true, 0);
    if (!e)
        return nullptr;
    return platform::menu::LoadTemplate(e->data, e->size);
}

HMENU LoadMenuIndirectA(const void* lpMenuTemplate)
{
    if (!lpMenuTemplate) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return platform::menu::LoadTemplate(static_cast<const BYTE*>(lpMenuTemplate),
                                        static_cast<size_t>(1) << 30);
}

HMENU GetSubMenu(HMENU hMenu, int nPos)
{
    platform::menu::Menu* menu = FromHandle(hMenu);
    if (!menu || nPos < 0 || static_cast<size_t>(nPos) >= menu->items.size())
        return nullptr;
    return menu->items[static_cast<size_t>(nPos)].subMenu;
}

int GetMenuItemCount(HMENU hMenu)
{
    platform::menu::Menu* menu = FromHandle(hMenu);
    return menu ? static_cast<int>(menu->items.size()) : -1;
}

UINT GetMenuItemID(HMENU hMenu, int nPos)
{
    platform::menu::Menu* menu = FromHandle(hMenu);
    if (!menu || nPos < 0 || static_cast<size_t>(nPos) >= menu->items.size())
        return static_cast<UINT>(-1);
    const Item& item = menu->items[static_cast<size_t>(nPos)];
    return item.subMenu ? static_cast<UINT>(-1) : item.id;
}

BOOL InsertMenuA(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem)
{
    Item item;
    if (!FromHandle(hMenu) || !platform::menu::ItemFromFlags(uFlags, uIDNewItem, lpNewItem, item))
        return FALSE;
    return platform::menu::Insert(hMenu, uPosition, uFlags & MF_BYPOSITION, std::move(item));
}

BOOL AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem)
{
    return InsertMenuA(hMenu, static_cast<UINT>(-1), uFlags | MF_BYPOSITION, uIDNewItem, lpNewItem);
}

BOOL ModifyMenuA(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem)
{
    Item* item = FindItem(hMnu, uPosition, uFlags);
    Item replacement;
    if (!item || !platform::menu::ItemFromFlags(uFlags, uIDNewItem, lpNewItem, replacement))
        return FALSE;
    const HMENU old = item->subMenu;
    replacement.checked = item->checked;
    replacement.unchecked = item->unchecked;
    *item = std::move(replacement);
    // The item no longer opens the menu it opened, which nobody else owns.
    if (old && old != item->subMenu)
        DestroyMenu(old);
    return TRUE;
}

BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags)
{
    return platform::menu::Remove(hMenu, uPosition, uFlags, false);
}

BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags)
{
    return platform::menu::Remove(hMenu, uPosition, uFlags, true);
}

namespace {

constexpr UINT kInfoSizeWithoutBitmap = offsetof(MENUITEMINFOA, hbmpItem);

bool ValidInfo(const MENUITEMINFOA* info)
{
    if (!info || info->cbSize < kInfoSizeWithoutBitmap) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

bool ApplyInfo(const MENUITEMINFOA& info, Item& item)
{
    const UINT mask = info.fMask;
    if ((mask & MIIM_SUBMENU) && info.hSubMenu && !FromHandle(info.hSubMenu))
        return false;
    if (mask & (MIIM_TYPE | MIIM_FTYPE))
        item.type = info.fType;
    if (mask & MIIM_TYPE) {
        if (info.fType & MFT_BITMAP)
            item.bitmap = reinterpret_cast<HBITMAP>(info.dwTypeData);
        else if (!(info.fType & (MFT_SEPARATOR | MFT_OWNERDRAW)))
            item.text = info.dwTypeData ? info.dwTypeData : "";
    }
    if (mask & MIIM_STRING)
        item.text = info.dwTypeData ? info.dwTypeData : "";
    if ((mask & MIIM_BITMAP) && info.cbSize >= sizeof(MENUITEMINFOA))
        item.bitmap = info.hbmpItem;
    if (mask & MIIM_STATE)
        item.state = info.fState;
    if (mask & MIIM_ID)
        item.id = info.wID;
    if (mask & MIIM_SUBMENU)
        item.subMenu = info.hSubMenu;
    if (mask & MIIM_CHECKMARKS) {
        item.checked = info.hbmpChecked;
        item.unchecked = info.hbmpUnchecked;
    }
    if (mask & MIIM_DATA)
        item.data = info.dwItemData;
    return true;
}

} // namespace

BOOL InsertMenuItemA(HMENU hmenu, UINT item, BOOL fByPosition, LPCMENUITEMINFOA lpmi)
{
    Item created;
    if (!ValidInfo(lpmi) || !FromHandle(hmenu) || !ApplyInfo(*lpmi, created))
        return FALSE;
    return platform::menu::Insert(hmenu, item, fByPosition, std::move(created));
}

BOOL GetMenuItemInfoA(HMENU hmenu, UINT item, BOOL fByPosition, LPMENUITEMINFOA lpmii)
{
    if (!ValidInfo(lpmii))
        return FALSE;
    Item* found = FindItem(hmenu, item, fByPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!found)
        return FALSE;
    MENUITEMINFOA& info = *lpmii;
    const UINT mask = info.fMask;
    if (mask & (MIIM_TYPE | MIIM_FTYPE))
        info.fType = found->type;
    if (mask & MIIM_TYPE) {
        if (found->type & MFT_BITMAP)
            info.dwTypeData = reinterpret_cast<LPSTR>(found->bitmap);
        else if (!(found->type & (MFT_SEPARATOR | MFT_OWNERDRAW)))
            CopyText(found->text, info.dwTypeData, info.cch);
    } else if (mask & MIIM_STRING) {
        CopyText(found->text, info.dwTypeData, info.cch);
    }
    if ((mask & MIIM_BITMAP) && info.cbSize >= sizeof(MENUITEMINFOA))
        info.hbmpItem = found->bitmap;
    if (mask & MIIM_STATE)
        info.fState = found->state;
    if (mask & MIIM_ID)
        info.wID = found->id;
    if (mask & MIIM_SUBMENU)
        info.hSubMenu = found->subMenu;
    if (mask & MIIM_CHECKMARKS) {
        info.hbmpChecked = found->checked;
        info.hbmpUnchecked = found->unchecked;
    }
    if (mask & MIIM_DATA)
        info.dwItemData = found->data;
    return TRUE;
}

BOOL SetMenuItemInfoA(HMENU hmenu, UINT item, BOOL fByPositon, LPCMENUITEMINFOA lpmii)
{
    if (!ValidInfo(lpmii))
        return FALSE;
    Item* found = FindItem(hmenu, item, fByPositon ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!found)
        return FALSE;
    Item changed = *found;
    if (!ApplyInfo(*lpmii, changed))
        return FALSE;
    *found = std::move(changed);
    return TRUE;
}

DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck)
{
    Item* item = FindItem(hMenu, uIDCheckItem, uCheck);
    if (!item)
        return static_cast<DWORD>(-1);
    const DWORD previous = item->state & MF_CHECKED;
    item->state = (item->state & ~MF_CHECKED) | (uCheck & MF_CHECKED);
    return previous;
}

BOOL CheckMenuRadioItem(HMENU hmenu, UINT first, UINT last, UINT check, UINT flags)
{
    HMENU owner = hmenu;
    if (!(flags & MF_BYPOSITION) && !FindItem(hmenu, check, MF_BYCOMMAND, &owner))
        return FALSE;
    platform::menu::Menu* menu = FromHandle(owner);
    if (!menu || first > last)
        return FALSE;
    bool found = false;
    for (size_t i = 0; i < menu->items.size(); ++i) {
        Item& item = menu->items[i];
        const UINT key = (flags & MF_BYPOSITION) ? static_cast<UINT>(i) : item.id;
        if (key < first || key > last || item.subMenu || (item.type & MFT_SEPARATOR))
            continue;
        if (key == check) {
            item.type |= MFT_RADIOCHECK;
            item.state |= MFS_CHECKED;
            found = true;
        } else {
            item.state &= ~MFS_CHECKED;
        }
    }
    if (!found)
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return found;
}

BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable)
{
    Item* item = FindItem(hMenu, uIDEnableItem, uEnable);
    if (!item)
        return -1;
    const UINT bits = MF_GRAYED | MF_DISABLED;
    const BOOL previous = static_cast<BOOL>(item->state & bits);
    item->state = (item->state & ~bits) | (uEnable & bits);
    return previous;
}

UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags)
{
    Item* item = FindItem(hMenu, uId, uFlags);
    if (!item)
        return static_cast<UINT>(-1);
    UINT state = item->type | item->state;
    if (item->subMenu) {
        const int count = GetMenuItemCount(item->subMenu);
        state = (state & 0xFF) | MF_POPUP | static_cast<UINT>(count < 0 ? 0 : count & 0xFF) << 8;
    }
    return state;
}

int GetMenuStringA(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags)
{
    Item* item = FindItem(hMenu, uIDItem, flags);
    if (!item)
        return 0;
    if (lpString && cchMax > 0)
        lpString[0] = 0;
    if (item->type & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW))
        return 0;
    UINT cch = lpString ? static_cast<UINT>(cchMax < 0 ? 0 : cchMax) : 0;
    CopyText(item->text, lpString, cch);
    return static_cast<int>(cch);
}

BOOL SetMenuDefaultItem(HMENU hMenu, UINT uItem, UINT fByPos)
{
    platform::menu::Menu* menu = FromHandle(hMenu);
    if (!menu)
        return FALSE;
    int chosen = -1;
    if (uItem != static_cast<UINT>(-1)) {
        for (size_t i = 0; i < menu->items.size() && chosen < 0; ++i)
            if (fByPos ? i == uItem : menu->items[i].id == uItem && !menu->items[i].subMenu)
                chosen = static_cast<int>(i);
        if (chosen < 0) {
            SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
            return FALSE;
        }
    }
    for (size_t i = 0; i < menu->items.size(); ++i) {
        Item& item = menu->items[i];
        item.state =
            static_cast<int>(i) == chosen ? item.state | MFS_DEFAULT : item.state & ~MFS_DEFAULT;
    }
    return TRUE;
}

UINT GetMenuDefaultItem(HMENU hMenu, UINT fByPos, UINT gmdiFlags)
{
    platform::menu::Menu* menu = FromHandle(hMenu);
    if (!menu)
        return static_cast<UINT>(-1);
    for (size_t i = 0; i < menu->items.size(); ++i) {
        const Item& item = menu->items[i];
        if (!(item.state & MFS_DEFAULT))
            continue;
        if ((item.state & MFS_DISABLED) && !(gmdiFlags & GMDI_USEDISABLED))
            return static_cast<UINT>(-1);
        if (item.subMenu && (gmdiFlags & GMDI_GOINTOPOPUPS)) {
            const UINT inner = GetMenuDefaultItem(item.subMenu, fByPos, gmdiFlags);
            if (inner != static_cast<UINT>(-1))
                return inner;
        }
        return fByPos ? static_cast<UINT>(i) : item.id;
    }
    return static_cast<UINT>(-1);
}

BOOL SetMenuItemBitmaps(HMENU hMenu, UINT uPosition, UINT uFlags, HBITMAP hBitmapUnchecked,
                        HBITMAP hBitmapChecked)
{
    Item* item = FindItem(hMenu, uPosition, uFlags);
    if (!item)
        return FALSE;
    item->unchecked = hBitmapUnchecked;
    item->checked = hBitmapChecked;
    return TRUE;
}
