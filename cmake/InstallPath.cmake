# Runs at install time before anything is copied. The desktop entry names the installed program in its
# Exec= line, where a character that the desktop-entry format reserves would need quoting and % would be
# read as a field code, so such a prefix is refused while nothing has been written yet.
set(exec "${CMAKE_INSTALL_PREFIX}/${QUILLMERE_INSTALL_BINDIR}/quillmere")
foreach(reserved " " "\t" "\n" "\"" "'" "\\" ">" "<" "~" "|" "&" ";" "$" "*" "?" "#" "(" ")" "`" "%")
  string(FIND "${exec}" "${reserved}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "Install Quillmere to a path without spaces, quotes or any of \\ > < ~ | & ; $ * ? # ( ) ` %: ${exec}")
  endif()
endforeach()
