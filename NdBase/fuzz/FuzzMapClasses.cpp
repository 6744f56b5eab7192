#include "FuzzMapClasses.h"

#include "FuzzDocumentNode.h"
#include "FuzzProject.h"

#include <NdBase/BaseProperty.h>
#include <NdBase/BaseView.h>
#include <NdBase/BoundaryView.h>
#include <NdBase/BranchRelationObjectRes.h>
#include <NdBase/BranchView.h>
#include <NdBase/ButtonObjectRes.h>
#include <NdBase/Calendar.h>
#include <NdBase/CollapsedView.h>
#include <NdBase/ColorList.h>
#include <NdBase/Container.h>
#include <NdBase/ContainerItem.h>
#include <NdBase/ContainerNode.h>
#include <NdBase/FileHandle.h>
#include <NdBase/FileLink.h>
#include <NdBase/FlashObjectRes.h>
#include <NdBase/FloatingImageView.h>
#include <NdBase/FolderHandle.h>
#include <NdBase/HumanResource.h>
#include <NdBase/ImageObjectRes.h>
#include <NdBase/ImageView.h>
#include <NdBase/InfoView.h>
#include <NdBase/InternalTextObjectRes.h>
#include <NdBase/ItemObject.h>
#include <NdBase/Layout.h>
#include <NdBase/MailLink.h>
#include <NdBase/MaterialResource.h>
#include <NdBase/NamedProperty.h>
#include <NdBase/Node.h>
#include <NdBase/NodeView.h>
#include <NdBase/NoteTextView.h>
#include <NdBase/ObjectDot.h>
#include <NdBase/PropertyMap.h>
#include <NdBase/RelationLink.h>
#include <NdBase/RelationLinkBezier.h>
#include <NdBase/RelationLinkExternal.h>
#include <NdBase/SelectRect.h>
#include <NdBase/SoundObjectRes.h>
#include <NdBase/StyleGroup.h>
#include <NdBase/TaskRelation.h>
#include <NdBase/TaskTimeInfo.h>
#include <NdBase/TextDocObjectRes.h>
#include <NdBase/TextNote.h>
#include <NdBase/TextObjectRes.h>
#include <NdBase/TextView.h>
#include <NdBase/TimeInfo.h>
#include <NdBase/TimeStd.h>
#include <NdBase/TimeType.h>
#include <NdBase/UrlLink.h>
#include <NdBase/VideoObjectRes.h>
#include <NdBase/WeekDay.h>
#include <NdBase/WorkingTime.h>
#include <Vault/Factory.h>

namespace {

/// Stands in for the program's icon view, which the document node makes by name.
class CFuzzIconView : public CBaseView
{
};

/// A calendar time type, as maps of dated topics have it.
class CFuzzDateType : public CTimeType
{
public:
    CFuzzDateType()
    {
        m_pTimeValue = new CTimeStd(0.0);
        m_dMax = 94638844799.0;
        m_Formats = {"%Y", "%m %Y", "%m %d - %Y"};
    }
    void InitializeTimeInfo(CTimeInfo*) override {}
    CString GetTypeName() override { return "Date"; }
    CString GetDescription() override { return "dates"; }
};

} // namespace

void RegisterFuzzMapClasses(CFactory& factory)
{
    factory.RegisterFactoryClass<CFuzzDocumentNode>("CFuzzDocumentNode");
    factory.RegisterFactoryClass<CColorList>("CColorList");
    factory.RegisterFactoryClass<CBaseProperty>("CBaseProperty");
    factory.RegisterFactoryClass<CNamedProperty>("CNamedProperty");
    factory.RegisterFactoryClass<CPropertyMap>("CPropertyMap");
    factory.RegisterFactoryClass<CStyleGroup>("CStyleGroup");
    // Style files name the group without the class prefix.
    factory.RegisterFactoryClass<CStyleGroup>("StyleGroup");
    factory.RegisterFactoryClass<CContainer>("CContainer");
    factory.RegisterFactoryClass<CNode>("CNode");
    factory.RegisterFactoryClass<CContainerItem>("CContainerItem");
    factory.RegisterFactoryClass<CItemObject>("CItemObject");
    factory.RegisterFactoryClass<CObjectDot>("CObjectDot");
    factory.RegisterFactoryClass<CLayout>("CLayout");
    factory.RegisterFactoryClass<CSelectRect>("CSelectRect");
    factory.RegisterFactoryClass<CInfoView>("CInfoView");
    factory.RegisterFactoryClass<CTextView>("CTextView");
    factory.RegisterFactoryClass<CNoteTextView>("CNoteTextView");
    factory.RegisterFactoryClass<CImageView>("CImageView");
    factory.RegisterFactoryClass<CFloatingImageView>("CFloatingImageView");
    factory.RegisterFactoryClass<CFuzzIconView>("CIconView");
    factory.RegisterFactoryClass<CBranchView>("CBranchView");
    factory.RegisterFactoryClass<CCollapsedView>("CCollapsedView");
    factory.RegisterFactoryClass<CBoundaryView>("CBoundaryLines");
    // The program's shapes, played by the plain node view.
    for (const char* pszShape :
         {"SubNodeMM", "MapStyle1RootNodeMM", "MapStyle2RootNodeMM", "CSubNode"})
        factory.RegisterFactoryClass<CNodeView>(pszShape);
    factory.RegisterFactoryClass<CTextNote>("CTextNote");
    factory.RegisterFactoryClass<CRelationLink>("CRelationLink");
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
    // Planning: time infos, tasks and their links, calendars, resources, time types.
    factory.RegisterFactoryClass<CTimeInfo>("CTimeInfo");
    factory.RegisterFactoryClass<CTaskTimeInfo>("CTaskTimeInfo");
    factory.RegisterFactoryClass<CTaskRelation>("CTaskRelation");
    factory.RegisterFactoryClass<CWeekDay>("CWeekDay");
    factory.RegisterFactoryClass<CWorkingTime>("CWorkingTime");
    factory.RegisterFactoryClass<CCalendar>("CCalendar");
    factory.RegisterFactoryClass<CHumanResource>("CHumanResource");
    factory.RegisterFactoryClass<CMaterialResource>("CMaterialResource");
    factory.RegisterFactoryClass<CFuzzProject>("CTimeTypeProjectManagement");
    factory.RegisterFactoryClass<CFuzzDateType>("CTimeTypeDate");
}
