#pragma once

#pragma GCC visibility push(default)

#include <string>

namespace platform {

/// While one lives, the print dialogs of this thread propose path (a full path) as the file a
/// print to a file writes, instead of a name of the dialog's own. Proposals nest; the innermost
/// one holds.
class PrintFileProposal
{
public:
    explicit PrintFileProposal(const std::string& path);
    ~PrintFileProposal();

    PrintFileProposal(const PrintFileProposal&) = delete;
    PrintFileProposal& operator=(const PrintFileProposal&) = delete;

    /// The path proposed now; empty without a proposal.
    static std::string Current();

private:
    std::string m_previous;
};

} // namespace platform

#pragma GCC visibility pop
