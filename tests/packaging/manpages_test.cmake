# The manual pages say what the programs' own --help says, and both programs
# tell the project's version; --help and --version answer without a display.
#   cmake -DVEXALOR=... -DCLI=... -DMAN_DIR=... -DVERSION=... -P manpages_test.cmake
# Each fault is reported (SEND_ERROR) and the script goes on, so one run
# names them all; cmake then exits non-zero.

function(run_program out_var)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                          --unset=QT_QPA_PLATFORM ${ARGN}
                  OUTPUT_VARIABLE _out ERROR_VARIABLE _err RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(SEND_ERROR "${ARGN} failed (${_rc}): ${_err}")
  endif()
  set(${out_var} "${_out}" PARENT_SCOPE)
endfunction()

run_program(_v "${VEXALOR}" --version)
if(NOT _v STREQUAL "vexalor ${VERSION}\n")
  message(SEND_ERROR "vexalor --version printed '${_v}', not 'vexalor ${VERSION}'")
endif()
run_program(_v "${CLI}" --version)
if(NOT _v STREQUAL "vexalor-cli ${VERSION}\n")
  message(SEND_ERROR "vexalor-cli --version printed '${_v}', not 'vexalor-cli ${VERSION}'")
endif()

# Every option a help names is in the page, and so is the version.
function(check_page page)
  file(READ "${MAN_DIR}/${page}" _man)
  string(REPLACE "\\-" "-" _man "${_man}")
  string(FIND "${_man}" "${VERSION}" _at)
  if(_at LESS 0)
    message(SEND_ERROR "${page} does not name version ${VERSION}")
  endif()
  foreach(_help IN LISTS ARGN)
    string(REGEX MATCHALL "--[a-z][a-z-]*" _options "${_help}")
    list(REMOVE_DUPLICATES _options)
    foreach(_option IN LISTS _options)
      string(FIND "${_man}" "${_option}" _at)
      if(_at LESS 0)
        message(SEND_ERROR "${page} lacks ${_option}, which --help names")
      endif()
    endforeach()
  endforeach()
endfunction()

run_program(_help "${VEXALOR}" --help)
check_page(vexalor.1 "${_help}")
run_program(_help "${CLI}" --help)
run_program(_sheet_help "${CLI}" sheet --help)
run_program(_test_help "${CLI}" test --help)
run_program(_names_help "${CLI}" names --help)
run_program(_flash_help "${CLI}" flash --help)
check_page(vexalor-cli.1 "${_help}" "${_sheet_help}" "${_test_help}" "${_names_help}"
           "${_flash_help}")
foreach(_page vexalor.1.gz vexalor-cli.1.gz)
  if(NOT EXISTS "${MAN_DIR}/${_page}")
    message(SEND_ERROR "${_page} was not made")
  endif()
endforeach()
