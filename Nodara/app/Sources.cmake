# The application object, frames, panels, dialogs of the program and its file helpers.
list(APPEND NODARA_SOURCES
    app/AboutNodara.cpp
    app/AdvancedPanelHolder.cpp
    app/BCGColors.cpp
    app/ChildFrame.cpp
    app/CustomMainMenu.cpp
    app/FileHelpers.cpp
    app/InstanceChecker.cpp
    app/MMSplashScreen.cpp
    app/MainFrame.cpp
    app/MindMapApp.cpp
    app/NdFileHandle.cpp
    app/NodaraPrint.cpp
    app/PrintPreviewDlg.cpp
    app/PreviewTemplateWnd.cpp
    app/PropertyPageDlg.cpp
    app/ShelfDlg.cpp
    app/OptionsDlg.cpp
    app/SplitterFrame.cpp
    app/TabToolbar.cpp
    app/TabToolbarButtonHolder.cpp
    app/UndoBar.cpp
    app/UndoButton.cpp
    app/UndoListBox.cpp
    app/UndoMenu.cpp
    app/UpdateChecker.cpp
)
