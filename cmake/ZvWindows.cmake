# The Windows build (mingw-w64 against Qt for Windows): libsodium and gumbo
# are static libraries of their own prefixes, given by scripts/build-windows.
set(ZV_SODIUM_PREFIX "" CACHE PATH "Static libsodium built for mingw-w64")
set(ZV_GUMBO_PREFIX "" CACHE PATH "Static gumbo built for mingw-w64")
foreach(dep SODIUM GUMBO)
  if(NOT EXISTS "${ZV_${dep}_PREFIX}/include")
    message(FATAL_ERROR "ZV_${dep}_PREFIX must name the mingw-w64 prefix of that library")
  endif()
endforeach()

# PDFium's C API (pdfium.dll) serves the PDF layer: Qt for mingw-w64 has no QtPdf.
find_package(PDFium REQUIRED CONFIG)

# The same target names as pkg-config gives on Linux.
add_library(PkgConfig::SODIUM INTERFACE IMPORTED)
set_target_properties(PkgConfig::SODIUM PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${ZV_SODIUM_PREFIX}/include"
  INTERFACE_COMPILE_DEFINITIONS "SODIUM_STATIC=1"
  INTERFACE_LINK_LIBRARIES "${ZV_SODIUM_PREFIX}/lib/libsodium.a;advapi32")
add_library(PkgConfig::GUMBO INTERFACE IMPORTED)
set_target_properties(PkgConfig::GUMBO PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${ZV_GUMBO_PREFIX}/include"
  INTERFACE_LINK_LIBRARIES "${ZV_GUMBO_PREFIX}/lib/libgumbo.a")

# DLLs under their own names: zv_engine.dll, zlv_core.dll, not libzv_engine.dll.
set(CMAKE_SHARED_LIBRARY_PREFIX "")
set(CMAKE_SHARED_MODULE_PREFIX "")
set(CMAKE_IMPORT_LIBRARY_PREFIX "")

# zv_add_windows_deploy(): after every build, bin/ gets what an installer
# would put beside the program (cmake/deploy_windows.py).
function(zv_add_windows_deploy)
  get_filename_component(qt_prefix "${Qt6_DIR}/../../.." ABSOLUTE)
  set(runtime_dirs "")
  foreach(dll libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=${dll}
                    OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(dir "${found}" DIRECTORY)
    list(APPEND runtime_dirs --runtime "${dir}")
  endforeach()
  string(REGEX REPLACE "g\\+\\+(-posix)?$" "objdump" objdump "${CMAKE_CXX_COMPILER}")
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  get_filename_component(pdfium_bin "${PDFium_DLL}" DIRECTORY)
  get_filename_component(pdfium_prefix "${pdfium_bin}" DIRECTORY)
  # Qt's Turkish texts from Debian's qt6-translations-l10n, as on Linux.
  set(ZV_QT_TRANSLATIONS_DIR "/usr/share/qt6/translations" CACHE PATH "Qt's .qm files shipped with the program")
  add_custom_target(zv_deploy ALL
    COMMAND Python3::Interpreter "${CMAKE_SOURCE_DIR}/cmake/deploy_windows.py"
      --bin "${ZV_BIN_DIR}" --qt "${qt_prefix}" --qml-root "${CMAKE_SOURCE_DIR}/app"
      ${runtime_dirs} --runtime "${pdfium_bin}" --objdump "${objdump}"
      --scanner "${QT_HOST_PATH}/libexec/qmlimportscanner"
      --translations "${ZV_QT_TRANSLATIONS_DIR}"
      --licenses "pdfium=${pdfium_prefix}/share/licenses"
    COMMENT "Laying out bin/ as installed"
    VERBATIM)
  foreach(t zelvora app zv_engine zlv_core zv_plugin_deep_link zv_plugin_file_selector
            zv_plugin_secure_storage zv_plugin_url_launcher)
    if(TARGET ${t})
      add_dependencies(zv_deploy ${t})
    endif()
  endforeach()
endfunction()

# Coroutine frames under GCC 12 for Windows keep frame addresses in rbp across
# their awaits, and paths through the frame's clean-ups found it cleared (an
# access violation on the first request of a build without a server). With
# rbp kept as the frame pointer no value lives there.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fno-omit-frame-pointer>)
string(REPLACE "-O3" "-O2" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")
