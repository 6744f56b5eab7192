# Tests of the web-template generator.
list(APPEND NODARA_TEST_SOURCES
    designer/ColorPickerButtonTest.cpp
    designer/PageDisplayTest.cpp
    designer/PropertyDialogTest.cpp
    designer/TemplateCatalogTest.cpp
    designer/TemplateDesignerTest.cpp
    designer/TemplateGeneratorTest.cpp
)
