# The resources of Relavo.exe, shared by the Windows build and the cross build:
#   relavo_windows_resources(<out folder> <product version> <icon file> <rc variable>)
# writes relavo.rc and relavo_version.rc into <out folder> and sets <rc variable> to the first.
# The numeric version is the product version's numbers, the build number after "+" last:
# "1.0.0+1" gives 1,0,0,1.
set(RELAVO_WINDOWS_RESOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})

function(relavo_windows_resources out_dir product_version icon_file rc_variable)
  if(NOT product_version MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)(\\+([0-9]+))?$")
    message(FATAL_ERROR "Product version \"${product_version}\" is not MAJOR.MINOR.PATCH[+BUILD]")
  endif()
  set(build_number 0)
  if(CMAKE_MATCH_5)
    set(build_number ${CMAKE_MATCH_5})
  endif()
  set(RELAVO_VERSION_COMMAS "${CMAKE_MATCH_1},${CMAKE_MATCH_2},${CMAKE_MATCH_3},${build_number}")
  set(RELAVO_PRODUCT_VERSION "${product_version}")
  set(RELAVO_COMPANY "Relavo")
  set(RELAVO_COPYRIGHT "Copyright (C) Relavo. All rights reserved.")
  set(RELAVO_ICON_FILE "${icon_file}")
  set(RELAVO_MANIFEST_FILE "${RELAVO_WINDOWS_RESOURCE_DIR}/relavo.manifest")
  configure_file(${RELAVO_WINDOWS_RESOURCE_DIR}/version.rc.in ${out_dir}/relavo_version.rc @ONLY)
  configure_file(${RELAVO_WINDOWS_RESOURCE_DIR}/relavo.rc.in ${out_dir}/relavo.rc @ONLY)
  # windres reports no dependencies: rebuild when the icon or the manifest changes.
  set_source_files_properties(${out_dir}/relavo.rc PROPERTIES
    OBJECT_DEPENDS "${icon_file};${RELAVO_MANIFEST_FILE};${out_dir}/relavo_version.rc")
  set(${rc_variable} ${out_dir}/relavo.rc PARENT_SCOPE)
endfunction()
