# Asset pipeline helpers. Assets are files on disk under bin/data/assets, read at run time.
set(RELAVO_ASSETS_OUT ${RELAVO_DATA_DIR}/assets)

function(relavo_add_asset_output path)
  set_property(GLOBAL APPEND PROPERTY RELAVO_ASSET_OUTPUTS ${path})
endfunction()

# Copies a file into the assets folder at build time.
function(relavo_copy_asset source destination)
  add_custom_command(OUTPUT ${destination}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${destination}
    DEPENDS ${source} VERBATIM)
  relavo_add_asset_output(${destination})
endfunction()
