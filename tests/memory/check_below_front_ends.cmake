# The memory operations live below both front-ends: nothing in src/memory includes a
# front-end's header (veldrix-cli's, the Desk's, the window's) or any of Qt's.
#   cmake -DSOURCE=path/to/src -P check_below_front_ends.cmake
file(GLOB_RECURSE files LIST_DIRECTORIES false ${SOURCE}/memory/*)
if(NOT files)
    message(FATAL_ERROR "no files under ${SOURCE}/memory: the check looks in the wrong place")
endif()
set(found "")
foreach(file IN LISTS files)
    file(STRINGS ${file} lines
        REGEX "^[ \t]*#[ \t]*include[ \t]*(\"(cli|desk|shell)/|<Q)")
    foreach(line IN LISTS lines)
        string(APPEND found "\n  ${file}: ${line}")
    endforeach()
endforeach()
if(found)
    message(FATAL_ERROR "the memory operations include a front-end's or Qt's headers:${found}")
endif()
