// Reads arbitrary bytes as vCard text, as the address book reads a contacts file.
#include "AddressBook.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const platform::office::Contact& contact :
         platform::office::AddressBook::ParseCards(text)) {
        // Every person handed to the dialog has a name.
        if (contact.displayName.empty())
            std::abort();
    }
    return 0;
}
