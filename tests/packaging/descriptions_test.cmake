# The package's descriptions (the Debian package's, the AppStream metadata in
# English and French, the desktop entry, the README's opening) against what
# the programs hold: every kind and every output format named, none named
# that the programs lack, and a count of kinds that is the table's.
#   cmake -DFACTS=kind_facts -DCLI=vexalor-cli -DSOURCE=... -P descriptions_test.cmake
# Each fault is reported (SEND_ERROR) and the script goes on, so one run
# names them all; cmake then exits non-zero.
cmake_minimum_required(VERSION 3.25)

# How the French texts name each kind. The English ones use the words of the
# command line's help, up to its first comma or colon ("rules of
# calculation"), which kind_facts prints.
set(_kind_words_fr
    "puiss1=puissances élémentaires"
    "puiss2=produits de puissances"
    "regles=règles de calcul"
    "decomp=décomposition en produit de facteurs premiers"
    "p10nb=des puissances de dix à l'écriture décimale"
    "nbp10=de l'écriture décimale aux puissances de dix"
    "table=table des nombres premiers")
# How the texts name each output format of `vexalor-cli sheet` and `test`:
# NAME=ENGLISH=FRENCH. A row whose format the programs lack says what the
# texts must not name.
set(_format_words
    "json=JSON=JSON"
    "rtf=RTF=RTF"
    "pdf=PDF=PDF"
    "odt=ODT=ODT"
    "txt=plain text=texte brut"
    "moodle=Moodle XML=Moodle XML"
    "gift=GIFT=GIFT"
    "html=HTML page=page HTML")
# The texts, each with its language and what it must name: every kind,
# every format. Whatever a text names must be there, and a count of kinds it
# gives must be right.
set(_texts
    "debian=en=kinds,formats"
    "appstream=en=kinds,formats"
    "appstream_fr=fr=kinds,formats"
    "desktop=fr="
    "desktop_en=en="
    "readme=en=kinds")
set(_label_debian "packaging/description.txt (the Debian package's)")
set(_label_appstream "the English description of packaging/org.vexalor.Vexalor.metainfo.xml.in")
set(_label_appstream_fr "the French description of packaging/org.vexalor.Vexalor.metainfo.xml.in")
set(_label_desktop "the French lines of packaging/org.vexalor.Vexalor.desktop")
set(_label_desktop_en "the English lines of packaging/org.vexalor.Vexalor.desktop")
set(_label_readme "the opening paragraph of README.md")
set(_numbers_en one two three four five six seven eight nine ten)
set(_numbers_fr un deux trois quatre cinq six sept huit neuf dix)

function(fail)
  string(JOIN "" _message ${ARGN})
  message(SEND_ERROR "${_message}")
endfunction()

# NAME=A=B into the list of its fields.
function(fields out row)
  string(REPLACE "=" ";" _fields "${row}")
  set(${out} "${_fields}" PARENT_SCOPE)
endfunction()

# ---- What the programs hold.

execute_process(COMMAND ${FACTS} OUTPUT_VARIABLE _facts RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0 OR _facts STREQUAL "")
  message(FATAL_ERROR "${FACTS} failed (${_rc})")
endif()
string(REPLACE "\n" ";" _facts "${_facts}")
list(FILTER _facts EXCLUDE REGEX "^$")
set(_kinds)
set(_exercises 0)
foreach(_line IN LISTS _facts)
  string(REPLACE "\t" ";" _line "${_line}")
  list(GET _line 0 _name)
  list(GET _line 1 _what)
  list(GET _line 2 _description)
  list(APPEND _kinds ${_name})
  string(REGEX REPLACE "[,:].*" "" _en_${_name} "${_description}")
  if(_what STREQUAL "exercise")
    math(EXPR _exercises "${_exercises} + 1")
  endif()
endforeach()

# The formats of both commands, from the list their refusal of an unknown
# one gives: "--format: expected json, rtf, pdf, … or gift, got 'x'".
set(_formats)
foreach(_command "sheet;puiss1" "test;--section;puiss1")
  execute_process(COMMAND ${CLI} ${_command} --format not-a-format
                  OUTPUT_QUIET ERROR_VARIABLE _err RESULT_VARIABLE _rc)
  if(NOT _err MATCHES "expected ([a-z, ]+) or ([a-z]+), got")
    message(FATAL_ERROR "vexalor-cli ${_command} names no formats: ${_err}")
  endif()
  string(REPLACE ", " ";" _some "${CMAKE_MATCH_1}")
  list(APPEND _formats ${_some} ${CMAKE_MATCH_2})
endforeach()
list(REMOVE_DUPLICATES _formats)

# Every kind and format has its words in the tables above.
foreach(_row IN LISTS _kind_words_fr)
  fields(_f "${_row}")
  list(GET _f 0 _name)
  list(GET _f 1 _fr_${_name})
endforeach()
foreach(_kind IN LISTS _kinds)
  if(NOT DEFINED _fr_${_kind})
    fail("the kind ${_kind} has no French words in _kind_words_fr of ${CMAKE_CURRENT_LIST_FILE}")
  endif()
endforeach()
set(_named_formats)
foreach(_row IN LISTS _format_words)
  fields(_f "${_row}")
  list(GET _f 0 _name)
  list(GET _f 1 _format_en_${_name})
  list(GET _f 2 _format_fr_${_name})
  list(APPEND _named_formats ${_name})
endforeach()
foreach(_format IN LISTS _formats)
  if(NOT _format IN_LIST _named_formats)
    fail("the format ${_format} has no words in _format_words of ${CMAKE_CURRENT_LIST_FILE}")
  endif()
endforeach()

# ---- The texts, each on one line, its blanks and line breaks one space.

function(one_line out text)
  string(REGEX REPLACE "[ \t\r\n]+" " " _text "${text}")
  set(${out} "${_text}" PARENT_SCOPE)
endfunction()

file(READ "${SOURCE}/packaging/description.txt" _text)
one_line(_text_debian "${_text}")

# The application's description and summary, not the releases' notes.
file(READ "${SOURCE}/packaging/org.vexalor.Vexalor.metainfo.xml.in" _xml)
string(FIND "${_xml}" "</description>" _end)
string(SUBSTRING "${_xml}" 0 ${_end} _xml)
foreach(_lang "" "_fr")
  if(_lang STREQUAL "")
    set(_open "<(summary|p|li)>")
  else()
    set(_open "<(summary|p|li) xml:lang=\"fr\">")
  endif()
  string(REGEX MATCHALL "${_open}[^<]*<" _parts "${_xml}")
  string(JOIN " " _text ${_parts})
  string(REGEX REPLACE "${_open}|<" " " _text "${_text}")
  one_line(_text_appstream${_lang} "${_text}")
endforeach()

file(STRINGS "${SOURCE}/packaging/org.vexalor.Vexalor.desktop" _entry)
foreach(_lang "" "_en")
  if(_lang STREQUAL "")
    list(FILTER _entry INCLUDE REGEX "^(Comment|GenericName|Keywords|Name)(\\[en\\])?=" )
    set(_lines ${_entry})
    list(FILTER _lines EXCLUDE REGEX "\\[en\\]=")
  else()
    set(_lines ${_entry})
    list(FILTER _lines INCLUDE REGEX "\\[en\\]=")
  endif()
  string(JOIN " " _text ${_lines})
  string(REGEX REPLACE "[A-Za-z]+(\\[en\\])?=" " " _text "${_text}")
  one_line(_text_desktop${_lang} "${_text}")
endforeach()

# The README's opening paragraph, under its title.
file(READ "${SOURCE}/README.md" _readme)
string(REGEX MATCH "^# [^\n]*\n\n(([^\n]+\n)+)" _opening "${_readme}")
one_line(_text_readme "${CMAKE_MATCH_1}")

# ---- The checks.

foreach(_row IN LISTS _texts)
  fields(_f "${_row}")
  list(GET _f 0 _which)
  list(GET _f 1 _lang)
  list(LENGTH _f _n)
  set(_needs "")
  if(_n GREATER 2)
    list(GET _f 2 _needs)
  endif()
  set(_text "${_text_${_which}}")
  set(_label "${_label_${_which}}")
  string(TOLOWER "${_text}" _lower)
  if(_text STREQUAL "" OR _text STREQUAL " ")
    fail("${_label} is empty: it was not found")
    continue()
  endif()

  foreach(_kind IN LISTS _kinds)
    if(_lang STREQUAL "en")
      set(_words "${_en_${_kind}}")
    else()
      set(_words "${_fr_${_kind}}")
    endif()
    string(TOLOWER "${_words}" _words)
    string(FIND "${_lower}" "${_words}" _at)
    if(_needs MATCHES "kinds" AND _at LESS 0)
      fail("${_label} does not name the kind ${_kind} (\"${_words}\")")
    endif()
  endforeach()
  # A kind the table no longer holds.
  foreach(_row IN LISTS _kind_words_fr)
    fields(_k "${_row}")
    list(GET _k 0 _kind)
    list(GET _k 1 _words)
    if(NOT _kind IN_LIST _kinds AND _lang STREQUAL "fr")
      string(FIND "${_lower}" "${_words}" _at)
      if(_at GREATER_EQUAL 0)
        fail("${_label} names \"${_words}\", a kind the programs do not have")
      endif()
    endif()
  endforeach()

  foreach(_format IN LISTS _named_formats)
    set(_words "${_format_${_lang}_${_format}}")
    string(FIND "${_text}" "${_words}" _at)
    if(_format IN_LIST _formats)
      if(_needs MATCHES "formats" AND _at LESS 0)
        fail("${_label} does not name the format ${_format} (\"${_words}\")")
      endif()
    elseif(_at GREATER_EQUAL 0)
      fail("${_label} names ${_words}, which the programs do not write")
    endif()
  endforeach()

  # "Six kinds of exercise", "Six types d'exercices": the table's count.
  if(_lang STREQUAL "en")
    set(_numbers ${_numbers_en})
    set(_noun "kinds")
  else()
    set(_numbers ${_numbers_fr})
    set(_noun "types")
  endif()
  string(JOIN "|" _alternatives ${_numbers})
  string(REGEX MATCHALL "(^|[^a-z])(${_alternatives}) ${_noun}" _counts "${_lower}")
  foreach(_count IN LISTS _counts)
    string(REGEX REPLACE "^[^a-z]*([a-z]+) .*" "\\1" _word "${_count}")
    string(REGEX REPLACE "^[^a-z]+" "" _count "${_count}")
    list(FIND _numbers "${_word}" _index)
    math(EXPR _said "${_index} + 1")
    if(NOT _said EQUAL _exercises)
      fail("${_label} says \"${_count}\", but the programs have ${_exercises} kinds "
           "of exercise")
    endif()
  endforeach()
endforeach()
