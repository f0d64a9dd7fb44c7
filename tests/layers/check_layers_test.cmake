# The layer check over fixture/app, a tree that breaks the order in each way
# the check catches beside includes it must let through, and over a table
# with a cycle:
#   cmake -DLAYERS=<app/layers.cmake> -DCHECK=<check_layers.cmake> -DFIXTURE=<fixture> -P check_layers_test.cmake
cmake_minimum_required(VERSION 3.25)

set(failures 0)
function(expect_fault layers expected unexpected)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" "-DLAYERS=${layers}" "-DAPP_DIR=${FIXTURE}/app" -P "${CHECK}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(ok TRUE)
  if(rc EQUAL 0)
    message("the check passed over ${layers}")
    set(ok FALSE)
  endif()
  foreach(text IN LISTS expected)
    string(FIND "${out}" "${text}" at)
    if(at EQUAL -1)
      message("missing from the report: ${text}")
      set(ok FALSE)
    endif()
  endforeach()
  foreach(text IN LISTS unexpected)
    string(FIND "${out}" "${text}" at)
    if(NOT at EQUAL -1)
      message("wrongly reported: ${text}")
      set(ok FALSE)
    endif()
  endforeach()
  if(NOT ok)
    message("the check said:\n${out}")
    math(EXPR n "${failures} + 1")
    set(failures ${n} PARENT_SCOPE)
  endif()
endfunction()

expect_fault("${LAYERS}"
  # upward, into shell (angle brackets, spaced directive), sideways between two
  # features beside each other, and a folder the table does not place
  "app/portal/triage.h: portal includes ai/ai_service.h;app/academics/ui/view.cpp: academics includes shell/nav/tools_model.h;app/messaging/chat.cpp: messaging includes portal/ois_controller.h;app/extras/tool.h: the folder extras has no place;4 fault(s)"
  # its own folder, folders below it (also two steps down), the module's entry
  "portal/ois_types.h;core/ai/ai_chat.h;academics/course_store.h;platform/base/error.h;shell/frame/startup.h;app/entry.cpp")
expect_fault("${FIXTURE}/cyclic_layers.cmake" "portal stands on ai, which is not listed before it" "")

if(failures GREATER 0)
  message(FATAL_ERROR "the layer check failed ${failures} of its cases")
endif()
