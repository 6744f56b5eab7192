/*
 * Fills a factory with the map's persistent classes, pairing a text name with the C++ class to be
 * made for it. Stored data names its objects by such texts, so the function has to run on a
 * factory before maps or styles are loaded through it. The names are part of the stored format:
 * renaming a class in the code must leave its text as it is.
 */
#include "MapClasses.h"

#include "BaseProperty.h"
#include "BoundaryView.h"
#include "BranchRelationObjectRes.h"
#include "BranchView.h"
#include "ButtonObjectRes.h"
#include "Calendar.h"
#include "CollapsedView.h"
#include "ColorList.h"
#include "Container.h"
#include "ContainerItem.h"
#include "FileHandle.h"
#include "FileLink.h"
#include "FlashObjectRes.h"
#include "FloatingImageView.h"
#include "FolderHandle.h"
#include "HumanResource.h"
#include "ImageObjectRes.h"
#include "ImageView.h"
#include "InfoView.h"
#include "InternalTextObjectRes.h"
#include "ItemObject.h"
#include "Layout.h"
#include "MailLink.h"
#include "MaterialResource.h"
#include "NamedProperty.h"
#include "Node.h"
#include "NoteTextView.h"
#include "ObjectDot.h"
#include "ObjectLink.h"
#include "ObjectRes.h"
#include "PropertyMap.h"
#include "RelationLink.h"
#include "RelationLinkBezier.h"
#include "RelationLinkExternal.h"
#include "SelectRect.h"
#include "SoundObjectRes.h"
#include "StyleGroup.h"
#include "TaskRelation.h"
#include "TaskTimeInfo.h"
#include "TextDocObjectRes.h"
#include "TextNote.h"
#include "TextObjectRes.h"
#include "TextView.h"
#include "TimeInfo.h"
#include "UrlLink.h"
#include "VideoObjectRes.h"
#include "WeekDay.h"
#include "WorkingTime.h"

#include <Vault/Factory.h>

// A new persistent class needs its header above and a line here, since the template argument must
// be a complete type for objects of it to be made. The node bodies CImageNode and CMainNode are
// not in this list, so calling this function alone does not register them.
void RegisterMapClasses(CFactory& factory)
{
    // Properties, colours and style groups.
    factory.RegisterFactoryClass<CColorList>("CColorList");
    factory.RegisterFactoryClass<CBaseProperty>("CBaseProperty");
    factory.RegisterFactoryClass<CNamedProperty>("CNamedProperty");
    factory.RegisterFactoryClass<CPropertyMap>("CPropertyMap");
    // Two names lead to CStyleGroup, this one and the next. Both lines have to stay, or data using
    // the dropped name no longer finds its class.
    factory.RegisterFactoryClass<CStyleGroup>("CStyleGroup");
    // Style files name the group without the class prefix.
    factory.RegisterFactoryClass<CStyleGroup>("StyleGroup");
    factory.RegisterFactoryClass<CContainer>("CContainer");
    // Topics, their items and views.
    factory.RegisterFactoryClass<CNode>("CNode");
    factory.RegisterFactoryClass<CContainerItem>("CContainerItem");
    // An entry stores its view as a reference to another object and casts it to CBaseView on
    // loading, so the view classes below have to be known by name as well as the entry.
    factory.RegisterFactoryClass<CItemObject>("CItemObject");
    factory.RegisterFactoryClass<CObjectDot>("CObjectDot");
    factory.RegisterFactoryClass<CLayout>("CLayout");
    factory.RegisterFactoryClass<CSelectRect>("CSelectRect");
    factory.RegisterFactoryClass<CInfoView>("CInfoView");
    factory.RegisterFactoryClass<CTextView>("CTextView");
    factory.RegisterFactoryClass<CNoteTextView>("CNoteTextView");
    factory.RegisterFactoryClass<CImageView>("CImageView");
    factory.RegisterFactoryClass<CFloatingImageView>("CFloatingImageView");
    factory.RegisterFactoryClass<CBranchView>("CBranchView");
    factory.RegisterFactoryClass<CCollapsedView>("CCollapsedView");
    // The text differs from the class name here: CBoundaryView is registered as "CBoundaryLines".
    // Making the two match would cut off data that carries the registered name.
    factory.RegisterFactoryClass<CBoundaryView>("CBoundaryLines");
    // Notes, relations, attached objects, links and file handles.
    factory.RegisterFactoryClass<CTextNote>("CTextNote");
    factory.RegisterFactoryClass<CRelationLink>("CRelationLink");
    // The template argument decides what is made, so a variant needs a line of its own:
    // "CRelationLink" gives a CRelationLink and not the Bezier or external class.
    factory.RegisterFactoryClass<CRelationLinkBezier>("CRelationLinkBezier");
    factory.RegisterFactoryClass<CRelationLinkExternal>("CRelationLinkExternal");
    factory.RegisterFactoryClass<CBranchRelationObjectRes>("CBranchRelationObjectRes");
    factory.RegisterFactoryClass<CObjectRes>("CObjectRes");
    factory.RegisterFactoryClass<CImageObjectRes>("CImageObjectRes");
    factory.RegisterFactoryClass<CFlashObjectRes>("CFlashObjectRes");
    factory.RegisterFactoryClass<CButtonObjectRes>("CButtonObjectRes");
    factory.RegisterFactoryClass<CSoundObjectRes>("CSoundObjectRes");
    factory.RegisterFactoryClass<CVideoObjectRes>("CVideoObjectRes");
    factory.RegisterFactoryClass<CTextObjectRes>("CTextObjectRes");
    factory.RegisterFactoryClass<CTextDocObjectRes>("CTextDocObjectRes");
    factory.RegisterFactoryClass<CInternalTextObjectRes>("CInternalTextObjectRes");
    factory.RegisterFactoryClass<CObjectLink>("CObjectLink");
    factory.RegisterFactoryClass<CFileLink>("CFileLink");
    factory.RegisterFactoryClass<CUrlLink>("CUrlLink");
    factory.RegisterFactoryClass<CMailLink>("CMailLink");
    factory.RegisterFactoryClass<CFileHandle>("CFileHandle");
    factory.RegisterFactoryClass<CFolderHandle>("CFolderHandle");
    // Planning: time infos, tasks and their links, calendars, resources.
    factory.RegisterFactoryClass<CTimeInfo>("CTimeInfo");
    factory.RegisterFactoryClass<CTaskTimeInfo>("CTaskTimeInfo");
    // Separate from the CRelationLink names above; the two kinds of relation do not share a key.
    factory.RegisterFactoryClass<CTaskRelation>("CTaskRelation");
    factory.RegisterFactoryClass<CWeekDay>("CWeekDay");
    factory.RegisterFactoryClass<CWorkingTime>("CWorkingTime");
    factory.RegisterFactoryClass<CCalendar>("CCalendar");
    factory.RegisterFactoryClass<CHumanResource>("CHumanResource");
    factory.RegisterFactoryClass<CMaterialResource>("CMaterialResource");
}
