# zuk_xvfb_test(NAME PROGRAM): PROGRAM started on a real X server on a fresh demo suite; passes when
# its window shows under the suite's caption and the program ends, with status 0, once that window
# is closed. The window closer, zuk_xclose, is built in tests/common.
find_package(X11)
set(ZUK_XVFB_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/xvfb_start.sh)
set(ZUK_XVFB_REFUSE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/xvfb_refuse.sh)

function(zuk_xvfb_test name program)
  if(NOT X11_FOUND OR NOT TARGET makedemo OR NOT TARGET ${program})
    return()
  endif()
  add_test(NAME ${name}
    COMMAND bash ${ZUK_XVFB_SCRIPT} $<TARGET_FILE:${program}> $<TARGET_FILE:makedemo> $<TARGET_FILE:zuk_xclose>)
  # xvfb-run -a can hand one display to two runs started together
  set_tests_properties(${name} PROPERTIES TIMEOUT 120 RESOURCE_LOCK xvfb)
endfunction()

# zuk_xvfb_refusal_test(NAME PROGRAM TITLE): PROGRAM started on a real X server with a suite folder
# whose path does not fit in 255 characters; passes when it shows its error box (a window under
# TITLE, the application title), ends with status 1 once that box is closed, and wrote nothing.
function(zuk_xvfb_refusal_test name program title)
  if(NOT X11_FOUND OR NOT TARGET makedemo OR NOT TARGET ${program})
    return()
  endif()
  add_test(NAME ${name}
    COMMAND bash ${ZUK_XVFB_REFUSE_SCRIPT} $<TARGET_FILE:${program}> $<TARGET_FILE:makedemo> $<TARGET_FILE:zuk_xclose>
            ${title})
  set_tests_properties(${name} PROPERTIES TIMEOUT 120 RESOURCE_LOCK xvfb)
endfunction()
