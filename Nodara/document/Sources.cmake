# The map document, its persistence and the registration of every stored type.
list(APPEND NODARA_SOURCES
)
