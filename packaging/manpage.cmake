# Makes a manual page from a program's own --help and --version with
# help2man, then compresses it as Debian installs manual pages.
#   cmake -DHELP2MAN=... -DPROGRAM=... -DNAME=... -DINCLUDE=... [-DSHEET_HELP=ON]
#         -DOUT=dir/prog.1 -P manpage.cmake
# With SHEET_HELP, the help of `PROGRAM sheet`, `test`, `names` and `flash` each
# becomes a section of its own.
foreach(_var HELP2MAN PROGRAM NAME INCLUDE OUT)
  if(NOT DEFINED ${_var})
    message(FATAL_ERROR "manpage.cmake: ${_var} is not set")
  endif()
endforeach()

set(_include "${OUT}.h2m")
file(READ "${INCLUDE}" _text)
if(SHEET_HELP)
  # Kept as printed (no filling), in roff: backslashes and hyphens escaped,
  # and a line starting with a dot or an apostrophe is not a request.
  foreach(_command sheet test names flash)
    string(TOUPPER "${_command}" _title)
    execute_process(COMMAND "${PROGRAM}" ${_command} --help OUTPUT_VARIABLE _help
                    RESULT_VARIABLE _rc)
    if(NOT _rc EQUAL 0)
      message(FATAL_ERROR "${PROGRAM} ${_command} --help failed (${_rc})")
    endif()
    string(REPLACE "\\" "\\e" _help "${_help}")
    string(REPLACE "-" "\\-" _help "${_help}")
    string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" _help "${_help}")
    string(APPEND _text "\n[THE ${_title} COMMAND]\n.nf\n${_help}.fi\n")
  endforeach()
endif()
file(WRITE "${_include}" "${_text}")

execute_process(
  COMMAND "${HELP2MAN}" --no-info --section=1 "--name=${NAME}" "--include=${_include}"
          "--output=${OUT}" "${PROGRAM}"
  RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "help2man failed on ${PROGRAM} (${_rc})")
endif()
execute_process(COMMAND gzip -9 -n -f -k "${OUT}" RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${OUT} (${_rc})")
endif()
