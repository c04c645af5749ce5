# The web build's stand-ins for fmt and nlohmann-json: the same Debian
# packages, used header-only. Their folders are linked into one of the build's
# own, because putting the host's /usr/include on emcc's path would bring the
# host's C library headers in with them.
set(CROSSROADS_HOST_INCLUDE "/usr/include" CACHE PATH "Where the host keeps fmt/ and nlohmann/")
set(_web_include "${CMAKE_BINARY_DIR}/host-include")
file(MAKE_DIRECTORY "${_web_include}")
foreach(_dir fmt nlohmann)
  if(NOT EXISTS "${CROSSROADS_HOST_INCLUDE}/${_dir}")
    message(FATAL_ERROR "${CROSSROADS_HOST_INCLUDE}/${_dir} is missing: install libfmt-dev and nlohmann-json3-dev")
  endif()
  file(CREATE_LINK "${CROSSROADS_HOST_INCLUDE}/${_dir}" "${_web_include}/${_dir}" SYMBOLIC)
endforeach()

add_library(fmt::fmt INTERFACE IMPORTED)
set_target_properties(fmt::fmt PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${_web_include}"
  INTERFACE_COMPILE_DEFINITIONS "FMT_HEADER_ONLY=1;FMT_STATIC_THOUSANDS_SEPARATOR=',';FMT_USE_INT128=0")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${_web_include}")
