# zuk_library(NAME DIR [QT mods...] [DEPS libs...]): a static library of every .cpp/.h/.ui in DIR.
function(zuk_library name)
  cmake_parse_arguments(Z "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${Z_DEPS})
endfunction()

# zuk_test(NAME SOURCES... [DEPS libs...] [SHARED]): one GoogleTest executable, one CTest test.
# Widget tests run offscreen with the locale pinned to fr_FR (see tests/common/TestMain.cpp).
# SHARED: the test reads the shared test data beside the repository (label "shared").
function(zuk_test name)
  cmake_parse_arguments(Z "SHARED" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${Z_SOURCES})
  target_link_libraries(${name} PRIVATE zuk_testmain ${Z_DEPS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;ZUK_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output"
    TIMEOUT 600)
  if(Z_SHARED)
    set_tests_properties(${name} PROPERTIES LABELS shared)
  endif()
endfunction()

# zuk_screen_tests(TARGET FILTER): runs the tests of TARGET that FILTER names once more on each of
# a few offscreen screens (width x height in device pixels, Qt's scale factor), whose window frames
# have margins as a window manager's would.
function(zuk_screen_tests target filter)
  foreach(screen IN ITEMS 1024x768x1 1024x768x2 1920x1080x2 1280x800x1.5)
    string(REPLACE "x" ";" parts ${screen})
    list(GET parts 0 width)
    list(GET parts 1 height)
    list(GET parts 2 scale)
    set(name ${target}_screen_${screen})
    set(config ${CMAKE_CURRENT_BINARY_DIR}/${name}.json)
    file(WRITE ${config} "{\"windowFrameMargins\": true, \"screens\": [{\"name\": \"${screen}\", \"x\": 0, \"y\": 0, "
      "\"width\": ${width}, \"height\": ${height}, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n")
    add_test(NAME ${name} COMMAND ${target} --gtest_filter=${filter})
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${config};QT_SCALE_FACTOR=${scale};LC_ALL=C.UTF-8;ZUK_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output"
      TIMEOUT 600)
  endforeach()
endfunction()
