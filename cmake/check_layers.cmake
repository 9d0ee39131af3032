# Fails when a source file includes a header of a higher layer. The folders
# under src/ are layers, lowest first: core, modules, shared, features, app.
# A file may include its own layer and the ones below it, never one above.
# Run by CTest (test "layers"); by hand:
#   cmake -DNOXA_SRC=src -P cmake/check_layers.cmake
if(NOT NOXA_SRC)
  message(FATAL_ERROR "check_layers: pass -DNOXA_SRC=<path to src/>")
endif()
get_filename_component(NOXA_SRC "${NOXA_SRC}" ABSOLUTE)
set(layers core modules shared features app)

file(GLOB_RECURSE files RELATIVE "${NOXA_SRC}" "${NOXA_SRC}/*.h" "${NOXA_SRC}/*.cpp")
list(SORT files)
set(violations "")
foreach(f ${files})
  string(REGEX MATCH "^[^/]+" own "${f}")
  list(FIND layers "${own}" own_rank)
  if(own_rank LESS 0)
    continue()  # main.cpp and the like stand outside the layers
  endif()
  # An include or a moc-only include, with the path in quotes or brackets.
  file(STRINGS "${NOXA_SRC}/${f}" lines
       REGEX "^[ \t]*(#[ \t]*include[ \t]*[\"<]|Q_MOC_INCLUDE[ \t]*\\([ \t]*[\"<])")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "[\"<]([^\">]+)[\">]" _ "${line}")
    set(header "${CMAKE_MATCH_1}")
    string(REGEX MATCH "^[^/]+" top "${header}")
    list(FIND layers "${top}" rank)
    if(rank GREATER own_rank)
      string(APPEND violations "\n  src/${f} includes \"${header}\" (${top} is above ${own})")
    endif()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Includes that run up a layer (core < modules < shared < features < app):"
                      "${violations}\nMove the header down to the lowest layer that uses it, or hand the "
                      "higher piece in through an interface the lower layer declares.")
endif()
list(LENGTH files n)
message(STATUS "layers: ${n} files, every include points down")
