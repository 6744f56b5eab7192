# The application object, frames, panels, dialogs of the program and its file helpers.
list(APPEND NODARA_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/AboutNodara.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ChildFrame.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FileHelpers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/InstanceChecker.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MMSplashScreen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainFrame.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MindMapApp.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NDDocManager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NdDocTemplate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NdFileHandle.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OptionsDlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SplitterFrame.cpp
)
