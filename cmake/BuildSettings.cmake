# Addresses, service tokens and the value-encryption key are build settings. The defaults point
# at the local stand-in service; a release build passes its own values with -D.
set(RELAVO_REST_BASE_URL "http://127.0.0.1:6525/api" CACHE STRING "REST base address")
set(RELAVO_SOCKET_URL "http://127.0.0.1:1233/" CACHE STRING "Real-time channel address")
set(RELAVO_SERVICE_ACCESS_TOKEN "oFUwyYpeXx7WavR2OnSmSghdHreEN9" CACHE STRING "Service access token")
set(RELAVO_CLIENT_TOKEN "o44npn4wM04OJqbrSa1GcWnuBJiN92Vog1vxUVHBLV3zZonGtKnvQ8wSVPMbc74n9EosDIaqoyQVsxxPrxFEjkm6xaApyliZrXqlAtmEFgUO55iATmoWX5grzdaO4gkfoyUexjbPdcXINeE8T7iYBQZYpAKKoPLNmiYOFMGs1ti7UkN6" CACHE STRING "Client token")
set(RELAVO_ENCRYPTION_KEY "r6am+wfl5oTuPV9XbfSLXs8i8O8XtSvBo8FegGB4SK1w" CACHE STRING "Key text for stored values (44 Base64 characters)")
set(RELAVO_WEBSITE_URL "http://127.0.0.1:6525" CACHE STRING "Product web site")
set(RELAVO_STATUS_URL "http://127.0.0.1:6525/status" CACHE STRING "Service status page")
set(RELAVO_PRODUCT_VERSION "1.0.0+1" CACHE STRING "Product version of the build")
# A PEM file of certificate authorities trusted for the service besides the system's (a company's
# or a test service's own); empty trusts the system's alone.
set(RELAVO_TRUSTED_CA_FILE "" CACHE FILEPATH "Extra certificate authorities for the service")

string(LENGTH "${RELAVO_ENCRYPTION_KEY}" _relavo_key_length)
if(_relavo_key_length LESS 32)
  message(FATAL_ERROR "RELAVO_ENCRYPTION_KEY needs at least 32 characters")
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/build_settings_values.h.in
               ${CMAKE_BINARY_DIR}/generated/build_settings_values.h @ONLY)
