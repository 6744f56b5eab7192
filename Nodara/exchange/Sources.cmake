# The exchange with other formats: the map's own XML format, its filters and dialog.
list(APPEND NODARA_SOURCES
    exchange/ImportBase.cpp
    exchange/PowerPoint.cpp
    exchange/PowerPointExport.cpp
    exchange/PowerPointExportDlg.cpp
    exchange/PowerPointImport.cpp
    exchange/PowerPointImportDlg.cpp
    exchange/PowerPointTemplatesDlg.cpp
    exchange/PPAttachObjectsDlg.cpp
    exchange/PPGeneralDlg.cpp
    exchange/PPObjectExportContainer.cpp
    exchange/PPWarningDlg.cpp
    exchange/RtfAttachObjsDlg.cpp
    exchange/RtfExport.cpp
    exchange/RtfExportDlg.cpp
    exchange/RtfGeneralDlg.cpp
    exchange/Word.cpp
    exchange/WordAttachObjectsDlg.cpp
    exchange/WordExport.cpp
    exchange/WordExportDialog.cpp
    exchange/WordGeneralDlg.cpp
    exchange/WordTemplatesDlg.cpp
    exchange/XMLExport.cpp
    exchange/XMLFileBrowser.cpp
    exchange/XMLFilterEntry.cpp
    exchange/XMLImport.cpp
)
