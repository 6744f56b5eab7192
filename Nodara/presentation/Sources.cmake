# The Pravex presentation export (its settings, run, starters and dialogs, and the records it
# keeps on the map) and the import of a presentation as a map.
list(APPEND NODARA_SOURCES
    presentation/Px8Bar.cpp
    presentation/Px8Button.cpp
    presentation/Px8DocExportContainer.cpp
    presentation/Px8Export.cpp
    presentation/Px8ExportContent.cpp
    presentation/Px8ExportDesitantionWizPage.cpp
    presentation/Px8ExportStarter.cpp
    presentation/Px8ExportTemplate.cpp
    presentation/Px8Import.cpp
    presentation/Px8IncludeDlg.cpp
    presentation/Px8LevelList.cpp
    presentation/Px8Link.cpp
    presentation/Px8ObjectExportContainer.cpp
    presentation/Px8Page.cpp
    presentation/Px8PageExportContainer.cpp
    presentation/Px8PageItemGroup.cpp
    presentation/Px8QuickExportDlg.cpp
    presentation/Px8QuickOptionsDlg.cpp
    presentation/Px8SelectTemplatePagesDlg.cpp
    presentation/Px8Text.cpp
)
