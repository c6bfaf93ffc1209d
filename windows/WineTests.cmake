# The Windows host and the Win32 code, cross-built with mingw-w64 and run under Wine as part of
# the tests. One Wine prefix inside the build folder serves every run; it is made once.
set(RELAVO_WINDOWS_BUILD_DIR ${CMAKE_BINARY_DIR}/windows)
set(RELAVO_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(_wine_run ${CMAKE_SOURCE_DIR}/windows/wine_run.sh)

# Qt's header folder, for reading the Qt adapters of the Win32 units as Windows code.
get_target_property(_qt_core_includes Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
set(_qt_headers "")
foreach(_dir IN LISTS _qt_core_includes)
  if(_dir MATCHES "/QtCore$")
    get_filename_component(_qt_headers ${_dir} DIRECTORY)
  endif()
endforeach()

add_test(NAME windows_cross_build
         COMMAND ${CMAKE_SOURCE_DIR}/windows/cross_build.sh ${CMAKE_SOURCE_DIR}
                 ${RELAVO_WINDOWS_BUILD_DIR} ${RELAVO_ASSETS_OUT}/images/logoNew.ico
                 ${RELAVO_PRODUCT_VERSION} "${_qt_headers}")
set_tests_properties(windows_cross_build PROPERTIES FIXTURES_SETUP windows_build TIMEOUT 1200
  LABELS windows)

add_test(NAME wine_prefix COMMAND ${_wine_run} ${RELAVO_WINE_PREFIX} boot)
set_tests_properties(wine_prefix PROPERTIES
  FIXTURES_SETUP wine_prefix SKIP_RETURN_CODE 77 TIMEOUT 600 LABELS windows)

foreach(program host_tests platform_tests)
  add_test(NAME wine_${program}
           COMMAND ${_wine_run} ${RELAVO_WINE_PREFIX} run
                   ${RELAVO_WINDOWS_BUILD_DIR}/tests/${program}.exe)
  set_tests_properties(wine_${program} PROPERTIES
    FIXTURES_REQUIRED "windows_build;wine_prefix" SKIP_RETURN_CODE 77 TIMEOUT 900
    LABELS windows)
endforeach()
