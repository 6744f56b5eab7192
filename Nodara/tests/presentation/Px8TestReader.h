/*
 * Opens a presentation with the presentation library and copies its content into plain strings,
 * numbers and ids, which a test can still compare once the document is gone. Px8TestRead builds a
 * Px8TestReader, whose constructor opens the file and starts ReadPages; that walks the page tree
 * and hands each loaded page to ReadObjects, which turns events and actions into text through the
 * helper functions. Px8TestDrawPage instead needs an open document, such as the one a live reader
 * gives out through Document(), and renders one page to an image. Each successful LoadPage is
 * matched by a ReleasePage.
 */
#pragma once

// What a presentation file holds, read back with the presentation library: the pages in tree
// order with their objects, tags, events and actions, for the tests that export or import; and a
// page drawn as the presentation program shows it.

#include "web/ImageExport.h"

#include <Pictor/Pictor.h>
#include <Px8ImpExp/Action.h>
#include <Px8ImpExp/ActionList.h>
#include <Px8ImpExp/AdvSurface.h>
#include <Px8ImpExp/ButtonObject.h>
#include <Px8ImpExp/DisplayManager.h>
#include <Px8ImpExp/DrawContext.h>
#include <Px8ImpExp/EmailAction.h>
#include <Px8ImpExp/EventList.h>
#include <Px8ImpExp/ExecAction.h>
#include <Px8ImpExp/FlashObject.h>
#include <Px8ImpExp/HttpAction.h>
#include <Px8ImpExp/LayoutObject.h>
#include <Px8ImpExp/LayoutObjectList.h>
#include <Px8ImpExp/MediaPlayerObject.h>
#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/PageAction.h>
#include <Px8ImpExp/PageManager.h>
#include <Px8ImpExp/PictureObject.h>
#include <Px8ImpExp/Px8Document.h>
#include <Px8ImpExp/Px8Event.h>
#include <Px8ImpExp/Px8Factory.h>
#include <Px8ImpExp/Px8View.h>
#include <Px8ImpExp/SetCursorAction.h>
#include <Px8ImpExp/ShellExecuteAction.h>
#include <Px8ImpExp/Text.h>
#include <Px8ImpExp/TextObject.h>
#include <Px8ImpExp/WaveAction.h>
#include <Vault/POM.h>

#include <atlbase.h>
#include <gdiplus.h>

#include <cstring>
#include <string>
#include <vector>

namespace px8test {

// A null BSTR stands for an empty string and is tested first, because a std::string must not be
// built from a null pointer. The CW2A buffer lives only to the end of the expression, so the text
// is copied out at once.
inline std::string Px8TestText(const CComBSTR& text)
{
    return text.m_str ? std::string(CW2A(text.m_str)) : std::string();
}

// Compares only the first 32 bits of the id, which are enough to tell the five listed events
// apart. An id that matches none of them becomes "other" rather than an error.
inline std::string Px8TestEventName(const GUID& id)
{
    struct
    {
        unsigned long first;
        const char* name;
    } const names[] = {{0x3A91CFC2, "click"},
                       {0x3A91CFC0, "down"},
                       {0x3A91CFC1, "up"},
                       {0xD0599F60, "enter"},
                       {0xD0599F61, "leave"}};
    for (const auto& entry : names)
        if (id.Data1 == entry.first)
            return entry.name;
    return "other";
}

/// An action as the test compares it: its type and what it was given.
inline std::string Px8TestAction(CAction* pAction)
{
    // Each branch below returns, so both strings are still empty when a getter receives their
    // address; writing over a filled CComBSTR that way would leak its text.
    CComBSTR a, b;
    if (auto* p = dynamic_cast<CPageAction*>(pAction)) {
        // The getters' results are not checked, so the preset 0 is printed if the call leaves the
        // value alone. A page action to Start with duration 500 gives "page Start 500".
        long duration = 0;
        p->get_PageName(&a);
        p->get_Duration(&duration);
        return "page " + Px8TestText(a) + " " + std::to_string(duration);
    }
    if (auto* p = dynamic_cast<CHttpAction*>(pAction)) {
        short bNew = 0;
        p->get_URL(&a);
        p->get_InNewWindow(&bNew);
        return "web " + Px8TestText(a) + " " + std::to_string(bNew);
    }
    if (auto* p = dynamic_cast<CShellExecuteAction*>(pAction)) {
        p->get_File(&a);
        p->get_Verb(&b);
        return "shell " + Px8TestText(a) + " " + Px8TestText(b);
    }
    if (auto* p = dynamic_cast<CEmailAction*>(pAction)) {
        p->get_To(&a);
        return "mail " + Px8TestText(a);
    }
    if (auto* p = dynamic_cast<CExecAction*>(pAction)) {
        p->get_File(&a);
        p->get_CommandLine(&b);
        return "exec " + Px8TestText(a) + " " + Px8TestText(b);
    }
    if (auto* p = dynamic_cast<CWaveAction*>(pAction)) {
        p->get_SoundPath(&a);
        return "sound " + Px8TestText(a);
    }
    if (auto* p = dynamic_cast<CSetCursorAction*>(pAction))
        return "cursor " + std::to_string(p->m_type);
    // An action without a branch above is reported by its type alone, without its parameters.
    // pAction is dereferenced here and must not be null.
    return std::string(pAction->GetType().GetString());
}

/// A layout object as read back from a presentation file.
struct Px8TestObject
{
    GUID id = {};
    std::string type;
    std::string name;
    std::string notes;
    LONG x = 0, y = 0, width = 0, height = 0;
    // Also holds a media player's file or a Flash object's movie.
    std::string path; // a picture's file
    std::string text; // a button's caption, a text box's text
    std::string font; // a button's face and size
    /// "event: action, action" per event, in order.
    std::vector<std::string> events;
};

struct Px8TestPage
{
    GUID id = {};
    std::string name;
    std::string description;
    std::string notes;
    // The name of the direct parent only; empty for a top-level page.
    std::string parent;
    std::vector<Px8TestObject> objects;
    // With duplicate names the first object in list order wins. The pointer refers into `objects`,
    // so it is valid only while this page lives and the vector is unchanged.
    const Px8TestObject* Find(const std::string& name) const
    {
        for (const Px8TestObject& object : objects)
            if (object.name == name)
                return &object;
        return nullptr;
    }
};

/// What a presentation file holds, read with the presentation library.
struct Px8TestFile
{
    // When this is false, the id, the sizes and the page list below keep their defaults.
    bool bOpened = false;
    GUID documentId = {};
    short width = 0, height = 0;
    std::vector<Px8TestPage> pages; // in tree order, depth first
    const Px8TestPage* Find(const std::string& name) const
    {
        for (const Px8TestPage& page : pages)
            if (page.name == name)
                return &page;
        return nullptr;
    }
    // Prefixes only the direct parent: for a page A holding B, which holds C, the result is "A",
    // "A/B", "B/C".
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const Px8TestPage& page : pages)
            names.push_back(page.parent.empty() ? page.name : page.parent + "/" + page.name);
        return names;
    }
};

class Px8TestReader
{
public:
    explicit Px8TestReader(const std::string& path)
    {
        // The store created below is given this factory's address, so the factory is set up first.
        InitializeFactory(m_factory);
        m_pDocument = new CPx8Document;
        // The id under which the export stores the document object.
        const GUID documentObjectId = {
            0x2A880404, 0x9E60, 0x462E, {0xA9, 0xD1, 0x22, 0x82, 0xC3, 0x58, 0x2E, 0x35}};
        m_pDocument->Initialize(new CPOM(&m_factory), "Px8Document", documentObjectId);
        m_file.bOpened = m_pDocument->Open(path.c_str(), 1) == 1;
        if (!m_file.bOpened)
            return;
        m_file.documentId = m_pDocument->GetDocumentId();
        m_file.width = m_pDocument->GetWindowWidth();
        m_file.height = m_pDocument->GetWindowHeight();
        // The null id as parent asks for the top-level pages.
        ReadPages(GUID{}, "");
    }
    // The body runs before the members are destroyed, so the factory still exists while the
    // document is deleted.
    ~Px8TestReader() { m_pDocument->Delete(); }
    // A copy would share the raw document pointer, and both destructors would call Delete on it.
    Px8TestReader(const Px8TestReader&) = delete;
    Px8TestReader& operator=(const Px8TestReader&) = delete;

    const Px8TestFile& File() const { return m_file; }
    // The reader keeps ownership; the pointer must not be used after the reader is destroyed.
    CPx8Document* Document() { return m_pDocument; }

private:
    // Appends a page before reading its sub-pages, which gives the parent-first order. The next
    // sibling is looked up from the current id once the sub-pages are done, and the null id ends
    // the loop.
    void ReadPages(const GUID& parentId, const std::string& parentName)
    {
        CPageManager& pages = m_pDocument->GetPageManager();
        for (GUID id = pages.GetFirstPage(parentId);
             std::memcmp(&id, &GUID_NULL, sizeof(GUID)) != 0; id = pages.GetNextPage(id)) {
            Px8TestPage read;
            read.id = id;
            read.name = pages.GetPageName(id).c_str();
            read.description = pages.GetPageDescription(id).c_str();
            read.parent = parentName;
            // A page that does not load still gets an entry with its name and description, but
            // with empty notes and no objects. Everything needed is copied before the release.
            if (CPage* pPage = pages.LoadPage(id)) {
                read.notes = pPage->GetNotes().c_str();
                ReadObjects(pPage, read);
                pages.ReleasePage(pPage);
            }
            m_file.pages.push_back(read);
            // The name is passed by reference from the local `read`, not from the vector element,
            // which may move as the recursion appends pages.
            ReadPages(id, read.name);
        }
    }
    void ReadObjects(CPage* pPage, Px8TestPage& read)
    {
        CLayoutObjectList* pList = pPage->GetObjectList();
        for (CPersistentListElement* p = pList ? pList->GetHead() : nullptr; p;
             p = p->GetNextElement()) {
            // The list is walked through its general element type, so elements that are not layout
            // objects are skipped.
            auto* pObject = dynamic_cast<CLayoutObject*>(p);
            if (!pObject)
                continue;
            Px8TestObject object;
            object.id = pObject->GetObjectId();
            object.type = pObject->GetType().GetString();
            object.name = pObject->GetName();
            object.notes = pObject->GetNotes().c_str();
            pObject->get_X(&object.x);
            pObject->get_Y(&object.y);
            pObject->get_Width(&object.width);
            pObject->get_Height(&object.height);
            if (auto* pPicture = dynamic_cast<CPictureObject*>(pObject))
                object.path = pPicture->GetPath().c_str();
            if (auto* pButton = dynamic_cast<CButtonObject*>(pObject)) {
                object.text = pButton->GetText().c_str();
                object.font = std::string(pButton->GetFaceName().c_str()) + " "
                              + std::to_string(pButton->GetFontSizeValue());
            }
            if (auto* pText = dynamic_cast<CTextObject*>(pObject))
                if (CText* pModel = pText->GetText())
                    object.text = pModel->GetText().c_str();
            // A null string leaves `path` alone, so the picture path set above is not wiped for
            // objects that are neither a player nor a Flash object.
            CComBSTR file;
            if (auto* pPlayer = dynamic_cast<CMediaPlayerObject*>(pObject))
                pPlayer->get_FileName(&file);
            if (auto* pFlash = dynamic_cast<CFlashObject*>(pObject))
                pFlash->get_Movie(&file);
            if (file.m_str)
                object.path = Px8TestText(file);
            CEventList* pEvents = pObject->PeekEventList();
            for (CPersistentListElement* e = pEvents ? pEvents->GetHead() : nullptr; e;
                 e = e->GetNextElement()) {
                auto* pEvent = dynamic_cast<CPx8Event*>(e);
                if (!pEvent)
                    continue;
                // Builds text such as "click: page Start 500; cursor 2;". Each action ends with a
                // semicolon, and an event without actions stays "click:".
                std::string text = Px8TestEventName(pEvent->GetEventId()) + ":";
                CActionList* pActions = pEvent->GetActions(false);
                for (CPersistentListElement* a = pActions ? pActions->GetHead() : nullptr; a;
                     a = a->GetNextElement())
                    if (auto* pAction = dynamic_cast<CAction*>(a))
                        text += " " + Px8TestAction(pAction) + ";";
                object.events.push_back(text);
            }
            read.objects.push_back(object);
        }
    }

    CPx8Factory m_factory;
    CPx8Document* m_pDocument = nullptr;
    Px8TestFile m_file;
};

// Returns a copy, because the reader and its document are gone when the function ends. Check
// bOpened first: a file that failed to open looks otherwise like one without pages.
inline Px8TestFile Px8TestRead(const std::string& path)
{
    Px8TestReader reader(path);
    return reader.File();
}

/// A page of a written presentation drawn as the presentation program shows it.
class Px8TestPageView : public CPx8View
{
public:
    explicit Px8TestPageView(CPx8Document* pDocument)
        : m_pDocument(pDocument)
    {}
    ~Px8TestPageView() override { CPx8View::Destroy(); }
    CPx8Document* GetDocument() override { return m_pDocument; }

private:
    // Not owned; the document must outlive the view.
    CPx8Document* m_pDocument;
};

// Returns false when the page does not load, no surface is created, the surface cannot be locked
// or the image is not saved.
inline bool Px8TestDrawPage(CPx8Document* pDocument, const GUID& pageId, const std::string& path)
{
    CPageManager& pages = pDocument->GetPageManager();
    CPage* pPage = pages.LoadPage(pageId);
    if (!pPage)
        return false;
    // Pictures are read through the picture library's modules, as the presentation program has
    // them; an export run shuts its own registry down when it ends.
    const bool bStartedPictor = !CPictor::GetPictor();
    // The same flag guards the shutdown at the end, so a library the caller already had running
    // stays up.
    if (bStartedPictor)
        CPictor::Initialize();
    CDisplayManager manager;
    bool bSaved = false;
    {
        // The inner block destroys the view before the page is released and the picture library
        // shut down. The same view goes to PreparePage and UnPreparePage, which enclose the
        // drawing.
        Px8TestPageView view(pDocument);
        pPage->PreparePage(&view);
        if (CAdvSurface* pSurface = manager.CreateAdvSurface(pDocument->GetWindowWidth(),
                                                             pDocument->GetWindowHeight(), false)) {
            // The page colour goes down first, then the objects in list order, so later ones are
            // painted over earlier ones.
            pSurface->Fill(nullptr, pPage->GetColor(), nullptr);
            CLayoutObjectList* pList = pPage->GetObjectList();
            for (CPersistentListElement* p = pList ? pList->GetHead() : nullptr; p;
                 p = p->GetNextElement())
                if (auto* pObject = dynamic_cast<CLayoutObject*>(p))
                    pObject->DrawPlug(pSurface, nullptr, nullptr, &view, DRAW_BACKBUFFER);
            // Copied row by row into a picture the layer writes as PNG.
            const int width = pSurface->GetWidth();
            const int height = pSurface->GetHeight();
            Gdiplus::Bitmap picture(width, height, Gdiplus::PixelFormat32bppARGB);
            if (const BYTE* pBits = pSurface->Lock()) {
                for (int y = 0; pSurface->GetBytesPerPixel() == 4 && y < height; ++y) {
                    // Rows are found by the pitch, as a surface row may be longer than its width
                    // times 4 bytes.
                    const BYTE* pRow = pBits + static_cast<size_t>(pSurface->GetPitch()) * y;
                    // The bytes lie in the order blue, green, red; the fourth is ignored, and the
                    // three-value Color makes each pixel opaque.
                    for (int x = 0; x < width; ++x)
                        picture.SetPixel(
                            x, y, Gdiplus::Color(pRow[x * 4 + 2], pRow[x * 4 + 1], pRow[x * 4]));
                }
                pSurface->Unlock();
                bSaved = CImageExport::SaveImage(picture, path.c_str(), u"image/png", 100);
            }
            pSurface->Release();
        }
        pPage->UnPreparePage(&view);
    }
    pages.ReleasePage(pPage);
    if (bStartedPictor)
        CPictor::Shutdown();
    return bSaved;
}

} // namespace px8test
