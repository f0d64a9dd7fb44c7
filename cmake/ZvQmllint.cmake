# The qmllint targets of the QML modules (<target>_qmllint, all_qmllint) run
# qmllint through cmake/qmllint_filter.py: Qt 6.4's qmllint reports
# "Unqualified access" for every read of an id of an enclosing component from
# an inline component (delegates), which QML resolves at run time and only
# Qt 6.5's `pragma ComponentBehavior: Bound` can declare, and a few warnings
# about types Qt 6.4 does not describe to qmllint (JavaScript methods of lists,
# keys of maps, ...). The filter drops exactly those, by message, and holds the
# levels that differ from qmllint's; every other warning fails the target.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
get_target_property(zv_qmllint_real Qt6::qmllint LOCATION)
set(zv_qmllint_wrapper "${CMAKE_BINARY_DIR}/qmllint-filtered")
file(CONFIGURE OUTPUT "${zv_qmllint_wrapper}" CONTENT
  "#!/bin/sh\nexec \"${Python3_EXECUTABLE}\" \"${CMAKE_SOURCE_DIR}/cmake/qmllint_filter.py\" \"${zv_qmllint_real}\" \"$@\"\n")
file(CHMOD "${zv_qmllint_wrapper}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)
get_target_property(zv_qmllint_configs Qt6::qmllint IMPORTED_CONFIGURATIONS)
set_target_properties(Qt6::qmllint PROPERTIES IMPORTED_LOCATION "${zv_qmllint_wrapper}")
foreach(config ${zv_qmllint_configs})
  set_target_properties(Qt6::qmllint PROPERTIES IMPORTED_LOCATION_${config} "${zv_qmllint_wrapper}")
endforeach()
