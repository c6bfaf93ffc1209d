# The folder an installer ships, gathered from the cross build and the SDK.
set(RELAVO_WINDOWS_APP_DIR "${CMAKE_BINARY_DIR}/app" CACHE PATH "The shipped folder of the Windows program")
add_custom_target(windows_app ALL
  COMMAND ${CMAKE_SOURCE_DIR}/windows/deploy_app.sh ${RELAVO_BIN_DIR} ${RELAVO_WINDOWS_SDK}
          ${RELAVO_WINDOWS_APP_DIR}
  COMMENT "Gathering the Windows program into ${RELAVO_WINDOWS_APP_DIR}" VERBATIM)
add_dependencies(windows_app app Relavo relavo_assets)

# Qt's headers are read once for the whole library instead of once per file: the cross build
# runs on machines without a warm compiler cache.
target_precompile_headers(app PRIVATE <QtWidgets> <QtNetwork> <QtSql> <QCoro/QCoroTask>
                          <nlohmann/json.hpp>)
