# Precompiled headers, shared: nearly every target is one source and its moc
# file, each including Qt's headers (and the tests GoogleTest's), so a header
# compiled once per target would save nothing. Two donor targets compile
# them once per build instead: QtHeaders.h for the libraries and programs,
# TestHeaders.h for the tests; every other target that uses Qt reuses one.
#
# GCC only: it takes a precompiled header where the source has more -D
# macros than the header was made with, as long as the header does not use
# them (Qt's and GoogleTest's use neither ours nor QT_GUI_LIB and its
# kind), but not fewer. So the donors link only Qt Core (every target that
# uses Qt has its macros) and GoogleTest for the tests, and the headers name
# Gui's and Widgets' by their module. With -Winvalid-pch GCC says so when it
# cannot use one, then reads the headers themselves. Clang (the fuzz build)
# refuses any difference in the macros, and that build is small.
#
# torvane_precompile_headers(): called once, at the end of the top-level
# CMakeLists, when every target is known.

function(torvane_targets_in dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    torvane_targets_in(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# torvane_uses_qt(<target> <out>): whether the target links Qt, directly or
# through the project's libraries.
function(torvane_uses_qt target out)
  get_property(known GLOBAL PROPERTY torvane_uses_qt_${target} SET)
  if(known)
    get_property(answer GLOBAL PROPERTY torvane_uses_qt_${target})
    set(${out} ${answer} PARENT_SCOPE)
    return()
  endif()
  set(answer OFF)
  get_target_property(libs ${target} LINK_LIBRARIES)
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  foreach(lib ${libs} ${interface})
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
    if(lib MATCHES "^Qt6::")
      set(answer ON)
    elseif(TARGET ${lib} AND NOT lib MATCHES "::")
      torvane_uses_qt(${lib} deeper)
      if(deeper)
        set(answer ON)
      endif()
    endif()
    if(answer)
      break()
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY torvane_uses_qt_${target} ${answer})
  set(${out} ${answer} PARENT_SCOPE)
endfunction()

function(torvane_precompile_headers)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  torvane_targets_in(${PROJECT_SOURCE_DIR} targets)

  add_library(torvane_pch_qt STATIC ${PROJECT_SOURCE_DIR}/cmake/pch/Empty.cpp)
  target_link_libraries(torvane_pch_qt PRIVATE Qt6::Core)
  target_precompile_headers(torvane_pch_qt PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/QtHeaders.h)
  if(TARGET GTest::gtest)
    add_library(torvane_pch_test STATIC ${PROJECT_SOURCE_DIR}/cmake/pch/Empty.cpp)
    target_link_libraries(torvane_pch_test PRIVATE Qt6::Core GTest::gtest GTest::gmock)
    target_precompile_headers(torvane_pch_test PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/TestHeaders.h)
  endif()
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    torvane_uses_qt(${target} qt)
    # A Windows program with windows gets Qt's entry point and its
    # QT_NEEDS_QMAIN, which Qt's headers use: it reads them itself.
    get_target_property(windows_program ${target} WIN32_EXECUTABLE)
    if(NOT qt OR windows_program)
      continue()
    endif()
    get_target_property(libs ${target} LINK_LIBRARIES)
    if(TARGET torvane_pch_test AND "GTest::gtest" IN_LIST libs)
      target_precompile_headers(${target} REUSE_FROM torvane_pch_test)
    else()
      target_precompile_headers(${target} REUSE_FROM torvane_pch_qt)
    endif()
  endforeach()
endfunction()
