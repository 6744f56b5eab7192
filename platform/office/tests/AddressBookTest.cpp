/*
 * Checks how vCard text becomes pairs of name and address, and how a whole folder of such files is
 * read. The card cases go through one parameterised test that hands each text to the static
 * ParseCards, so they need no files. The folder tests make an AddressBook for a path and ask it
 * for its contacts. Whole vectors are compared, so the order of the people counts as much as their
 * number.
 */
#include "AddressBook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::office::AddressBook;
using platform::office::Contact;

struct CardCase
{
    // Printed only when the comparison fails, as gtest itself just numbers the cases.
    const char* what;
    std::string text;
    std::vector<Contact> expected;
};

class AddressBookCards : public testing::TestWithParam<CardCase>
{
};

TEST_P(AddressBookCards, GiveTheirPeople)
{
    EXPECT_EQ(AddressBook::ParseCards(GetParam().text), GetParam().expected) << GetParam().what;
}

// Among numbered preferences the lowest wins, so PREF=2 beats PREF=5 and B gets b2@x; with no mark
// the first address stays, so D gets d1@x. In N a bare comma separates names and becomes a space,
// while an escaped one stays a comma. A card with neither name nor address, like the one holding
// only TEL, yields nobody.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, AddressBookCards,
    testing::Values(
        CardCase{"a folded name, any fold width, LF or CRLF",
                 "BEGIN:VCARD\r\nFN:Grace \r\n Hop\n\tper\r\nEMAIL:g@x.org\r\nEND:VCARD\r\n",
                 {{"Grace Hopper", "g@x.org"}}},
        CardCase{"the preferred of several addresses, however the version marks it",
                 "BEGIN:VCARD\nFN:A\nEMAIL:a1@x\nEMAIL;TYPE=work,pref:a2@x\nEND:VCARD\n"
                 "BEGIN:VCARD\nFN:B\nEMAIL;PREF=5:b1@x\nEMAIL;PREF=2:b2@x\nEND:VCARD\n"
                 "BEGIN:VCARD\nFN:C\nEMAIL;INTERNET:c1@x\nEMAIL;INTERNET;PREF:c2@x\nEND:VCARD\n"
                 "BEGIN:VCARD\nFN:D\nEMAIL:d1@x\nEMAIL:d2@x\nEND:VCARD\n",
                 {{"A", "a2@x"}, {"B", "b2@x"}, {"C", "c2@x"}, {"D", "d1@x"}}},
        CardCase{"no FN: the name from N, prefixes first; no name at all: the address",
                 "BEGIN:VCARD\nN:Curie;Marie;Salomea,Sk\\,odowska;Mme.;\nEND:VCARD\n"
                 "BEGIN:VCARD\nEMAIL:anon@x\nEND:VCARD\n"
                 "BEGIN:VCARD\nTEL:123\nEND:VCARD\n",
                 {{"Mme. Marie Salomea Sk,odowska Curie", ""}, {"anon@x", "anon@x"}}},
        CardCase{"escapes, groups, lower case names and quoted colons in parameters",
                 "begin:vcard\nitem1.fn;LANGUAGE=\"x:y\":Smith\\, John\\nJr.\n"
                 "item2.EMAIL;type=INTERNET:  js@x  \nend:vcard\n",
                 {{"Smith, John Jr.", "js@x"}}},
        CardCase{"quoted-printable with a soft line break",
                 "BEGIN:VCARD\nFN;ENCODING=QUOTED-PRINTABLE:J=C3=BCr=\ngen =3D 1\nEND:VCARD\n",
                 {{"J\xC3\xBCrgen = 1", ""}}},
        CardCase{"an agent's card inside a card is no person; text outside cards is ignored",
                 "junk\nBEGIN:VCARD\nFN:Boss\nAGENT:BEGIN:VCARD\nBEGIN:VCARD\nFN:Agent\n"
                 "EMAIL:agent@x\nEND:VCARD\nEMAIL:boss@x\nEND:VCARD\nFN:Stray\n",
                 {{"Boss", "boss@x"}}},
        CardCase{"a card cut off at the end still counts; lines without colon are skipped",
                 "BEGIN:VCARD\nno colon here\nFN:Last",
                 {{"Last", ""}}},
        CardCase{"nothing to read", "", {}}));

TEST(AddressBookTest, ReadsEveryVCardFileOfTheFolderInNameOrder)
{
    const AddressBook book(std::string(NODARA_OFFICE_TEST_DATA) + "/contacts");
    const std::vector<Contact> expected = {
        {"Dr. J\xC3\xBCrgen M\xC3\xBCller", "juergen@example.de"},
        {"Ada Lovelace", "ada@work.example"},
        {"nobody@example.org", "nobody@example.org"},
    };
    // Jürgen comes before Ada, so the people keep the order of their files and are not sorted by
    // name.
    EXPECT_EQ(book.GetContacts(), expected);
}

TEST(AddressBookTest, AMissingFolderHasNobody)
{
    EXPECT_TRUE(AddressBook("/nonexistent/contacts").GetContacts().empty());
}

} // namespace
