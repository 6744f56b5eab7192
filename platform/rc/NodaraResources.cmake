# Resource scripts, compiled at build time by nodara-rc into a C++ table that registers itself
# with the layer when its module loads.

# Compiles <rc> for <target>; the generated source's path goes to <out_var>.
function(_nodara_compile_resources target rc out_var)
    cmake_parse_arguments(ARG "" "" "INCLUDE_DIRS" ${ARGN})
    get_filename_component(script ${rc} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(stem ${rc} NAME_WE)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_${stem}_rc.cpp)
    set(includes)
    foreach(dir IN LISTS ARG_INCLUDE_DIRS)
        get_filename_component(dir ${dir} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        list(APPEND includes -I ${dir})
    endforeach()
    add_custom_command(OUTPUT ${out}
        COMMAND nodara-rc ${includes} -d ${out}.d -o ${out} ${script}
        DEPENDS nodara-rc ${script}
        DEPFILE ${out}.d
        COMMENT "Compiling resources ${rc}"
        VERBATIM)
    # Generated tables stay out of unity batches: each is large, and two in one target would
    # share their file-local names.
    set_source_files_properties(${out} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    set(${out_var} ${out} PARENT_SCOPE)
endfunction()

# nodara_add_resources(<target> <file.rc> [INCLUDE_DIRS <dir>…]): the script's resources become
# the target's own, found through its module handle.
function(nodara_add_resources target rc)
    _nodara_compile_resources(${target} ${rc} source ${ARGN})
    target_sources(${target} PRIVATE ${source})
    target_link_libraries(${target} PRIVATE winbase)
endfunction()

# nodara_add_resource_library(<target> <file.rc> LANGUAGE <lang> OUTPUT_NAME <L<module>>
#     [OUTPUT_DIRECTORY <dir>] [INCLUDE_DIRS <dir>…]): a library that holds only resources, put
# where LoadLibrary("Lan<lang>/L<module>.dll") finds it: <dir>/Lan<lang>/L<module>.so, <dir>
# being the programs' folder unless given.
function(nodara_add_resource_library target rc)
    cmake_parse_arguments(ARG "" "LANGUAGE;OUTPUT_NAME;OUTPUT_DIRECTORY" "INCLUDE_DIRS" ${ARGN})
    if(NOT ARG_LANGUAGE OR NOT ARG_OUTPUT_NAME)
        message(FATAL_ERROR "nodara_add_resource_library(${target}) needs LANGUAGE and OUTPUT_NAME")
    endif()
    if(NOT ARG_OUTPUT_DIRECTORY)
        set(ARG_OUTPUT_DIRECTORY ${NODARA_BIN_DIR})
    endif()
    _nodara_compile_resources(${target} ${rc} source INCLUDE_DIRS ${ARG_INCLUDE_DIRS})
    add_library(${target} MODULE ${source})
    target_link_libraries(${target} PRIVATE winbase)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
    set_target_properties(${target} PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIRECTORY}/Lan${ARG_LANGUAGE}
        OUTPUT_NAME ${ARG_OUTPUT_NAME} PREFIX "" SUFFIX ".so")
endfunction()
