# The Windows program, cross-built on Linux. Qt and the libraries come from the SDK that
# windows/sdk/build_sdk.sh makes (configure with its lib/cmake/Qt6/qt.toolchain.cmake as the
# toolchain); the assets, which tools of the Linux build make, come from that build.
set(RELAVO_WINDOWS_SDK "" CACHE PATH "The Windows SDK folder that windows/sdk/build_sdk.sh prints")
set(RELAVO_HOST_ASSETS "" CACHE PATH "The assets folder of the Linux build (build/bin/data/assets)")
foreach(folder RELAVO_WINDOWS_SDK RELAVO_HOST_ASSETS)
  if(NOT IS_DIRECTORY "${${folder}}")
    message(FATAL_ERROR "${folder} \"${${folder}}\" is not a folder")
  endif()
endforeach()

find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Network)
# SQLite, linked into the application library.
find_package(SQLite3 REQUIRED)

# Header-only: QCoro's task and future awaiters, nlohmann's JSON.
add_library(QCoro6::Coro INTERFACE IMPORTED)
target_include_directories(QCoro6::Coro INTERFACE ${RELAVO_WINDOWS_SDK}/include/qcoro6
  ${RELAVO_WINDOWS_SDK}/include/qcoro6/qcoro ${RELAVO_WINDOWS_SDK}/include/qcoro6/QCoro)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${RELAVO_WINDOWS_SDK}/include)

find_library(RELAVO_RLOTTIE_IMPORT NAMES rlottie.dll librlottie.dll.a PATHS ${RELAVO_WINDOWS_SDK}/lib
             NO_DEFAULT_PATH REQUIRED)
add_library(PkgConfig::RLOTTIE SHARED IMPORTED)
set_target_properties(PkgConfig::RLOTTIE PROPERTIES
  IMPORTED_IMPLIB ${RELAVO_RLOTTIE_IMPORT}
  IMPORTED_LOCATION ${RELAVO_WINDOWS_SDK}/bin/librlottie.dll
  INTERFACE_INCLUDE_DIRECTORIES ${RELAVO_WINDOWS_SDK}/include)

# The assets are the Linux build's files: images, animations, the sound and the fonts are the
# same on both systems.
file(GLOB_RECURSE host_assets CONFIGURE_DEPENDS RELATIVE ${RELAVO_HOST_ASSETS} ${RELAVO_HOST_ASSETS}/*)
foreach(asset ${host_assets})
  relavo_copy_asset(${RELAVO_HOST_ASSETS}/${asset} ${RELAVO_ASSETS_OUT}/${asset})
endforeach()
get_property(outputs GLOBAL PROPERTY RELAVO_ASSET_OUTPUTS)
add_custom_target(relavo_assets ALL DEPENDS ${outputs})
