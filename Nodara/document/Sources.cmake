# The map document, its persistence and the registration of every stored type.
list(APPEND NODARA_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/MindMapDoc.cpp
)
