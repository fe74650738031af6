# Embeds data/deployment_constants.cp949 (the frame table and the INI key) as a generated header,
# so that every target that speaks the protocol or reads encoded files uses the same bytes, and
# the login server's host the launcher asks (KELVARA_LOGIN_HOST: a name or a dotted address; the
# default is this machine, where the stand-in service runs).
# Target: deployment_constants (header only) -> #include "deployment_constants.h".
include_guard(GLOBAL)

set(_kelvara_constants_file ${CMAKE_SOURCE_DIR}/data/deployment_constants.cp949)
set(_kelvara_constants_dir ${CMAKE_BINARY_DIR}/generated/deployment)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_kelvara_constants_file})

set(KELVARA_LOGIN_HOST "127.0.0.1" CACHE STRING "Host of the login server the launcher asks for the client state")
if(NOT KELVARA_LOGIN_HOST MATCHES "^[A-Za-z0-9.-]+$")
  message(FATAL_ERROR "KELVARA_LOGIN_HOST must be a host name or a dotted address, not '${KELVARA_LOGIN_HOST}'")
endif()

file(READ ${_kelvara_constants_file} _kelvara_hex HEX)
string(LENGTH "${_kelvara_hex}" _kelvara_hex_length)
if(NOT _kelvara_hex_length EQUAL 1116)
  message(FATAL_ERROR "${_kelvara_constants_file} must hold 558 bytes (475 + 83)")
endif()
string(SUBSTRING "${_kelvara_hex}" 0 950 _kelvara_table_hex)
string(SUBSTRING "${_kelvara_hex}" 950 166 _kelvara_key_hex)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _kelvara_table_bytes "${_kelvara_table_hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _kelvara_key_bytes "${_kelvara_key_hex}")

file(CONFIGURE OUTPUT ${_kelvara_constants_dir}/deployment_constants.h CONTENT
"// Generated from data/deployment_constants.cp949 by cmake/deployment_constants.cmake.
#pragma once

namespace kelvara::deployment {

// XOR table of the KSMP frame payload.
inline constexpr unsigned char kFrameTable[475] = {${_kelvara_table_bytes}};
// XOR key of encoded INI files.
inline constexpr unsigned char kIniKey[83] = {${_kelvara_key_bytes}};
// Host of the login server the launcher asks for the client state (port 7600).
inline constexpr char kLoginHost[] = \"${KELVARA_LOGIN_HOST}\";

}  // namespace kelvara::deployment
")

add_library(deployment_constants INTERFACE)
target_include_directories(deployment_constants INTERFACE ${_kelvara_constants_dir})
