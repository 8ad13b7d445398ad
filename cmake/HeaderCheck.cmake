# project_header_check(<name> TARGETS <targets...> FOLDERS <folders...>)
# Compiles every public header (not *_p.h) of the folders on its own, so that a header that
# leans on what its includers happened to include before it fails the build. Each header gets
# a generated source holding only its #include, compiled into an object library with the
# targets' public include paths and definitions (private ones, such as Qt's, stay out), without
# debug information.
function(project_header_check name)
  cmake_parse_arguments(ARG "" "" "TARGETS;FOLDERS" ${ARGN})
  set(srcs "")
  foreach(dir ${ARG_FOLDERS})
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/${dir}/*.h")
    foreach(header ${headers})
      if(header MATCHES "_p\\.h$")
        continue()
      endif()
      string(REGEX REPLACE "\\.h$" ".cpp" source "${CMAKE_BINARY_DIR}/header_check/${header}")
      # Written only when its text changes, so a configure run rebuilds nothing.
      file(CONFIGURE OUTPUT "${source}" CONTENT "#include \"${header}\"\n")
      list(APPEND srcs "${source}")
    endforeach()
  endforeach()
  add_library(${name} OBJECT ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_TARGETS})
  # Nothing links these objects: they need no debug information, only the compiler's full pass
  # (the same optimisation, so the same warnings) over each header.
  target_compile_options(${name} PRIVATE -g0)
endfunction()
