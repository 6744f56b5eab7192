#pragma once

#include <string>
#include <vector>

// Exported for the layer's tests and fuzz target.
#pragma GCC visibility push(default)

namespace platform::office {

/// One person of the address book as the Address dialog hands it back.
struct Contact
{
    std::string displayName;
    std::string emailAddress;

    bool operator==(const Contact&) const = default;
};

/// The user's address book: the vCard files (.vcf) of one folder, where vCard sync tools keep
/// them and a contact program's export can be put.
class AddressBook
{
public:
    explicit AddressBook(std::string folder);

    /// The folder "contacts" of the user's data folder.
    static std::string DefaultFolder();

    /// The people of every .vcf file in the folder, files in name order; a missing folder or an
    /// unreadable file gives no people.
    std::vector<Contact> GetContacts() const;

    /// The people of vCard text (versions 2.1, 3.0 and 4.0) in card order. The name is FN, else
    /// one made of N, else the e-mail address; the address is the preferred EMAIL, else the
    /// first. A card with neither name nor address is left out.
    static std::vector<Contact> ParseCards(const std::string& text);

private:
    std::string m_folder;
};

} // namespace platform::office

#pragma GCC visibility pop
