# Nothing of veldrix-cli reaches into the window's folder: what both programs share
# (the settings, the loader, the transfers) lives in the rooms below them.
#   cmake -DSOURCE=path/to/src -P check_no_shell_includes.cmake
file(GLOB_RECURSE files LIST_DIRECTORIES false ${SOURCE}/cli/*)
if(NOT files)
    message(FATAL_ERROR "no files under ${SOURCE}/cli: the check looks in the wrong place")
endif()
set(found "")
foreach(file IN LISTS files)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]([.][.]/)*shell/")
    foreach(line IN LISTS lines)
        string(APPEND found "\n  ${file}: ${line}")
    endforeach()
endforeach()
if(found)
    message(FATAL_ERROR "files of veldrix-cli include the window's headers:${found}")
endif()
