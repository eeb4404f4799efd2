# What a distribution of the programs needs: the version they print, a
# statically linked runtime on request, the install rules with the manual
# pages, the Debian package (package.cmake) and the tests of all that
# (tests/package/). Included once, at the end of the top-level CMakeLists.txt,
# when every executable is defined.
include(GNUInstallDirs)

# The version every program prints, from project(... VERSION ...).
foreach(t vanec vawk texlog_core texlog_fuzz test_compiler)
  if(TARGET ${t})
    target_compile_definitions(${t} PRIVATE VANE_VERSION="${PROJECT_VERSION}")
  endif()
endforeach()

# A runtime linked statically (C library and C++ runtime included): logvane
# and every executable that vanec -x makes then run on any x86-64 Linux,
# whatever C++ runtime library it has or lacks.
option(VANE_STATIC "Link the vane runtime (and so logvane and vanec -x executables) statically" OFF)
if(VANE_STATIC)
  if(VANE_SANITIZE)
    message(FATAL_ERROR "VANE_STATIC and VANE_SANITIZE exclude each other (the sanitizers need shared libraries)")
  endif()
  target_link_options(vane PRIVATE -static)
endif()

# Executables. logvane is the runtime with the filter image attached behind
# the declared end of its ELF file; strip would cut the image off. So the
# installed logvane is made from the installed vane (stripped or not, as the
# install was asked) with the image attached afterwards.
foreach(t vane vanec vawk texlog)
  if(TARGET ${t})
    install(TARGETS ${t} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
set(VANE_FILTER_IMAGE ${CMAKE_BINARY_DIR}/filter/logvane.img)
install(CODE "
  set(bindir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  message(STATUS \"Installing: \${bindir}/logvane (vane with the filter image attached)\")
  execute_process(COMMAND \"${CMAKE_COMMAND}\" -E cat \"\${bindir}/vane\" \"${VANE_FILTER_IMAGE}\"
                  OUTPUT_FILE \"\${bindir}/logvane\" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR \"cannot attach the filter image to \${bindir}/logvane\")
  endif()
  file(CHMOD \"\${bindir}/logvane\" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
       GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${bindir}/logvane\")
")

# Manual pages, compressed as Debian installs them (gzip -9n: no name, no
# time stamp, so the package is reproducible).
set(VANE_MAN_PAGES logvane texlog vanec vawk vane)
find_program(VANE_GZIP gzip)
set(VANE_MAN_OUTPUTS)
foreach(page ${VANE_MAN_PAGES})
  set(src ${CMAKE_SOURCE_DIR}/docs/man/${page}.1)
  if(VANE_GZIP)
    set(out ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND ${VANE_GZIP} -9n -c ${src} > ${out}
      DEPENDS ${src}
      COMMENT "Compressing the manual page ${page}.1")
  else()
    set(out ${src})
  endif()
  list(APPEND VANE_MAN_OUTPUTS ${out})
endforeach()
add_custom_target(manpages ALL DEPENDS ${VANE_MAN_OUTPUTS})
install(FILES ${VANE_MAN_OUTPUTS} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/awk-differences.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

include(${CMAKE_CURRENT_LIST_DIR}/package.cmake)

if(VANE_TESTS)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tests/package ${CMAKE_BINARY_DIR}/tests/package)
endif()
