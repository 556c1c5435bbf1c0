# VELDRIX Desk and the other front-ends reach into each other's folders nowhere: what
# they share (the channels, the platform) lives in the rooms below them.
#   cmake -DSOURCE=path/to/src -P check_front_ends_apart.cmake
set(found "")
# front-end folder, and the folders of others it must not include
foreach(pair "desk:shell|cli" "shell:desk" "cli:desk")
    string(REPLACE ":" ";" parts "${pair}")
    list(GET parts 0 front)
    list(GET parts 1 others)
    file(GLOB_RECURSE files LIST_DIRECTORIES false ${SOURCE}/${front}/*)
    if(NOT files)
        message(FATAL_ERROR "no files under ${SOURCE}/${front}: the check looks in the wrong place")
    endif()
    foreach(file IN LISTS files)
        file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]([.][.]/)*(${others})/")
        foreach(line IN LISTS lines)
            string(APPEND found "\n  ${file}: ${line}")
        endforeach()
    endforeach()
endforeach()
if(found)
    message(FATAL_ERROR "a front-end includes another's headers:${found}")
endif()
