#pragma once

// The directory object picker over the computer's user accounts.

#include <objsel.h>

#include <string>
#include <vector>

#pragma GCC visibility push(default)

namespace platform::office {

/// A person's account as the picker shows and hands it back.
struct UserAccount
{
    std::string name; // the full name, else the login
    std::string login;

    bool operator==(const UserAccount&) const = default;
};

/// The people among the entries: user ids from 1000 up, not the nobody account, named by the
/// full name of the comment field (before its first comma), else by the login; by name.
std::vector<UserAccount> UserAccountsOf(const std::vector<PasswdEntry>& entries);

/// The accounts from the current source of the password database.
std::vector<UserAccount> ComputerUserAccounts();

/// A DS_SELECTION_LIST of the accounts in one movable block, the texts after the entries.
HGLOBAL NewSelectionList(const std::vector<UserAccount>& accounts, const std::string& computer);

HRESULT CreateObjectPicker(REFIID riid, void** ppv);

} // namespace platform::office

#pragma GCC visibility pop
