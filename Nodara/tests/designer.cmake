# Tests of the web-template generator.
list(APPEND NODARA_TEST_SOURCES
    designer/PageDisplayTest.cpp
    designer/TemplateCatalogTest.cpp
    designer/TemplateGeneratorTest.cpp
)
