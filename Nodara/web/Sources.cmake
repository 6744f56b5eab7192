# The picture export, and panels and tools that sit beside the web export.
list(APPEND NODARA_SOURCES
    web/DialogImageExport.cpp
    web/DialogRootPick.cpp
    web/FileKinds.cpp
    web/HtmlExport.cpp
    web/HtmlObjectExport.cpp
    web/ImageExport.cpp
    web/ObjectsPageDlg.cpp
    # Converters and helpers the page writers call.
    web/IconList.cpp
    web/ImageOptimizer.cpp
    web/RTF_HTMLConverter.cpp
)
