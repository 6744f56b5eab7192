# The Pravex presentation export: its settings, its run and the records it keeps on the map.
list(APPEND NODARA_SOURCES
    presentation/Px8DocExportContainer.cpp
    presentation/Px8Export.cpp
    presentation/Px8ExportContent.cpp
    presentation/Px8ObjectExportContainer.cpp
    presentation/Px8PageExportContainer.cpp
)
