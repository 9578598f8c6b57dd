# A Release build, the one the Debian package is made from, takes Debian's
# hardening flags from dpkg-buildflags (fortified calls, the stack
# protector, relro and bind-now), without its -g and -O2, which the build
# type sets. Every build maps its source and build folders out of what it
# compiles and drops the compiler's identification, so that two checkouts
# of one commit in different folders build the same binary.
option(MMEDIT_DEBIAN_BUILD_FLAGS "Use dpkg-buildflags' hardening flags in a Release build" ON)

set(MMEDIT_PROGRAM_TARGETS mmedit mmedit_hosts mmedit_editor mmedit_pc)
if(TARGET mmedit_window_objects)
  list(APPEND MMEDIT_PROGRAM_TARGETS mmedit_window_objects)
endif()

set(MMEDIT_REPRODUCIBLE_FLAGS -fno-ident -ffile-prefix-map=${CMAKE_SOURCE_DIR}=.
                              -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
foreach(target ${MMEDIT_PROGRAM_TARGETS})
  target_compile_options(${target} PRIVATE ${MMEDIT_REPRODUCIBLE_FLAGS})
endforeach()

find_program(MMEDIT_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT MMEDIT_DEBIAN_BUILD_FLAGS OR NOT CMAKE_BUILD_TYPE STREQUAL "Release" OR NOT MMEDIT_DPKG_BUILDFLAGS)
  return()
endif()

function(mmedit_debian_flags variable out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${MMEDIT_DPKG_BUILDFLAGS} --get ${variable}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed)
    set(flags "")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^-(g|O.*|ffile-prefix-map=.*|fdebug-prefix-map=.*)$")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

mmedit_debian_flags(CPPFLAGS MMEDIT_DEB_CPPFLAGS)
mmedit_debian_flags(CXXFLAGS MMEDIT_DEB_CXXFLAGS)
mmedit_debian_flags(LDFLAGS MMEDIT_DEB_LDFLAGS)
message(STATUS "Debian build flags: ${MMEDIT_DEB_CPPFLAGS} ${MMEDIT_DEB_CXXFLAGS} ${MMEDIT_DEB_LDFLAGS}")
foreach(target ${MMEDIT_PROGRAM_TARGETS})
  target_compile_options(${target} PRIVATE ${MMEDIT_DEB_CPPFLAGS} ${MMEDIT_DEB_CXXFLAGS})
endforeach()
target_link_options(mmedit PRIVATE ${MMEDIT_DEB_LDFLAGS})
if(TARGET mmedit_window)
  target_link_options(mmedit_window PRIVATE ${MMEDIT_DEB_LDFLAGS})
endif()

# What the C runtime's start files leave in .comment (the compilers'
# identification) is of no use in the program; strip takes the rest.
if(CMAKE_OBJCOPY)
  foreach(target mmedit mmedit_window)
    if(TARGET ${target})
      add_custom_command(TARGET ${target} POST_BUILD
                         COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment $<TARGET_FILE:${target}>
                         VERBATIM)
    endif()
  endforeach()
endif()
