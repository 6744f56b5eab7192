#pragma once

// A mind map of a few topics, with the program's creator behind its table and the clipboard and
// attach-object states registered with a state manager of their own, as a view would have them.

#include "document/MindMapDoc.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CBaseNode;
class CStateClipboard;
class CStateManager;
class CStateObjectResHandler;

class CFuzzMap
{
public:
    CFuzzMap();
    ~CFuzzMap();
    CFuzzMap(const CFuzzMap&) = delete;
    CFuzzMap& operator=(const CFuzzMap&) = delete;

    CMindMapDoc& Document() { return *m_pDocument; }
    CBaseNode* Root() const;
    /// The first main topic, with a branch below it.
    CBaseNode* Main() const;
    CStateClipboard& Clipboard() { return *m_pClipboard; }
    CStateObjectResHandler& Attach() { return *m_pAttach; }
    void SelectOnly(CDisplayableObject* pObject);
    /// What a user does after a paste: a layout and drawing pass, and a save.
    void UseTheMap();
    /// The bytes in a temporary file of the extension; its path.
    std::string WriteFile(const uint8_t* pData, size_t nSize, const char* pszExtension);

private:
    std::unique_ptr<CMindMapDoc> m_pDocument;
    std::unique_ptr<CStateManager> m_pManager;
    CStateClipboard* m_pClipboard = nullptr;     // the manager's
    CStateObjectResHandler* m_pAttach = nullptr; // the manager's
    std::string m_folder;
};
