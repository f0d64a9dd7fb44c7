# The application's libraries: static where a deliverable links them (the
# Windows build, the benchmarks, the fuzz targets), shared in the Linux test
# build. Static, each of the seventy-odd test executables would carry the
# whole application and relink it after every change; shared, a change
# relinks the library it is in. app.so links the same libraries either way.
if(ZV_SHARED_APP_LIBRARIES)
  set(ZV_APP_LIBRARY_TYPE SHARED)
  # An executable relinks when its own objects change, not whenever a library
  # it loads does.
  set(CMAKE_LINK_DEPENDS_NO_SHARED ON)
else()
  set(ZV_APP_LIBRARY_TYPE STATIC)
endif()

# zv_add_qml_library(<target> <uri>): the backing library of a QML module, of
# the kind above. Its plug-in stays static either way, so every executable
# imports the module alike (Q_IMPORT_QML_PLUGIN): for a shared backing
# library qt_add_qml_module would make a plug-in to be loaded from the
# module's folder, so the static one is made first. A shared backing library
# registers its types as it loads; the plug-in only names the module.
function(zv_add_qml_library target uri)
  add_library(${target} ${ZV_APP_LIBRARY_TYPE})
  if(ZV_APP_LIBRARY_TYPE STREQUAL "SHARED")
    string(REGEX REPLACE "[^A-Za-z0-9]" "_" escaped "${uri}")
    qt_add_plugin(${target}plugin STATIC PLUGIN_TYPE qml_plugin CLASS_NAME ${escaped}Plugin)
  endif()
endfunction()

# zv_add_test(name SOURCES a.cpp ... LIBS lib ... [ENV VAR=value ...] [LABELS l ...])
# One GoogleTest executable, run by ctest as one test with the offscreen platform.
function(zv_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE zv_test_support ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;${T_ENV}"
    TIMEOUT ${T_TIMEOUT}
    LABELS "${T_LABELS}")
endfunction()

# zv_add_screens(<feature> URI Zelvora.<Feature> LIBS lib ...)
# The screens of one feature folder as the library zv_<feature>_screens
# and the QML module of that URI: every qml/*.qml (and .js) file, and the C++
# view-models in ui/*.h/*.cpp. Executables link zv_<feature>_screensplugin;
# app/shell/frame/qml_modules.h imports every module.
function(zv_add_screens feature)
  cmake_parse_arguments(S "" "URI" "LIBS;SINGLETONS" ${ARGN})
  set(target zv_${feature}_screens)
  zv_add_qml_library(${target} ${S_URI})
  file(GLOB qml RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" CONFIGURE_DEPENDS qml/*.qml qml/*.js)
  foreach(f ${qml})
    get_filename_component(n "${f}" NAME)
    set_source_files_properties(${f} PROPERTIES QT_RESOURCE_ALIAS ${n})
  endforeach()
  foreach(f ${S_SINGLETONS})
    set_source_files_properties(qml/${f} PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
  endforeach()
  file(GLOB cpp RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" CONFIGURE_DEPENDS ui/*.h ui/*.cpp)
  string(REPLACE "." "/" path "${S_URI}")
  qt_add_qml_module(${target}
    URI ${S_URI}
    VERSION 1.0
    # Zelvora.Ui: the view-models hand its C++ types to QML.
    DEPENDENCIES QtQuick Zelvora.Ui
    OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/qml/${path}"
    SOURCES ${cpp}
    QML_FILES ${qml}
  )
  # The generated type registrations include the view-model headers by name.
  target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}/app" PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/ui")
  target_link_libraries(${target} PUBLIC ${S_LIBS}
    zv_core_ui zv_core_motion zv_core_theme zv_core_settings QCoro6::Core
    Qt6::Core Qt6::Gui Qt6::Qml Qt6::Quick Qt6::QuickControls2)
endfunction()

# zv_add_screen_test(name SOURCES ... LIBS ...): a GoogleTest executable over
# the screen kit, run in an Xvfb server of its own on the xcb platform (the
# offscreen platform leaves out layers of the controls); offscreen where
# there is no Xvfb.
function(zv_add_screen_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE zv_test_screen_kit ${T_LIBS})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  find_program(ZV_XVFB Xvfb)
  if(ZV_XVFB)
    add_test(NAME ${name} COMMAND "${CMAKE_SOURCE_DIR}/tests/support/screen/run_under_xvfb.sh" $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${T_ENV}" TIMEOUT ${T_TIMEOUT})
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;${T_ENV}" TIMEOUT ${T_TIMEOUT})
  endif()
endfunction()
