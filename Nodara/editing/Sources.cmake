# In-place text editing of node texts.
list(APPEND NODARA_SOURCES
    editing/EditPopup.cpp
    editing/EditPopupView.cpp
    editing/FindReplaceDlg.cpp
    editing/PictureBrowser.cpp
    editing/PictureDropDlg.cpp
)
