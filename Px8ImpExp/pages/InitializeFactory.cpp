/*
 * Fills a factory with the classes that stored documents may ask for: pages, layout objects, the
 * text model, variables, actions, database resources, effects and animation tracks. An entry gives
 * either a type name or the id of the kind's record, with GUID_NULL for classes that are not made
 * by id. The classes are template arguments, so their headers must be included above. Entries are
 * made in a fixed sequence, and that sequence decides which class answers when two carry the same
 * id. Nothing is returned, so a caller gets no report of how the registration went.
 */
#include "Page.h"
#include "PageGroup.h"
#include "PageList.h"
#include "PageManager.h"
#include "PageNode.h"
#include "PageReference.h"
#include "Px8Factory.h"
#include "Reference.h"

#include <Px8ImpExp/ActionList.h>
#include <Px8ImpExp/ActiveXObject.h>
#include <Px8ImpExp/AniGifObject.h>
#include <Px8ImpExp/AnimationAction.h>
#include <Px8ImpExp/AnimationEffectAction.h>
#include <Px8ImpExp/AnimationPathObject.h>
#include <Px8ImpExp/AnimationTrack.h>
#include <Px8ImpExp/AssignAction.h>
#include <Px8ImpExp/BlindEffect.h>
#include <Px8ImpExp/BoolVariable.h>
#include <Px8ImpExp/BoxObject.h>
#include <Px8ImpExp/BreakAction.h>
#include <Px8ImpExp/BumpmapObject.h>
#include <Px8ImpExp/ButtonObject.h>
#include <Px8ImpExp/CDAudioAction.h>
#include <Px8ImpExp/CollapseEffect.h>
#include <Px8ImpExp/ColorTrack.h>
#include <Px8ImpExp/CurtainEffect.h>
#include <Px8ImpExp/DataBaseResource.h>
#include <Px8ImpExp/DbMoveAction.h>
#include <Px8ImpExp/DragDropAction.h>
#include <Px8ImpExp/EmailAction.h>
#include <Px8ImpExp/EventList.h>
#include <Px8ImpExp/ExecAction.h>
#include <Px8ImpExp/ExitAction.h>
#include <Px8ImpExp/ExpandEffect.h>
#include <Px8ImpExp/ExplodeEffect.h>
#include <Px8ImpExp/Expression.h>
#include <Px8ImpExp/FadeEffect.h>
#include <Px8ImpExp/FileAssignAction.h>
#include <Px8ImpExp/FileDelAction.h>
#include <Px8ImpExp/FileReadAction.h>
#include <Px8ImpExp/FileWriteAction.h>
#include <Px8ImpExp/FlashObject.h>
#include <Px8ImpExp/FloatVariable.h>
#include <Px8ImpExp/FlyOutEffect.h>
#include <Px8ImpExp/HeadlineTextObject.h>
#include <Px8ImpExp/HideAction.h>
#include <Px8ImpExp/HttpAction.h>
#include <Px8ImpExp/HttpRequestAction.h>
#include <Px8ImpExp/HyperTextElement.h>
#include <Px8ImpExp/HyperTextObject.h>
#include <Px8ImpExp/IExplorerObject.h>
#include <Px8ImpExp/IfAction.h>
#include <Px8ImpExp/IniAction.h>
#include <Px8ImpExp/InputObject.h>
#include <Px8ImpExp/IntVariable.h>
#include <Px8ImpExp/IntegerTrack.h>
#include <Px8ImpExp/InterlaceEffect.h>
#include <Px8ImpExp/LayoutObjectList.h>
#include <Px8ImpExp/ListboxAction.h>
#include <Px8ImpExp/ListboxObject.h>
#include <Px8ImpExp/LogDataAction.h>
#include <Px8ImpExp/LogFileAction.h>
#include <Px8ImpExp/LogStartAction.h>
#include <Px8ImpExp/LogStopAction.h>
#include <Px8ImpExp/LoopAction.h>
#include <Px8ImpExp/MediaPlayerObject.h>
#include <Px8ImpExp/MediaSeekAction.h>
#include <Px8ImpExp/MoveCursorAction.h>
#include <Px8ImpExp/MsgBoxAction.h>
#include <Px8ImpExp/NormalEffect.h>
#include <Px8ImpExp/ObjectVariable.h>
#include <Px8ImpExp/OpenDocAction.h>
#include <Px8ImpExp/PageAction.h>
#include <Px8ImpExp/PageFlipEffect.h>
#include <Px8ImpExp/PanInOut.h>
#include <Px8ImpExp/PauseAction.h>
#include <Px8ImpExp/PictureEffect.h>
#include <Px8ImpExp/PictureObject.h>
#include <Px8ImpExp/PixelizeEffect.h>
#include <Px8ImpExp/PolygonObject.h>
#include <Px8ImpExp/PropertyTrackList.h>
#include <Px8ImpExp/Px8Event.h>
#include <Px8ImpExp/RandomEffect.h>
#include <Px8ImpExp/ReportAction.h>
#include <Px8ImpExp/RollEffect.h>
#include <Px8ImpExp/RotateEffect.h>
#include <Px8ImpExp/RunnerEffect.h>
#include <Px8ImpExp/SQLAction.h>
#include <Px8ImpExp/ScriptAction.h>
#include <Px8ImpExp/Scripts.h>
#include <Px8ImpExp/ScrollEffect.h>
#include <Px8ImpExp/SetCursorAction.h>
#include <Px8ImpExp/SetPropertyAction.h>
#include <Px8ImpExp/ShapeZoomEffect.h>
#include <Px8ImpExp/ShellExecuteAction.h>
#include <Px8ImpExp/ShowAction.h>
#include <Px8ImpExp/SoftPictureEffect.h>
#include <Px8ImpExp/SoundVolAction.h>
#include <Px8ImpExp/SpiralZoomEffect.h>
#include <Px8ImpExp/StartAction.h>
#include <Px8ImpExp/StopAction.h>
#include <Px8ImpExp/StretchEffect.h>
#include <Px8ImpExp/StretchScrollEffect.h>
#include <Px8ImpExp/StringTable.h>
#include <Px8ImpExp/StringVariable.h>
#include <Px8ImpExp/SysVarList.h>
#include <Px8ImpExp/Text.h>
#include <Px8ImpExp/TextObject.h>
#include <Px8ImpExp/TextTabElement.h>
#include <Px8ImpExp/TileEffect.h>
#include <Px8ImpExp/TimeLine.h>
#include <Px8ImpExp/TwistEffect.h>
#include <Px8ImpExp/VarList.h>
#include <Px8ImpExp/VectorDrawObject.h>
#include <Px8ImpExp/VideoObject.h>
#include <Px8ImpExp/WarpLineEffect.h>
#include <Px8ImpExp/WaveAction.h>
#include <Px8ImpExp/WaveEffect.h>
#include <Px8ImpExp/Zoom4TilesEffect.h>
#include <Px8ImpExp/ZoomEffect.h>
#include <Px8ImpExp/ZoomFlipEffect.h>
#include <Px8ImpExp/ZoomLinesEffect.h>

// Type names and class ids are stored in files: the order and the texts are part of the
// formats. Each kind of object joins this table where its own code lands.
void InitializeFactory(CPx8Factory& factory)
{
    // The page classes and the two reference classes further down pass their type name as text
    // here. Renaming a C++ class is harmless as long as this text stays the same; changing the
    // text cuts the link to documents that hold the old one.
    factory.RegisterFactoryClass<CPage>("Page");
    factory.RegisterFactoryClass<CPageNode>("PageNode");
    factory.RegisterFactoryClass<CPageList>("PageList");
    factory.RegisterFactoryClass<CPageManager>("PageManager");
    factory.RegisterFactoryClass<CPageGroup>("PageGroup");
    // Two lists with the null id stand among the named classes. They pass no text here, and their
    // place between the page group and the references belongs to the sequence, so they should not
    // be gathered with the other lists below.
    factory.RegisterComFactoryClass<CLayoutObjectList>(GUID_NULL);
    factory.RegisterComFactoryClass<CVarList>(GUID_NULL);
    factory.RegisterFactoryClass<CReference>("Reference");
    factory.RegisterFactoryClass<CPageReference>("PageReference");
    // The id comes from the class, not from a literal, and CVideoObject returns the same constant
    // from GetClassIDM7Plug. What the object reports as its class id and what the factory looks
    // for therefore cannot drift apart.
    factory.RegisterComFactoryClass<CVideoObject>(CVideoObject::kKindId);
    factory.RegisterComFactoryClass<CAniGifObject>(CAniGifObject::kKindId);
    // For the layout objects that follow, a change of id is made in the class header and takes
    // effect here by itself. It would also orphan records already written with the old id.
    factory.RegisterComFactoryClass<CHyperTextObject>(CHyperTextObject::kKindId);
    factory.RegisterComFactoryClass<CBoxObject>(CBoxObject::kKindId);
    factory.RegisterComFactoryClass<CPictureObject>(CPictureObject::kKindId);
    factory.RegisterComFactoryClass<CButtonObject>(CButtonObject::kKindId);
    factory.RegisterComFactoryClass<CTextObject>(CTextObject::kKindId);
    factory.RegisterComFactoryClass<CHeadlineTextObject>(CHeadlineTextObject::kKindId);
    factory.RegisterComFactoryClass<CMediaPlayerObject>(CMediaPlayerObject::kKindId);
    factory.RegisterComFactoryClass<CFlashObject>(CFlashObject::kKindId);
    factory.RegisterComFactoryClass<CIExplorerObject>(CIExplorerObject::kKindId);
    factory.RegisterComFactoryClass<CActiveXObject>(CActiveXObject::kKindId);
    factory.RegisterComFactoryClass<CBumpmapObject>(CBumpmapObject::kKindId);
    // No record form: never made from a record.
    factory.RegisterComFactoryClass<CVectorDrawObject>(GUID_NULL);
    // Input and list box objects do have record ids, unlike the vector drawing just above them.
    factory.RegisterComFactoryClass<CInputObject>(CInputObject::kKindId);
    factory.RegisterComFactoryClass<CListboxObject>(CListboxObject::kKindId);
    // The text model: stored under the class names, inside the rich text that owns it.
    factory.RegisterPlainFactoryClass<CText>(GUID_NULL);
    // Lines and elements have no header of their own in the include list; their declarations
    // arrive with the other text headers, so dropping one of those can break these entries.
    factory.RegisterPlainFactoryClass<CTextLine>(GUID_NULL);
    factory.RegisterPlainFactoryClass<CTextElement>(GUID_NULL);
    factory.RegisterPlainFactoryClass<CTextTabElement>(GUID_NULL);
    factory.RegisterPlainFactoryClass<CHyperTextElement>(GUID_NULL);
    // Two more layout objects with ids, placed after the text model and not beside the others.
    // Moving them up for tidiness would alter the sequence.
    factory.RegisterComFactoryClass<CPolygonObject>(CPolygonObject::kKindId);
    factory.RegisterComFactoryClass<CAnimationPathObject>(CAnimationPathObject::kKindId);

    // Created by name from the object table and re-created by name from stored documents,
    // though their owners are the only ones to make them.
    factory.RegisterPlainFactoryClass<CIntVariable>(GUID_NULL);
    // The five variable kinds share the null id, so an id can't tell an integer from a string; the
    // type name has to do it.
    factory.RegisterPlainFactoryClass<CFloatVariable>(GUID_NULL);
    factory.RegisterPlainFactoryClass<CStringVariable>(GUID_NULL);
    factory.RegisterPlainFactoryClass<CBoolVariable>(GUID_NULL);
    factory.RegisterPlainFactoryClass<CObjectVariable>(GUID_NULL);
    // The system variable list uses the Com form although its neighbours are plain. The form
    // belongs to the class, not to the group it stands in, so check the class before copying a
    // nearby line.
    factory.RegisterComFactoryClass<CSysVarList>(GUID_NULL);
    factory.RegisterPlainFactoryClass<CStringTable>(GUID_NULL);
    factory.RegisterPlainFactoryClass<CScripts>(GUID_NULL);
    // Event lists, events and action lists have no id here either, while many of the actions that
    // such a list can hold do have one below.
    factory.RegisterComFactoryClass<CEventList>(GUID_NULL);
    factory.RegisterComFactoryClass<CPx8Event>(GUID_NULL);
    factory.RegisterComFactoryClass<CActionList>(GUID_NULL);
    factory.RegisterPlainFactoryClass<CExpression>(GUID_NULL);

    // Actions are made again from records by the id of their kind's record; the kinds that
    // store none are made only by name.
    factory.RegisterComFactoryClass<CShellExecuteAction>(
        {0xF120EDE8, 0xC8D6, 0x11D3, {0xA9, 0xDF, 0x00, 0xC0, 0x26, 0x8E, 0x5C, 0x48}});
    // This id differs from the one above only in its first field, F120EDE2 against F120EDE8.
    // Written as text, the one above is F120EDE8-C8D6-11D3-A9DF-00C0268E5C48, which is the form to
    // search for elsewhere.
    factory.RegisterComFactoryClass<CHttpAction>(
        {0xF120EDE2, 0xC8D6, 0x11D3, {0xA9, 0xDF, 0x00, 0xC0, 0x26, 0x8E, 0x5C, 0x48}});
    // C654CED0 opens a run of five: the log actions further down use C654CED1 to C654CED4 with the
    // same remaining fields.
    factory.RegisterComFactoryClass<CExecAction>(
        {0xC654CED0, 0x9A13, 0x11D0, {0xA0, 0x77, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}});
    factory.RegisterComFactoryClass<CEmailAction>(
        {0x43A3FCA8, 0x8C4C, 0x11D3, {0xA9, 0xDF, 0x00, 0xC0, 0x26, 0x8E, 0x5C, 0x48}});
    // This is a separate kind from CHttpAction, with an unrelated id, so records of one are never
    // taken for the other.
    factory.RegisterComFactoryClass<CHttpRequestAction>(
        {0xFD28E430, 0x8455, 0x4554, {0x8C, 0x27, 0x93, 0xE8, 0x0C, 0x0C, 0x9F, 0xE2}});
    // Opening a document and showing a message box have the null id and depend on their names,
    // although they stand among actions that are found by id.
    factory.RegisterComFactoryClass<COpenDocAction>(GUID_NULL);
    factory.RegisterComFactoryClass<CMsgBoxAction>(GUID_NULL);
    // The last eight bytes here recur in the exit, show and hide actions and in several effects.
    // They do not identify a kind; the whole id has to be compared.
    factory.RegisterComFactoryClass<CPageAction>(
        {0x4BD882C0, 0x0328, 0x11D0, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}});
    factory.RegisterComFactoryClass<CExitAction>(
        {0x5DD80660, 0xF524, 0x11CF, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}});
    factory.RegisterComFactoryClass<CShowAction>(
        {0xE1522F80, 0x1549, 0x11D0, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}});
    // Hide is E1522F81 and show is E1522F80. With one digit between opposite actions, a slip in
    // copying would make stored pages do the reverse of what they were saved to do.
    factory.RegisterComFactoryClass<CHideAction>(
        {0xE1522F81, 0x1549, 0x11D0, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}});
    // Start, stop and pause share the null id, so nothing but the type name separates them.
    factory.RegisterComFactoryClass<CStartAction>(GUID_NULL);
    factory.RegisterComFactoryClass<CStopAction>(GUID_NULL);
    factory.RegisterComFactoryClass<CPauseAction>(GUID_NULL);
    factory.RegisterComFactoryClass<CSetPropertyAction>(
        {0x911B17A1, 0x20CE, 0x11D3, {0xB7, 0x64, 0xDA, 0x93, 0xF1, 0x56, 0x7B, 0x0E}});
    // First of five ids that differ in one digit: assign ends its first field in E0, if in E1, set
    // cursor in E2, move cursor in E3 and wave in E4. They are spread over the table, so look
    // through it before using a neighbouring value for a new kind.
    factory.RegisterComFactoryClass<CAssignAction>(
        {0x6D0CD7E0, 0x7905, 0x11D0, {0x89, 0xC5, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}});
    // Break uses FDBE0D25 and loop FDBE0D23. The value between them, FDBE0D24, is not registered
    // here.
    factory.RegisterComFactoryClass<CBreakAction>(
        {0xFDBE0D25, 0x748C, 0x11D2, {0xA9, 0xDE, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}});
    factory.RegisterComFactoryClass<CLoopAction>(
        {0xFDBE0D23, 0x748C, 0x11D2, {0xA9, 0xDE, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}});
    factory.RegisterComFactoryClass<CIfAction>(
        {0x6D0CD7E1, 0x7905, 0x11D0, {0x89, 0xC5, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}});
    factory.RegisterComFactoryClass<CScriptAction>(
        {0x07AFCA22, 0x7726, 0x11D3, {0xA9, 0xDF, 0x00, 0xC0, 0x26, 0x8E, 0x5C, 0x48}});
    // Read, write and delete take 0BB9B192 to 0BB9B194. The same run continues below with file
    // assign at 0BB9B191 and CD audio at 0BB9B190, so the numbers do not follow the order of
    // registration.
    factory.RegisterComFactoryClass<CFileReadAction>(
        {0x0BB9B192, 0x8644, 0x11D0, {0xA0, 0x60, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}});
    factory.RegisterComFactoryClass<CFileWriteAction>(
        {0x0BB9B193, 0x8644, 0x11D0, {0xA0, 0x60, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}});
    factory.RegisterComFactoryClass<CFileDelAction>(
        {0x0BB9B194, 0x8644, 0x11D0, {0xA0, 0x60, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}});
    // The four log actions are entered as file, data, start, stop, with first fields ending in D4,
    // D3, D1 and D2. Sorting the lines by id would change the sequence without changing any id.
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
    // Belongs by id to the file actions above, though it stands after the cursor actions.
    factory.RegisterComFactoryClass<CFileAssignAction>(
        {0x0BB9B191, 0x8644, 0x11D0, {0xA0, 0x60, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}});
    // The list box action has the null id while the list box object has a real one; the two
    // entries are independent of each other.
    factory.RegisterComFactoryClass<CListboxAction>(GUID_NULL);
    factory.RegisterComFactoryClass<CWaveAction>(
        {0x6D0CD7E4, 0x7905, 0x11D0, {0x89, 0xC5, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}});
    factory.RegisterComFactoryClass<CSoundVolAction>(
        {0x1C0B1FD1, 0x787A, 0x11D2, {0xA9, 0xDE, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}});
    factory.RegisterComFactoryClass<CCDAudioAction>(
        {0x0BB9B190, 0x8644, 0x11D0, {0xA0, 0x60, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}});
    factory.RegisterComFactoryClass<CMediaSeekAction>(
        {0x17BF7480, 0xA514, 0x11D0, {0xA0, 0x94, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}});
    // From here four kinds take their ids from their classes again, so a literal copied into this
    // table would be a second source to keep in step.
    factory.RegisterComFactoryClass<CAnimationAction>(CAnimationAction::kKindId);
    factory.RegisterComFactoryClass<CAnimationEffectAction>(CAnimationEffectAction::kKindId);
    factory.RegisterComFactoryClass<CAnimationTrack>(CAnimationTrack::kKindId);
    factory.RegisterComFactoryClass<CDragDropAction>(CDragDropAction::kKindId);
    // The time line is found by its id, but its elements, on the next line, have the null id.
    // CTimeLineElement also has no header of its own in the include list.
    factory.RegisterComFactoryClass<CTimeLine>(
        {0x9FEC4AE0, 0x9D4C, 0x11D0, {0xA0, 0x88, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}});
    factory.RegisterPlainFactoryClass<CTimeLineElement>(GUID_NULL);
    // Database resources and their actions write their ids but are not made from them.
    factory.RegisterComFactoryClass<CDataBaseResource>(GUID_NULL);
    // Both database actions share the null id with the resource above, so a lookup by id can't
    // reach one of them in particular.
    factory.RegisterComFactoryClass<CDbMoveAction>(GUID_NULL);
    factory.RegisterComFactoryClass<CSQLAction>(GUID_NULL);
    // Effects are read back from records by the id that heads them; the stretch and the
    // stretch-scroll share one, which reads back as the stretch, registered first.
    factory.RegisterPlainFactoryClass<CNormalEffect>(
        {0x6E17E740, 0x0FB2, 0x11D0, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}});
    factory.RegisterPlainFactoryClass<CBlindEffect>(
        {0x628C8C60, 0x0D4F, 0x11D0, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}});
    // First of seven effects whose ids run from 404CDDE0 to 404CDDE6: shape zoom, expand,
    // collapse, zoom lines, interlace, four-tile zoom and curtain, in numeric order. They are
    // registered in another order, with shape zoom far below the rest.
    factory.RegisterPlainFactoryClass<CInterlaceEffect>(
        {0x404CDDE4, 0x9D20, 0x11D0, {0xA0, 0x88, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}});
    factory.RegisterPlainFactoryClass<CCurtainEffect>(
        {0x404CDDE6, 0x9D20, 0x11D0, {0xA0, 0x88, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}});
    factory.RegisterPlainFactoryClass<CZoomLinesEffect>(
        {0x404CDDE3, 0x9D20, 0x11D0, {0xA0, 0x88, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}});
    factory.RegisterPlainFactoryClass<CCollapseEffect>(
        {0x404CDDE2, 0x9D20, 0x11D0, {0xA0, 0x88, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}});
    factory.RegisterPlainFactoryClass<CExpandEffect>(
        {0x404CDDE1, 0x9D20, 0x11D0, {0xA0, 0x88, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}});
    factory.RegisterPlainFactoryClass<CZoomEffect>(
        {0x7EBCC7E0, 0x0FDB, 0x11D0, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}});
    factory.RegisterPlainFactoryClass<CZoom4TilesEffect>(
        {0x404CDDE5, 0x9D20, 0x11D0, {0xA0, 0x88, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}});
    // Warp line is 48D23202 and fade, below, is 48D23204. Both end in 66F1, where several
    // neighbours with an otherwise equal tail end in 962E, so the closing bytes need as much care
    // as the first.
    factory.RegisterPlainFactoryClass<CWarpLineEffect>(
        {0x48D23202, 0xC32B, 0x11D1, {0xA8, 0x8D, 0x08, 0x00, 0x09, 0xAB, 0x66, 0xF1}});
    factory.RegisterPlainFactoryClass<CStretchEffect>(
        {0x786C9E83, 0xEFF7, 0x11D1, {0xA8, 0x8D, 0x08, 0x00, 0x09, 0xAB, 0x96, 0x2E}});
    factory.RegisterPlainFactoryClass<CRunnerEffect>(
        {0xFDBAED42, 0xE59C, 0x11D1, {0xA8, 0x8D, 0x08, 0x00, 0x09, 0xAB, 0x96, 0x2E}});
    factory.RegisterPlainFactoryClass<CScrollEffect>(
        {0x32203EC0, 0x16DA, 0x11D0, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}});
    // Keep this entry below CStretchEffect. Were it moved above, a lookup that takes the first
    // match for 786C9E83 would turn stored stretch effects into stretch-scroll ones.
    factory.RegisterPlainFactoryClass<CStretchScrollEffect>(
        {0x786C9E83, 0xEFF7, 0x11D1, {0xA8, 0x8D, 0x08, 0x00, 0x09, 0xAB, 0x96, 0x2E}});
    factory.RegisterPlainFactoryClass<CSpiralZoomEffect>(
        {0x0CEBAFB0, 0xA5F8, 0x11D1, {0xB7, 0x6F, 0x58, 0xBB, 0x04, 0xC1, 0x00, 0x00}});
    factory.RegisterPlainFactoryClass<CPanInOut>(
        {0x1F58A888, 0x380D, 0x11D2, {0xA3, 0x99, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}});
    factory.RegisterPlainFactoryClass<CZoomFlipEffect>(
        {0xEAB9EF02, 0xD46E, 0x11D1, {0xA8, 0x8D, 0x08, 0x00, 0x09, 0xAB, 0x96, 0x2E}});
    // Twist is B5BCABE3 and wave, further down, is B5BCABE5; the other fields are equal.
    factory.RegisterPlainFactoryClass<CTwistEffect>(
        {0xB5BCABE3, 0xC671, 0x11D1, {0xB7, 0x6F, 0x58, 0xBB, 0x04, 0xC1, 0x00, 0x00}});
    factory.RegisterPlainFactoryClass<CFadeEffect>(
        {0x48D23204, 0xC32B, 0x11D1, {0xA8, 0x8D, 0x08, 0x00, 0x09, 0xAB, 0x66, 0xF1}});
    factory.RegisterPlainFactoryClass<CPixelizeEffect>(
        {0x48303282, 0xD2CA, 0x11D1, {0xAB, 0x61, 0xED, 0x35, 0x0E, 0x4C, 0x9E, 0x91}});
    factory.RegisterPlainFactoryClass<CPictureEffect>(
        {0x48866263, 0xBB1C, 0x11D1, {0xB7, 0x6F, 0x58, 0xBB, 0x04, 0xC1, 0x00, 0x00}});
    // The soft picture effect has an id unrelated to that of the picture effect above, so the two
    // are told apart by id despite the similar names.
    factory.RegisterPlainFactoryClass<CSoftPictureEffect>(
        {0x36F13AE7, 0x74C3, 0x11D3, {0xA9, 0xDF, 0x00, 0xC0, 0x26, 0x8E, 0x5C, 0x48}});
    factory.RegisterPlainFactoryClass<CShapeZoomEffect>(
        {0x404CDDE0, 0x9D20, 0x11D0, {0xA0, 0x88, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}});
    factory.RegisterPlainFactoryClass<CTileEffect>(
        {0xC1AB1E60, 0x0D7B, 0x11D0, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}});
    factory.RegisterPlainFactoryClass<CRotateEffect>(
        {0x8CC97883, 0x593C, 0x11D3, {0x85, 0x51, 0x00, 0xC0, 0x26, 0x8E, 0x60, 0x7F}});
    // Fly-out and explode differ by two in the first field, 716024A4 and 716024A6, and agree in
    // the rest.
    factory.RegisterPlainFactoryClass<CFlyOutEffect>(
        {0x716024A4, 0x5AD0, 0x11D3, {0xA9, 0xDE, 0x00, 0xC0, 0x26, 0x8E, 0x5C, 0x48}});
    factory.RegisterPlainFactoryClass<CExplodeEffect>(
        {0x716024A6, 0x5AD0, 0x11D3, {0xA9, 0xDE, 0x00, 0xC0, 0x26, 0x8E, 0x5C, 0x48}});
    factory.RegisterPlainFactoryClass<CWaveEffect>(
        {0xB5BCABE5, 0xC671, 0x11D1, {0xB7, 0x6F, 0x58, 0xBB, 0x04, 0xC1, 0x00, 0x00}});
    factory.RegisterPlainFactoryClass<CRollEffect>(
        {0x9AB8A502, 0xC96F, 0x11D1, {0xA8, 0x8D, 0x08, 0x00, 0x09, 0xAB, 0x96, 0x2E}});
    factory.RegisterPlainFactoryClass<CPageFlipEffect>(
        {0x8303B7A2, 0xDA9B, 0x11D1, {0xA8, 0x8D, 0x08, 0x00, 0x09, 0xAB, 0x96, 0x2E}});
    // The random effect is a kind with its own id, so a stored one comes back as CRandomEffect and
    // not as some other effect.
    factory.RegisterPlainFactoryClass<CRandomEffect>(
        {0x1FEFAEE2, 0x807B, 0x11D2, {0xA9, 0xDE, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}});
    // The property tracks of animations, written by type name only.
    factory.RegisterPlainFactoryClass<CIntegerTrack>(GUID_NULL);
    // Unlike CAnimationTrack, which is registered above by its kind id, the integer track, the
    // colour track and their list have the null id. Giving one of them a real id here would not
    // help with stored data, as that holds only their names.
    factory.RegisterPlainFactoryClass<CColorTrack>(GUID_NULL);
    factory.RegisterPlainFactoryClass<CPropertyTrackList>(GUID_NULL);
}
