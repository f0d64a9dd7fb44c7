# The application module app.so in the data folder, linking every zv_*
# library the app's folders define (static, or shared in the test build).
add_library(app SHARED "${CMAKE_CURRENT_LIST_DIR}/entry.cpp")
set_target_properties(app PROPERTIES
  PREFIX ""
  OUTPUT_NAME "app"
  SUFFIX ".so"
  LIBRARY_OUTPUT_DIRECTORY "${ZV_DATA_DIR}"
  RUNTIME_OUTPUT_DIRECTORY "${ZV_DATA_DIR}")
target_link_libraries(app PRIVATE zv_engine_api Qt6::Gui Qt6::Qml Qt6::Quick QCoro6::Core)
if(WIN32)
  # A DLL under the same name the host loads; only the entry is exported
  # (it is the one symbol marked for export).
  set_target_properties(app PROPERTIES IMPORT_PREFIX "" IMPORT_SUFFIX ".dll.a")
else()
  target_link_options(app PRIVATE "LINKER:--version-script=${CMAKE_CURRENT_LIST_DIR}/module.map")
  set_property(TARGET app APPEND PROPERTY LINK_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/module.map")
endif()

function(zv_collect_app_libraries dir out)
  set(found "")
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(kind ${t} TYPE)
    if(t MATCHES "^zv_" AND kind MATCHES "^(STATIC|SHARED|INTERFACE)_LIBRARY$")
      list(APPEND found ${t})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    zv_collect_app_libraries("${sub}" sub_found)
    list(APPEND found ${sub_found})
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

zv_collect_app_libraries("${CMAKE_CURRENT_LIST_DIR}" zv_app_libraries)
foreach(lib ${zv_app_libraries})
  if(TARGET ${lib})
    target_link_libraries(app PRIVATE ${lib})
  endif()
endforeach()
