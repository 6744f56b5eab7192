# The exchange with other formats: the map's own XML format, its filters and dialog.
list(APPEND NODARA_SOURCES
    exchange/ImportBase.cpp
    exchange/Word.cpp
    exchange/WordExport.cpp
    exchange/XMLExport.cpp
    exchange/XMLFileBrowser.cpp
    exchange/XMLFilterEntry.cpp
    exchange/XMLImport.cpp
)
