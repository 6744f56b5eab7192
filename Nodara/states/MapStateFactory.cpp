/*
 * Fills a view's state manager with the interaction states that suit its kind of map. A static
 * object installs itself as the factory at load time, and AddMapStates then adds a common set
 * followed by states chosen by the root's class name. The order of adding is the order of priority
 * in reverse, so moving a line changes which state sees a message first.
 */
#include "states/MapStateFactory.h"

#include "outline/StateFilter.h"
#include "states/StateBrainStormMode.h"
#include "states/StateBranchMoveMM.h"
#include "states/StateBranchMoveTD.h"
#include "states/StateBranchRelation.h"
#include "states/StateClipboard.h"
#include "states/StateConvertDocument.h"
#include "states/StateDetachObject.h"
#include "states/StateDocumentNode.h"
#include "states/StateDragFence.h"
#include "states/StateEditNodes.h"
#include "states/StateEditPopup.h"
#include "states/StateExpandCollapse.h"
#include "states/StateExpandOutline.h"
#include "states/StateFindReplace.h"
#include "states/StateFloatingImage.h"
#include "states/StateFloatingText.h"
#include "states/StateGeneric.h"
#include "states/StateIcons.h"
#include "states/StateInsertPicture.h"
#include "states/StateManager.h"
#include "states/StateMousePan.h"
#include "states/StateNormal.h"
#include "states/StateObjectDot.h"
#include "states/StateObjectList.h"
#include "states/StateObjectResHandler.h"
#include "states/StatePropertyHandler.h"
#include "states/StateRelationLinkBezier.h"
#include "states/StateSelectTarget.h"
#include "states/StateSizeDrag.h"
#include "states/StateSpellCheckManager.h"
#include "states/StateTextEditor.h"
#include "states/StateTextHandler.h"
#include "states/StateTextNote.h"
#include "states/StateTextSelector.h"
#include "states/StateTimeBarSelection.h"
#include "states/StateTimeInfo.h"
#include "states/StateToolTip.h"
#include "states/StateUndoRedo.h"
#include "timeline/StateDetachObjectTL.h"
#include "timeline/StateEditNodesTimeLine.h"
#include "timeline/StateFilterTimeLine.h"
#include "timeline/StateTimeline.h"

namespace {

// Must stand above the flag, because statics in one source file are initialised in the order they
// are declared. Install keeps only the address, so the object has to last as long as the program.
CMapStateFactory g_mapStateFactory;
// Installed when the program loads, before any view is made.
const bool g_bMapStateFactoryInstalled = (IMapStateFactory::Install(&g_mapStateFactory), true);

} // namespace

// Makes new states on each call, so no two views share a state object, and keeps no pointer to
// them itself.
void CMapStateFactory::AddMapStates(CStateManager& manager, const CString& rootType)
{
    // Added first and therefore asked last, after the other states have had their turn at a
    // message.
    manager.AddHook(new CStateNormal);
    manager.AddHook(new CStateDocumentNode);
    manager.AddHook(new CStateToolTip);
    manager.AddHook(new CStateGeneric);
    manager.AddHook(new CStateUndoRedo);
    manager.AddHook(new CStateFindReplace);
    manager.AddHook(new CStateClipboard);
    manager.AddHook(new CStateInsertPicture);
    manager.AddHook(new CStateObjectResHandler);
    manager.AddHook(new CStateConvertDocument);
    manager.AddHook(new CStateMousePan);
    manager.AddHook(new CStateSizeDrag);
    manager.AddHook(new CStateDragFence);
    manager.AddHook(new CStateRelationLinkBezier);
    manager.AddHook(new CStateBranchRelation);
    manager.AddHook(new CStateTextNote);
    manager.AddHook(new CStateObjectDot);
    manager.AddHook(new CStateFloatingImage);
    manager.AddHook(new CStateFloatingText);
    manager.AddHook(new CStateSelectTarget);
    manager.AddHook(new CStateTextSelector);
    manager.AddHook(new CStateSpellCheckManager);
    manager.AddHook(new CStateEditPopup);
    manager.AddHook(new CStateTextEditor);
    manager.AddHook(new CStateTextHandler);
    manager.AddHook(new CStatePropertyHandler);
    manager.AddHook(new CStateIcons);
    manager.AddHook(new CStateObjectList);
    manager.AddHook(new CStateTimeInfo);
    manager.AddHook(new CStateExpandCollapse);
    // Time lines move, edit, filter and detach their topics on their own terms.
    if (rootType == "CTimeLineDocumentNode") {
        // These come after the common states and so see messages before them. The return keeps out
        // the general filter, edit and detach states, whose time-line counterparts are added here
        // instead.
        manager.AddHook(new CStateTimeline);
        manager.AddHook(new CStateEditNodesTimeLine);
        manager.AddHook(new CStateExpandOutline);
        manager.AddHook(new CStateTimeBarSelection);
        manager.AddHook(new CStateDetachObjectTL);
        manager.AddHook(new CStateFilterTimeLine);
        return;
    }
    // The names are compared exactly. Any root class other than the two tested, even an empty
    // name, gets the CStateBranchMoveMM state.
    if (rootType == "CTDDocumentNode")
        manager.AddHook(new CStateBranchMoveTD);
    else
        manager.AddHook(new CStateBranchMoveMM);
    // Shared by the maps that are no time lines. The last one added, CStateDetachObject, is the
    // first to see a message there, and the branch move state chosen above comes after these four.
    manager.AddHook(new CStateFilter);
    manager.AddHook(new CStateEditNodes);
    manager.AddHook(new CStateBrainStormMode);
    manager.AddHook(new CStateDetachObject);
}
