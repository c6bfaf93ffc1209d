# The folder an installer ships, gathered from the cross build and the SDK.
set(RELAVO_WINDOWS_APP_DIR "${CMAKE_BINARY_DIR}/app" CACHE PATH "The shipped folder of the Windows program")
add_custom_target(windows_app ALL
  COMMAND ${CMAKE_SOURCE_DIR}/windows/deploy_app.sh ${RELAVO_BIN_DIR} ${RELAVO_WINDOWS_SDK}
          ${RELAVO_WINDOWS_APP_DIR}
  COMMENT "Gathering the Windows program into ${RELAVO_WINDOWS_APP_DIR}" VERBATIM)
add_dependencies(windows_app app Relavo relavo_assets)

# Qt's headers are read once per layer instead of once per file: the cross build runs on machines
# without a warm compiler cache. Each layer reads those of the libraries it sees; flows, two
# files, reads them per file.
target_precompile_headers(app_core PRIVATE <QtWidgets> <QCoro/QCoroTask>)
target_precompile_headers(app_models PRIVATE <QtCore> <nlohmann/json.hpp>)
target_precompile_headers(app_realtime PRIVATE <QtNetwork> <nlohmann/json.hpp>)
target_precompile_headers(app_platform PRIVATE <QtWidgets> <QtNetwork>)
target_precompile_headers(app_utils PRIVATE <QtWidgets> <QCoro/QCoroTask>)
target_precompile_headers(app_services PRIVATE <QtWidgets> <QtNetwork> <QCoro/QCoroTask>
                          <nlohmann/json.hpp>)
foreach(layer data widgets screens entry)
  target_precompile_headers(app_${layer} PRIVATE <QtWidgets> <QtNetwork> <QCoro/QCoroTask>
                            <nlohmann/json.hpp>)
endforeach()

# The floor of the start and memory benchmark, built the same way as the program: a bare Qt
# window linked with the program's Qt modules, gathered with the DLLs and plug-ins it loads.
set(RELAVO_WINDOWS_BARE_DIR "${CMAKE_BINARY_DIR}/bare" CACHE PATH "The bare Qt window's folder")
add_executable(bare_qt_start WIN32 ${CMAKE_SOURCE_DIR}/bench/bare_qt_start.cpp)
target_link_libraries(bare_qt_start PRIVATE Qt6::Widgets Qt6::Network)
add_custom_target(windows_bare ALL
  COMMAND ${CMAKE_SOURCE_DIR}/windows/deploy_bare.sh $<TARGET_FILE:bare_qt_start>
          ${RELAVO_WINDOWS_APP_DIR} ${RELAVO_WINDOWS_BARE_DIR}
  COMMENT "Gathering the bare Qt window into ${RELAVO_WINDOWS_BARE_DIR}" VERBATIM)
add_dependencies(windows_bare windows_app bare_qt_start)
