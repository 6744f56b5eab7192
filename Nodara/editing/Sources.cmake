# In-place text editing of node texts, and the spelling of the texts the map shows.
list(APPEND NODARA_SOURCES
    editing/DialogLink.cpp
    editing/EditPopup.cpp
    editing/EditPopupView.cpp
    editing/EditReturn.cpp
    editing/FindReplaceDlg.cpp
    editing/PictureBrowser.cpp
    editing/PictureDropDlg.cpp
    editing/TEditWnd.cpp
    editing/TextNoteEdit.cpp
    editing/TextNotePopup.cpp
    editing/TextEditControlBar.cpp
    editing/TextViewSpellT.cpp
    editing/VideoBrowser.cpp
)
