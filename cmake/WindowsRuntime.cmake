# Every program of the Windows build lands in one folder together with the DLLs and Qt plugins it
# loads, so that it runs there, under Wine or on Windows, as it will from the unpacked zip.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

get_target_property(_qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
if(NOT _qt_core_dll)
  get_target_property(_qt_core_dll Qt6::Core IMPORTED_LOCATION)
endif()
get_filename_component(_qt_bin ${_qt_core_dll} DIRECTORY)
get_filename_component(_qt_plugins ${_qt_bin}/../plugins ABSOLUTE)

set(_runtime_dlls)
foreach(name libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
                  OUTPUT_VARIABLE _dll OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT EXISTS "${_dll}")
    message(FATAL_ERROR "The compiler does not know ${name}")
  endif()
  list(APPEND _runtime_dlls ${_dll})
endforeach()

# What the program itself needs, beside it and in the plugin folders Qt looks for there.
set(QUILLMARK_WINDOWS_DLLS ${_runtime_dlls} ${_qt_bin}/Qt6Core.dll ${_qt_bin}/Qt6Gui.dll
    ${_qt_bin}/Qt6Widgets.dll)
set(QUILLMARK_WINDOWS_PLUGINS platforms/qwindows.dll styles/qwindowsvistastyle.dll)
set(QUILLMARK_WINDOWS_PLUGIN_FOLDER ${_qt_plugins})

set(_copies)
foreach(dll ${QUILLMARK_WINDOWS_DLLS} ${_qt_bin}/Qt6Test.dll)
  get_filename_component(name ${dll} NAME)
  list(APPEND _copies ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${name})
  add_custom_command(OUTPUT ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${name}
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different ${dll} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/
                     DEPENDS ${dll} VERBATIM)
endforeach()
# The tests draw off screen.
foreach(plugin ${QUILLMARK_WINDOWS_PLUGINS} platforms/qoffscreen.dll)
  get_filename_component(folder ${plugin} DIRECTORY)
  list(APPEND _copies ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${plugin})
  add_custom_command(OUTPUT ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${plugin}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${folder}
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_qt_plugins}/${plugin}
                             ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${folder}/
                     DEPENDS ${_qt_plugins}/${plugin} VERBATIM)
endforeach()
add_custom_target(windows_runtime ALL DEPENDS ${_copies})
