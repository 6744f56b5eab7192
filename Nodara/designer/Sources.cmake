# The web-template generator: the export wizard, its own pages and the template files.
list(APPEND NODARA_SOURCES
    # Template classes that paint themselves, for previews and thumbnails.
    designer/BarDisp.cpp
    designer/ButtonDisp.cpp
    designer/ContentAreaDisp.cpp
    designer/LevelListDisp.cpp
    designer/PageDisp.cpp
    designer/PageDisplayGenerator.cpp
    designer/PageItemDisp.cpp
    designer/PageItemGroupDisp.cpp
    designer/TextDisp.cpp
    designer/TreeListDisp.cpp
    # The designer dialogs: which bars a page has, each bar and the content area in detail.
    designer/ColorPickerButton.cpp
    designer/TemplateDesignBarDlg.cpp
    designer/TemplateDesignContentAreaDlg.cpp
    designer/TemplateDesignerDlg.cpp
    designer/TemplateDesignSidebarDlg.cpp
    designer/TemplateDesignTopbarDlg.cpp
    # The property dialogs of the design page: each bar and the content area under tabs.
    designer/BackgroundPropTabPage.cpp
    designer/BarPropDlg.cpp
    designer/ButtonsPropTabPage.cpp
    designer/ContentAreaPropDlg.cpp
    designer/LevelListPropTabPage.cpp
    designer/LinkStylePropTabPage.cpp
    designer/LinkTypePropTabPage.cpp
    designer/PropTabDlg.cpp
    designer/PropTabPage.cpp
    designer/SideBarPropDlg.cpp
    designer/TitlePropTabPage.cpp
    designer/TopBarPropDlg.cpp
    designer/TreelistPropTabPage.cpp
    # The export wizard.
    designer/FullSizePreviewDlg.cpp
    designer/GeneralPropDlg.cpp
    designer/PreviewPopupWnd.cpp
    designer/SaveTemplateDlg.cpp
    designer/TemplateGeneratorDlg.cpp
    designer/ThumbnailListCtrl.cpp
    designer/WizPage1.cpp
    designer/WizPage2.cpp
    designer/WizPage3.cpp
    designer/WizPage4.cpp
    designer/WizPageBase.cpp
    designer/internal/ButtonStyles.cpp
    designer/internal/TemplateCatalog.cpp
    designer/internal/UserTemplateFiles.cpp
)
