# The application object, frames, panels, dialogs of the program and its file helpers.
list(APPEND NODARA_SOURCES
)
