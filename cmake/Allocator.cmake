# The C library's malloc spends 15-25 % of opening, loading and closing a large map: tens of
# thousands of small objects and their strings. Every program of a plain build (Nodara, its tools,
# tests and benchmarks) links tcmalloc as its first library instead, so its malloc and free
# replace the C library's for the whole process: Qt, the platform layer and whatever is loaded at
# run time allocate from one heap, and no block is ever freed into another allocator.
# Sanitizer and fuzz builds bring their own allocator and keep it. Valgrind's memcheck needs
# --soname-synonyms=somalloc=libtcmalloc_minimal.so* to see this heap (or -DNODARA_TCMALLOC=OFF).
option(NODARA_TCMALLOC "Link every program with tcmalloc in place of the C library's malloc" ON)

if(NODARA_TCMALLOC AND (NODARA_SANITIZE OR NODARA_FUZZ))
    message(STATUS "tcmalloc: left out of a sanitizer or fuzz build, which brings its own malloc")
elseif(NODARA_TCMALLOC)
    # The minimal library: the full one adds a heap profiler that nothing here uses.
    find_library(NODARA_TCMALLOC_LIBRARY NAMES tcmalloc_minimal)
    if(NODARA_TCMALLOC_LIBRARY)
        message(STATUS "tcmalloc: ${NODARA_TCMALLOC_LIBRARY} replaces malloc in every program")
        # Among the link flags it comes before every object and library, so it is the program's
        # first needed library; --no-as-needed keeps it though no object names it.
        add_link_options("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:LINKER:--push-state,--no-as-needed,${NODARA_TCMALLOC_LIBRARY},--pop-state>")
        # tcmalloc's own limits stay at their defaults. Its time in opening and closing a map
        # goes to touching memory the model needs anyway (fresh pages, cold objects), not to
        # the thread-cache and transfer sizes: larger ones change neither the instructions nor
        # the times beyond noise. Freed pages are kept for the next map rather than returned,
        # so the resident size stays at its high-water mark and does not grow from map to map.
        # The heap grows in ranges advised for huge pages (Heap/HugePageAllocator.h): every
        # program gets the object, whose start-up code makes it tcmalloc's source of memory.
        find_path(NODARA_TCMALLOC_INCLUDE_DIR gperftools/malloc_extension.h)
        if(NODARA_TCMALLOC_INCLUDE_DIR)
            add_library(NodaraHeap OBJECT ${PROJECT_SOURCE_DIR}/Heap/HugePageAllocator.cpp)
            target_compile_options(NodaraHeap PRIVATE ${NODARA_WARNINGS})
            target_include_directories(NodaraHeap PRIVATE ${NODARA_TCMALLOC_INCLUDE_DIR})
            link_libraries("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:NodaraHeap>")
        endif()
    else()
        message(WARNING "tcmalloc not found (Debian package libgoogle-perftools-dev): the programs "
                        "use the C library's malloc. -DNODARA_TCMALLOC=OFF silences this.")
    endif()
endif()
