# Writes the Debian package's copyright file (machine-readable format) from LICENSE and the
# fonts' own licence, so the package never states a licence the repository does not:
#   cmake -DLICENSE=... -DFONTS=... -DOUT=... -P Copyright.cmake
file(READ "${LICENSE}" text)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" line "${text}")
if(NOT line)
  message(FATAL_ERROR "${LICENSE}: no 'Copyright (c) ...' line")
endif()
set(holder "${CMAKE_MATCH_1}")
# The licence's body: everything after the copyright line, each line indented by one space and
# an empty line written as " .", as the format asks.
string(FIND "${text}" "${line}" at)
string(LENGTH "${line}" length)
math(EXPR at "${at} + ${length}")
string(SUBSTRING "${text}" ${at} -1 body)
string(STRIP "${body}" body)
string(REGEX REPLACE "\n\n" "\n.\n" body "${body}")
string(REGEX REPLACE "\n" "\n " body "${body}")

# The fonts' file is in the same format: its paragraphs after the header, for their folder.
file(READ "${FONTS}" fonts)
string(FIND "${fonts}" "\n\nFiles:" first)
if(first LESS 0)
  message(FATAL_ERROR "${FONTS}: no Files paragraph")
endif()
math(EXPR first "${first} + 2")
string(SUBSTRING "${fonts}" ${first} -1 fonts)
# Debian's packaging of the fonts is not part of what we ship.
string(FIND "${fonts}" "\n\nFiles: debian/" packaging)
if(packaging GREATER 0)
  string(SUBSTRING "${fonts}" 0 ${packaging} fonts)
endif()
string(REGEX REPLACE "(^|\n)Files: \\*" "\\1Files: assets/fonts/*" fonts "${fonts}")
string(REGEX REPLACE "[ \t]+\n" "\n" fonts "${fonts}")
string(STRIP "${fonts}" fonts)

file(WRITE "${OUT}" "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: basedefence

Files: *
Copyright: ${holder}
License: Expat

${fonts}

License: Expat
 ${body}
")
