# One library per source folder. Sources are picked up by glob so that a new file
# needs no edit here; the folder's own headers are included as "folder/name.h"
# from the repository root.
set(ZENTREL_QT_FOLDERS display/gl ui/forms ui/mainform)

# Headers precompiled per kind of target (ZENTREL_PCH): what nearly every file of that kind
# includes anyway, so forcing them into each file changes nothing but the build time.
set(ZENTREL_PCH_STD <algorithm> <array> <cmath> <cstdint> <filesystem> <functional> <map>
  <memory> <optional> <set> <sstream> <string> <string_view> <utility> <vector>)
set(ZENTREL_PCH_QT <QAction> <QApplication> <QImage> <QLabel> <QMainWindow> <QPainter>
  <QString> <QTableWidget> <QWidget>)
set(ZENTREL_PCH_GTEST <gtest/gtest.h>)
set(ZENTREL_PCH_MAINFORM "${PROJECT_SOURCE_DIR}/ui/mainform/main_window.h")

# zentrel_precompile(target header...) precompiles the headers into target when ZENTREL_PCH is on.
function(zentrel_precompile target)
  if(ZENTREL_PCH)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

function(zentrel_add_library name dir)
  file(GLOB _sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/*.h)
  set(_has_cpp FALSE)
  foreach(_s IN LISTS _sources)
    if(_s MATCHES "\\.cpp$")
      set(_has_cpp TRUE)
    endif()
  endforeach()
  if(_has_cpp)
    add_library(${name} STATIC ${_sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARGN})
    target_compile_options(${name} PRIVATE ${ZENTREL_WARNINGS})
    if(dir IN_LIST ZENTREL_QT_FOLDERS)
      set_target_properties(${name} PROPERTIES AUTOMOC ON)
      if(dir STREQUAL "ui/mainform")
        zentrel_precompile(${name} ${ZENTREL_PCH_STD} ${ZENTREL_PCH_QT} ${ZENTREL_PCH_MAINFORM})
      else()
        zentrel_precompile(${name} ${ZENTREL_PCH_STD} ${ZENTREL_PCH_QT})
      endif()
    else()
      zentrel_precompile(${name} ${ZENTREL_PCH_STD})
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# Copies the program-folder files (data/) beside a target's executable, on every build
# (only files that changed are copied).
function(zentrel_copy_program_files target)
  file(GLOB _files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/*)
  if(NOT _files)
    return()
  endif()
  add_custom_target(${target}_program_files
    COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:${target}>
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_files} $<TARGET_FILE_DIR:${target}>
    COMMENT "Program-folder files beside ${target}"
    VERBATIM)
  add_dependencies(${target} ${target}_program_files)
endfunction()
