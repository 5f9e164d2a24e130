# vorelin_embed_icon(<target> <id> <file.ico>)
#
# Compiles the icon file into <target> as a byte array registered under resource number <id>,
# so that LoadIconA(module, MAKEINTRESOURCEA(<id>)) finds it. A missing file is a configure
# error; the build configures again when the file changes.
function(vorelin_embed_icon target id file)
  if(NOT IS_ABSOLUTE "${file}")
    set(file "${CMAKE_CURRENT_SOURCE_DIR}/${file}")
  endif()
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "vorelin_embed_icon(${target}): the icon file ${file} does not exist")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
  file(READ "${file}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
  set(source "${CMAKE_CURRENT_BINARY_DIR}/${target}_resource_${id}.cpp")
  set(content "// Generated from an icon file by vorelin_embed_icon; do not edit.
#include <cstddef>
void Win32_RegisterResource(unsigned id, const unsigned char* data, size_t size);
namespace {
const unsigned char resourceData[] = {
${bytes}
};
struct Registration {
    Registration() { Win32_RegisterResource(${id}, resourceData, sizeof(resourceData)); }
} registration;
}  // namespace
")
  if(EXISTS "${source}")
    file(READ "${source}" old)
  else()
    set(old "")
  endif()
  if(NOT old STREQUAL content)
    file(WRITE "${source}" "${content}")
  endif()
  target_sources(${target} PRIVATE "${source}")
endfunction()
