# quorlin_ship(TARGET FILE DESCRIPTION): TARGET builds FILE, which ships in
# dist/. It carries the version resource (the version is in VERSION) and the
# runtime's imports in the form Windows 98 has (floor/). The
# release tree (no tests) strips it and keeps its debug information in
# debug/FILE.debug, which the file names through a debug link, so a crash
# address can still be resolved. A test tree given QUORLIN_PROGRAMS puts the
# release file from that folder in place of its own build, so that the
# whole-program tests run what ships.
function(quorlin_ship target file description)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "SHARED_LIBRARY")
    set(ship_file_type VFT_DLL)
  else()
    set(ship_file_type VFT_APP)
  endif()
  set(ship_name ${target})
  set(ship_file ${file})
  set(ship_description ${description})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc $<TARGET_OBJECTS:winfloor>)
  install(TARGETS ${target} RUNTIME DESTINATION .)

  if(QUORLIN_PROGRAMS)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${QUORLIN_PROGRAMS}/${file})
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy ${QUORLIN_PROGRAMS}/${file} $<TARGET_FILE:${target}>)
  elseif(NOT QUORLIN_TESTS)
    set(debug ${CMAKE_BINARY_DIR}/debug/${file}.debug)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/debug
      COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> ${debug}
      COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=${debug} $<TARGET_FILE:${target}>)
  endif()
endfunction()
