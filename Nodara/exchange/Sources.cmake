# The exchange with other formats: the map's own XML format, its filters and dialog.
list(APPEND NODARA_SOURCES
    exchange/ImportBase.cpp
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
