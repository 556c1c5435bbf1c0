# veldrix-cli must run where there is no display: it links no Qt Gui or Widgets,
# directly or through another library, and starts without a display or platform plugin.
#   cmake -DPROGRAM=path/to/veldrix-cli -P check_no_gui.cmake
file(GET_RUNTIME_DEPENDENCIES
    EXECUTABLES ${PROGRAM}
    RESOLVED_DEPENDENCIES_VAR resolved
    UNRESOLVED_DEPENDENCIES_VAR unresolved)
set(core FALSE)
foreach(library IN LISTS resolved unresolved)
    if(library MATCHES "Qt6(Gui|Widgets|OpenGL)|libX11|libxcb|libwayland|libGL")
        message(FATAL_ERROR "veldrix-cli needs ${library}")
    endif()
    if(library MATCHES "Qt6Core")
        set(core TRUE)
    endif()
endforeach()
if(NOT core)
    message(FATAL_ERROR "no Qt6Core among the libraries of ${PROGRAM}: the check looks at the wrong file")
endif()

execute_process(
    COMMAND env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ${PROGRAM} --version
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out MATCHES "^veldrix-cli [0-9]")
    message(FATAL_ERROR "veldrix-cli --version without a display: ${status} ${out} ${err}")
endif()
