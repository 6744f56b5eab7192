# In-place text editing of node texts, and the spelling of the texts the map shows.
list(APPEND NODARA_SOURCES
    editing/BulletsDialog.cpp
    editing/ColorButton.cpp
    editing/ColorPickButton.cpp
    editing/DialogLink.cpp
    editing/DropFloatingPictureDlg.cpp
    editing/EditPopup.cpp
    editing/EditPopupView.cpp
    editing/EditReturn.cpp
    editing/FindReplaceDlg.cpp
    editing/FontFaceComboBox.cpp
    editing/FontSizeComboBox.cpp
    editing/FontStyleComboBox.cpp
    editing/IconPageDlg.cpp
    editing/PictureBrowser.cpp
    editing/PictureDropDlg.cpp
    editing/TableBorderDlg.cpp
    editing/TEditWnd.cpp
    editing/TextNoteEdit.cpp
    editing/TextNotePopup.cpp
    editing/TextEditControlBar.cpp
    editing/TextEditTablePicker.cpp
    editing/TextViewSpellT.cpp
    editing/VideoBrowser.cpp
)
