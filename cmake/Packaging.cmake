# The Linux package: `make package` (cpack) builds a .deb with the program and its data folder
# under /opt/relavo, a launcher in /usr/bin, a desktop entry and the icon in the hicolor theme.
if(NOT UNIX OR APPLE)
  return()
endif()

set(RELAVO_PACKAGE_ROOT /opt/relavo)
# Each size and its scale from the SVG's own 64 pixels.
set(RELAVO_ICON_SIZES 16:0.25 24:0.375 32:0.5 48:0.75 64:1 128:2 256:4)

# The icon at each size, rendered from our SVG by the asset tool.
set(icon_svg ${CMAKE_SOURCE_DIR}/assets/icons/logo.svg)
set(icon_dir ${CMAKE_BINARY_DIR}/packaging/icons)
set(icon_outputs)
foreach(entry ${RELAVO_ICON_SIZES})
  string(REPLACE ":" ";" pair ${entry})
  list(GET pair 0 size)
  list(GET pair 1 scale)
  set(png ${icon_dir}/${size}/relavo.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}/${size}
    COMMAND relavo_asset_tool png ${icon_svg} ${png} ${scale}
    DEPENDS ${icon_svg} relavo_asset_tool VERBATIM)
  list(APPEND icon_outputs ${png})
  install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps COMPONENT relavo)
endforeach()
add_custom_target(relavo_package_icons ALL DEPENDS ${icon_outputs})

install(TARGETS Relavo RUNTIME DESTINATION ${RELAVO_PACKAGE_ROOT} COMPONENT relavo)
install(TARGETS ${RELAVO_PROGRAM_LIBRARY} LIBRARY DESTINATION ${RELAVO_PACKAGE_ROOT}/data COMPONENT relavo)
install(DIRECTORY ${RELAVO_DATA_DIR}/assets DESTINATION ${RELAVO_PACKAGE_ROOT}/data
  COMPONENT relavo)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/packaging/relavo.sh DESTINATION bin RENAME relavo
  COMPONENT relavo)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/relavo.desktop DESTINATION share/applications
  COMPONENT relavo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_COMPONENTS_ALL relavo)
set(CPACK_DEB_COMPONENT_INSTALL OFF)
set(CPACK_PACKAGE_NAME relavo)
set(CPACK_PACKAGE_VENDOR Relavo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Relavo clipboard-sharing desktop client")
set(CPACK_PACKAGE_CONTACT "Relavo <support@relavo.invalid>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The libraries the program links are found by dpkg-shlibdeps; the Qt plug-ins it loads at run
# time (SQLite driver, image formats) are not linked, so they are named here, and so is OpenSSL,
# which Qt's TLS plug-in loads for a service addressed over https.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, qt6-image-formats-plugins, qt6-qpa-plugins, libssl3")
include(CPack)
