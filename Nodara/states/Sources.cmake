# The map view, its state manager and one file per interaction state.
list(APPEND NODARA_SOURCES
    states/MindMapView.cpp
    states/State.cpp
    states/StateBrainStormMode.cpp
    states/StateBranchMove.cpp
    states/StateBranchMoveMM.cpp
    states/StateBranchMoveTD.cpp
    states/StateBranchRelation.cpp
    states/StateConvertDocument.cpp
    states/StateDocumentNode.cpp
    states/StateDragFence.cpp
    states/StateEditNodes.cpp
    states/StateEditPopup.cpp
    states/StateFloatingImage.cpp
    states/StateInsertPicture.cpp
    states/StateManager.cpp
    states/StateNormal.cpp
    states/StateObjectDot.cpp
    states/StateScrollBase.cpp
    states/StateSelectTarget.cpp
    states/StateSizeDrag.cpp
    states/StateSpellCheck.cpp
    states/StateTextNote.cpp
    states/StateTextSelector.cpp
    states/StateUndoRedo.cpp
    states/internal/FloatingMoves.cpp
)
