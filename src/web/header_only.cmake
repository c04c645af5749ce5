# The web build's nlohmann-json: the same Debian package, used header-only.
# Its folder is linked into one of the build's own, because putting the host's
# /usr/include on emcc's path would bring the host's C library headers in
# with it.
set(CROSSROADS_HOST_INCLUDE "/usr/include" CACHE PATH "Where the host keeps nlohmann/")
set(_web_include "${CMAKE_BINARY_DIR}/host-include")
file(MAKE_DIRECTORY "${_web_include}")
if(NOT EXISTS "${CROSSROADS_HOST_INCLUDE}/nlohmann")
  message(FATAL_ERROR "${CROSSROADS_HOST_INCLUDE}/nlohmann is missing: install nlohmann-json3-dev")
endif()
file(CREATE_LINK "${CROSSROADS_HOST_INCLUDE}/nlohmann" "${_web_include}/nlohmann" SYMBOLIC)

# The web build catches nothing (a throw stops the game), so the library's
# throws are plain stops there: the messages they would have built never come
# into the download. What the game reads as a problem list (a parse error)
# it gets without a throw, as on every build.
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${_web_include}"
  INTERFACE_COMPILE_DEFINITIONS JSON_NOEXCEPTION)
