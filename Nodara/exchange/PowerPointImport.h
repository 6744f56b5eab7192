#pragma once

#include "exchange/ImportBase.h"
#include "exchange/PowerPoint.h"

#include <afxstr.h>
#include <guiddef.h>

#include <memory>
#include <vector>

class CObjectRes;

namespace PowerPoint {
struct _Slide;
struct Shape;
struct Shapes;
} // namespace PowerPoint

/// Reads a presentation into a new map. One the PowerPoint export wrote comes back as its tree,
/// with the objects, links and notes of its slides; any other becomes one main branch from its
/// first slide with the other slides below it. Pictures and sounds go into the import folder;
/// what the map cannot hold is converted or left out with a warning.
class CPowerPointImport : public CImportBase, public CPowerPoint
{
public:
    /// One slide: its node and parent ids from its name, the branch made for it.
    struct SlideRecord
    {
        PowerPoint::_Slide* pSlide = nullptr; // a reference of the record
        GUID nodeId{};
        GUID parentId{};
        GUID createdId{};
        long slideId = 0;
    };

    explicit CPowerPointImport(CMindMapDoc* pDocument);
    ~CPowerPointImport() override;

    /// The import into a new map: asks for the file (when `pszPath` is null), makes the import
    /// folder, runs the job and saves the map beside the folder, asking before it replaces a
    /// map of that name. False when the map should be closed again.
    static bool ImportIntoMap(CMindMapDoc* pDocument, const char* pszPath);

    /// 0 when the map was filled, -1 otherwise.
    int Execute() override;
    /// Empties the records, then lets the program go.
    void CleanUp() override;
    /// 1 done, 0 failed.
    virtual int Import();

    /// Node and parent id from a slide name: a registry-form GUID, then from the 39th character
    /// on the parent's; GUID_NULL where the name says none.
    static void ParseSlideName(const CString& name, GUID& nodeId, GUID& parentId);
    /// What the export wrote behind "_ND_", its counter and an underscore; empty for any other
    /// name.
    static CString GetShapeTag(const CString& name);
    /// The numbers of a tag behind its prefix ("branch_", "floating_" or none), as many as
    /// there are; the defaults stay for missing ones.
    static void TagNumbers(const CString& tag, const char* prefix, int* pNumbers, int nCount);
    /// A slide sub-address "id,index,title": false when it has no slide id.
    static bool ParseSubAddress(const CString& subAddress, long& slideId, CString& title);
    /// The import folder and name, made free: picture.png, picture01.png, picture02.png …
    CString GetUniqueFileName(const CString& name);
    /// The warnings shown at the end, each followed by an empty line.
    const CString& GetWarnings() const { return m_warnings; }

    CString m_importFolder;
    CString m_sourceFile;
    CString m_destinationFolder;
    bool m_bBulletsAsBranches = false;
    std::vector<SlideRecord> m_records;
    CString m_currentTitle;

protected:
    virtual void FillNode(CNode* pNode, PowerPoint::_Slide* pSlide);
    virtual CString GetSlideTitle(PowerPoint::_Slide* pSlide);
    virtual CString GetNotesText(PowerPoint::_Slide* pSlide);
    virtual void ImportShapes(CNode* pNode, PowerPoint::Shapes* pShapes);
    virtual void ImportShape(CNode* pNode, PowerPoint::Shape* pShape);
    virtual void ImportTextShape(CNode* pNode, PowerPoint::Shape* pShape);
    virtual void ImportFloatingComment(CNode* pNode, PowerPoint::Shape* pShape);
    virtual CObjectRes* ImportSound(PowerPoint::Shape* pShape);
    virtual PowerPoint::Shape* FindBodyShape(PowerPoint::Shapes* pShapes);
    virtual bool BulletsToBranches(CNode* pNode, PowerPoint::Shape* pShape);
    virtual void ImportLinkBox(CNode* pNode, PowerPoint::Shape* pShape);
    virtual bool ImportButton(CNode* pNode, PowerPoint::Shape* pShape);
    virtual void AddWarning(UINT nID, const CString& argument = CString());
    virtual void CheckAnimation(PowerPoint::Shape* pShape);

private:
    /// Attaches the object and keeps the shape's place on it.
    void Attach(CNode* pNode, CObjectRes* pObject, PowerPoint::Shape* pShape);
    /// A hypertext, button or file object's link from a click address.
    void LinkTo(CObjectRes* pObject, const CString& address);
    void ImportPicture(CNode* pNode, PowerPoint::Shape* pShape, const CString& tag);
    CNode* NodeOf(const SlideRecord& record);

    /// The two rich edit controls a text shape's runs pass through, made at the first one and
    /// kept until CleanUp: making them costs more than the text they carry.
    struct TextEditors;
    TextEditors* GetTextEditors();

    std::unique_ptr<TextEditors> m_pTextEditors;
    CString m_warnings;
    int m_nVersion = 0;
};
