#include "Page.h"
#include "PageGroup.h"
#include "PageList.h"
#include "PageManager.h"
#include "PageNode.h"
#include "PageReference.h"
#include "Px8Factory.h"
#include "Reference.h"

#include <Px8ImpExp/ActionList.h>
#include <Px8ImpExp/AniGifObject.h>
#include <Px8ImpExp/AssignAction.h>
#include <Px8ImpExp/BoolVariable.h>
#include <Px8ImpExp/BoxObject.h>
#include <Px8ImpExp/BreakAction.h>
#include <Px8ImpExp/CDAudioAction.h>
#include <Px8ImpExp/DataBaseResource.h>
#include <Px8ImpExp/DbMoveAction.h>
#include <Px8ImpExp/EmailAction.h>
#include <Px8ImpExp/EventList.h>
#include <Px8ImpExp/ExecAction.h>
#include <Px8ImpExp/ExitAction.h>
#include <Px8ImpExp/Expression.h>
#include <Px8ImpExp/FileAssignAction.h>
#include <Px8ImpExp/FileDelAction.h>
#include <Px8ImpExp/FileReadAction.h>
#include <Px8ImpExp/FileWriteAction.h>
#include <Px8ImpExp/FloatVariable.h>
#include <Px8ImpExp/HideAction.h>
#include <Px8ImpExp/HttpAction.h>
#include <Px8ImpExp/HttpRequestAction.h>
#include <Px8ImpExp/HyperTextElement.h>
#include <Px8ImpExp/HyperTextObject.h>
#include <Px8ImpExp/IfAction.h>
#include <Px8ImpExp/IniAction.h>
#include <Px8ImpExp/IntVariable.h>
#include <Px8ImpExp/LayoutObjectList.h>
#include <Px8ImpExp/ListboxAction.h>
#include <Px8ImpExp/LogDataAction.h>
#include <Px8ImpExp/LogFileAction.h>
#include <Px8ImpExp/LogStartAction.h>
#include <Px8ImpExp/LogStopAction.h>
#include <Px8ImpExp/LoopAction.h>
#include <Px8ImpExp/MediaSeekAction.h>
#include <Px8ImpExp/MoveCursorAction.h>
#include <Px8ImpExp/MsgBoxAction.h>
#include <Px8ImpExp/NormalEffect.h>
#include <Px8ImpExp/ObjectVariable.h>
#include <Px8ImpExp/OpenDocAction.h>
#include <Px8ImpExp/PageAction.h>
#include <Px8ImpExp/PauseAction.h>
#include <Px8ImpExp/Px8Event.h>
#include <Px8ImpExp/ReportAction.h>
#include <Px8ImpExp/SQLAction.h>
#include <Px8ImpExp/ScriptAction.h>
#include <Px8ImpExp/Scripts.h>
#include <Px8ImpExp/SetCursorAction.h>
#include <Px8ImpExp/SetPropertyAction.h>
#include <Px8ImpExp/ShellExecuteAction.h>
#include <Px8ImpExp/ShowAction.h>
#include <Px8ImpExp/SoundVolAction.h>
#include <Px8ImpExp/StartAction.h>
#include <Px8ImpExp/StopAction.h>
#include <Px8ImpExp/StringTable.h>
#include <Px8ImpExp/StringVariable.h>
#include <Px8ImpExp/SysVarList.h>
#include <Px8ImpExp/Text.h>
#include <Px8ImpExp/TextTabElement.h>
#include <Px8ImpExp/TimeLine.h>
#include <Px8ImpExp/VarList.h>
#include <Px8ImpExp/VideoObject.h>
#include <Px8ImpExp/WaveAction.h>

// Type names and class ids are stored in files: the order and the texts are part of the
// formats. Each kind of object joins this table where its own code lands.
void InitializeFactory(CPx8Factory& factory)
{
    factory.RegisterFactoryClass<CPage>("Page");
    factory.RegisterFactoryClass<CPageNode>("PageNode");
    factory.RegisterFactoryClass<CPageList>("PageList");
    factory.RegisterFactoryClass<CPageManager>("PageManager");
    factory.RegisterFactoryClass<CPageGroup>("PageGroup");
    factory.RegisterComFactoryClass<CLayoutObjectList>(GUID_NULL);
    factory.RegisterComFactoryClass<CVarList>(GUID_NULL);
    factory.RegisterFactoryClass<CReference>("Reference");
    factory.RegisterFactoryClass<CPageReference>("PageReference");
    factory.RegisterComFactoryClass<CVideoObject>(CVideoObject::kKindId);
    factory.RegisterComFactoryClass<CAniGifObject>(CAniGifObject::kKindId);
    factory.RegisterComFactoryClass<CHyperTextObject>(CHyperTextObject::kKindId);
    factory.RegisterComFactoryClass<CBoxObject>(CBoxObject::kKindId);
    // The text model: stored under the class names, inside the rich text that owns it.
    factory.RegisterPlainFactoryClass<CText>(GUID_NULL);
    factory.RegisterPlainFactoryClass<CTextLine>(GUID_NULL);
    factory.RegisterPlainFactoryClass<CTextElement>(GUID_NULL);
    factory.RegisterPlainFactoryClass<CTextTabElement>(GUID_NULL);
    factory.RegisterPlainFactoryClass<CHyperTextElement>(GUID_NULL);

    // Created by name from the object table and re-created by name from stored documents,
    // though their owners are the only ones to make them.
    factory.RegisterPlainFactoryClass<CIntVariable>(GUID_NULL);
    factory.RegisterPlainFactoryClass<CFloatVariable>(GUID_NULL);
    factory.RegisterPlainFactoryClass<CStringVariable>(GUID_NULL);
    factory.RegisterPlainFactoryClass<CBoolVariable>(GUID_NULL);
    factory.RegisterPlainFactoryClass<CObjectVariable>(GUID_NULL);
    factory.RegisterComFactoryClass<CSysVarList>(GUID_NULL);
    factory.RegisterPlainFactoryClass<CStringTable>(GUID_NULL);
    factory.RegisterPlainFactoryClass<CScripts>(GUID_NULL);
    factory.RegisterComFactoryClass<CEventList>(GUID_NULL);
    factory.RegisterComFactoryClass<CPx8Event>(GUID_NULL);
    factory.RegisterComFactoryClass<CActionList>(GUID_NULL);
    factory.RegisterPlainFactoryClass<CExpression>(GUID_NULL);

    // Actions are made again from records by the id of their kind's record; the kinds that
    // store none are made only by name.
    factory.RegisterComFactoryClass<CShellExecuteAction>(
        {0xF120EDE8, 0xC8D6, 0x11D3, {0xA9, 0xDF, 0x00, 0xC0, 0x26, 0x8E, 0x5C, 0x48}});
    factory.RegisterComFactoryClass<CHttpAction>(
        {0xF120EDE2, 0xC8D6, 0x11D3, {0xA9, 0xDF, 0x00, 0xC0, 0x26, 0x8E, 0x5C, 0x48}});
    factory.RegisterComFactoryClass<CExecAction>(
        {0xC654CED0, 0x9A13, 0x11D0, {0xA0, 0x77, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}});
    factory.RegisterComFactoryClass<CEmailAction>(
        {0x43A3FCA8, 0x8C4C, 0x11D3, {0xA9, 0xDF, 0x00, 0xC0, 0x26, 0x8E, 0x5C, 0x48}});
    factory.RegisterComFactoryClass<CHttpRequestAction>(
        {0xFD28E430, 0x8455, 0x4554, {0x8C, 0x27, 0x93, 0xE8, 0x0C, 0x0C, 0x9F, 0xE2}});
    factory.RegisterComFactoryClass<COpenDocAction>(GUID_NULL);
    factory.RegisterComFactoryClass<CMsgBoxAction>(GUID_NULL);
    factory.RegisterComFactoryClass<CPageAction>(
        {0x4BD882C0, 0x0328, 0x11D0, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}});
    factory.RegisterComFactoryClass<CExitAction>(
        {0x5DD80660, 0xF524, 0x11CF, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}});
    factory.RegisterComFactoryClass<CShowAction>(
        {0xE1522F80, 0x1549, 0x11D0, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}});
    factory.RegisterComFactoryClass<CHideAction>(
        {0xE1522F81, 0x1549, 0x11D0, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}});
    factory.RegisterComFactoryClass<CStartAction>(GUID_NULL);
    factory.RegisterComFactoryClass<CStopAction>(GUID_NULL);
    factory.RegisterComFactoryClass<CPauseAction>(GUID_NULL);
    factory.RegisterComFactoryClass<CSetPropertyAction>(
        {0x911B17A1, 0x20CE, 0x11D3, {0xB7, 0x64, 0xDA, 0x93, 0xF1, 0x56, 0x7B, 0x0E}});
    factory.RegisterComFactoryClass<CAssignAction>(
        {0x6D0CD7E0, 0x7905, 0x11D0, {0x89, 0xC5, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}});
    factory.RegisterComFactoryClass<CBreakAction>(
        {0xFDBE0D25, 0x748C, 0x11D2, {0xA9, 0xDE, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}});
    factory.RegisterComFactoryClass<CLoopAction>(
        {0xFDBE0D23, 0x748C, 0x11D2, {0xA9, 0xDE, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}});
    factory.RegisterComFactoryClass<CIfAction>(
        {0x6D0CD7E1, 0x7905, 0x11D0, {0x89, 0xC5, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}});
    factory.RegisterComFactoryClass<CScriptAction>(
        {0x07AFCA22, 0x7726, 0x11D3, {0xA9, 0xDF, 0x00, 0xC0, 0x26, 0x8E, 0x5C, 0x48}});
    factory.RegisterComFactoryClass<CFileReadAction>(
        {0x0BB9B192, 0x8644, 0x11D0, {0xA0, 0x60, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}});
    factory.RegisterComFactoryClass<CFileWriteAction>(
        {0x0BB9B193, 0x8644, 0x11D0, {0xA0, 0x60, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}});
    factory.RegisterComFactoryClass<CFileDelAction>(
        {0x0BB9B194, 0x8644, 0x11D0, {0xA0, 0x60, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}});
    factory.RegisterComFactoryClass<CLogFileAction>(
        {0xC654CED4, 0x9A13, 0x11D0, {0xA0, 0x77, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}});
    factory.RegisterComFactoryClass<CLogDataAction>(
        {0xC654CED3, 0x9A13, 0x11D0, {0xA0, 0x77, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}});
    factory.RegisterComFactoryClass<CLogStartAction>(
        {0xC654CED1, 0x9A13, 0x11D0, {0xA0, 0x77, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}});
    factory.RegisterComFactoryClass<CLogStopAction>(
        {0xC654CED2, 0x9A13, 0x11D0, {0xA0, 0x77, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}});
    factory.RegisterComFactoryClass<CIniAction>(
        {0xC2176400, 0xD36A, 0x11D1, {0xA1, 0xC7, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}});
    factory.RegisterComFactoryClass<CReportAction>(
        {0x71B218A2, 0x74B7, 0x11D2, {0xA9, 0xDE, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}});
    factory.RegisterComFactoryClass<CSetCursorAction>(
        {0x6D0CD7E2, 0x7905, 0x11D0, {0x89, 0xC5, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}});
    factory.RegisterComFactoryClass<CMoveCursorAction>(
        {0x6D0CD7E3, 0x7905, 0x11D0, {0x89, 0xC5, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}});
    factory.RegisterComFactoryClass<CFileAssignAction>(
        {0x0BB9B191, 0x8644, 0x11D0, {0xA0, 0x60, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}});
    factory.RegisterComFactoryClass<CListboxAction>(GUID_NULL);
    factory.RegisterComFactoryClass<CWaveAction>(
        {0x6D0CD7E4, 0x7905, 0x11D0, {0x89, 0xC5, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}});
    factory.RegisterComFactoryClass<CSoundVolAction>(
        {0x1C0B1FD1, 0x787A, 0x11D2, {0xA9, 0xDE, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}});
    factory.RegisterComFactoryClass<CCDAudioAction>(
        {0x0BB9B190, 0x8644, 0x11D0, {0xA0, 0x60, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}});
    factory.RegisterComFactoryClass<CMediaSeekAction>(
        {0x17BF7480, 0xA514, 0x11D0, {0xA0, 0x94, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}});
    factory.RegisterComFactoryClass<CTimeLine>(
        {0x9FEC4AE0, 0x9D4C, 0x11D0, {0xA0, 0x88, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}});
    factory.RegisterPlainFactoryClass<CTimeLineElement>(GUID_NULL);
    // Database resources and their actions write their ids but are not made from them.
    factory.RegisterComFactoryClass<CDataBaseResource>(GUID_NULL);
    factory.RegisterComFactoryClass<CDbMoveAction>(GUID_NULL);
    factory.RegisterComFactoryClass<CSQLAction>(GUID_NULL);
    // The only effect read back from records by its id, which heads its own records.
    factory.RegisterPlainFactoryClass<CNormalEffect>(
        {0x6E17E740, 0x0FB2, 0x11D0, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}});
}
