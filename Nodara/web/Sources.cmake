# The picture export, and panels and tools that sit beside the web export.
list(APPEND NODARA_SOURCES
    web/DialogImageExport.cpp
    web/DialogRootPick.cpp
    web/FileKinds.cpp
    web/HtmlExport.cpp
    web/HtmlBar.cpp
    web/HtmlButton.cpp
    web/HtmlContentArea.cpp
    web/HtmlExportPageContainer.cpp
    web/HtmlExportRun.cpp
    web/HtmlExportSiteMap.cpp
    web/HtmlLevelList.cpp
    web/HtmlLink.cpp
    web/HtmlPage.cpp
    web/HtmlPageItem.cpp
    web/HtmlPageItemGroup.cpp
    web/HtmlText.cpp
    web/HtmlTimelinePopup.cpp
    web/HtmlTreeList.cpp
    web/HtmlObjectExport.cpp
    web/ImageExport.cpp
    web/ObjectsPageDlg.cpp
    # The web export's pages of the export wizard, and the command that runs it.
    web/ExportDesitantionWizPage.cpp
    web/HtmlExportWizard.cpp
    web/ObjectPlacementWizPage.cpp
    web/ObjectsToExportWizPage.cpp
    # Converters and helpers the page writers call.
    web/IconList.cpp
    web/ImageOptimizer.cpp
    web/RTF_HTMLConverter.cpp
    # The dialogs that start a web export and report it.
    web/AdditionalFoldersDlg.cpp
    web/DialogHtmlExportCompleteDlg.cpp
    web/DialogObjectPlacement.cpp
    web/DialogSelectPlacement.cpp
    web/PlacementGrid.cpp
    web/HtmlIncludeDlg.cpp
    web/HtmlQuickExportDlg.cpp
    web/HtmlQuickOptionsDlg.cpp
    web/HtmlTemplateConversion.cpp
)
