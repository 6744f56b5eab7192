# The map document, its persistence and the registration of every stored type.
list(APPEND NODARA_SOURCES
    app/DialogIntroScreen.cpp
    app/NewDocumentDlg.cpp
    app/NewMapTabDlg.cpp
    app/TemplateTabDialog1.cpp
    document/AutoSaveFile.cpp
    document/CommentWrapT.cpp
    document/ExportObjectStruct.cpp
    document/HtmlExportRow.cpp
    document/IDocumentApp.cpp
    document/IDocumentView.cpp
    document/LockFile.cpp
    document/LogInfo.cpp
    document/LookupHookT.cpp
    document/MindMapBaseDoc.cpp
    document/MindMapCreator.cpp
    document/MindMapDoc.cpp
    document/NDDocManager.cpp
    document/NdDocTemplate.cpp
    document/ObjectResWrapT.cpp
    document/PasswordDialog.cpp
    document/SelectSet.cpp
    document/SelectionProperties.cpp
    document/SetPasswordDlg.cpp
    document/SummaryInfo.cpp
    document/TransferNode.cpp
)
