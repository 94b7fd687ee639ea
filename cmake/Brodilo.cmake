# Strict warnings for our own targets only.
add_library(brodilo_warnings INTERFACE)
target_compile_options(brodilo_warnings INTERFACE -Wall -Wextra -Wpedantic -Werror)
# GCC 12 reports -Wrestrict inside libstdc++'s own std::string code at -O2 (GCC bug 105329):
# a false positive on `"literal" + std::string`, not a fault of ours.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(brodilo_warnings INTERFACE -Wno-restrict)
endif()
target_compile_definitions(brodilo_warnings INTERFACE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII
  QT_NO_URL_CAST_FROM_STRING QT_NO_CAST_FROM_BYTEARRAY)

# brodilo_add_test(NAME name SOURCES a.cpp ... LIBS lib ...)
# A Qt Test executable registered with ctest, run offscreen.
function(brodilo_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} Qt6::Test brodilo_warnings)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;BRODILO_SOURCE_DIR=${PROJECT_SOURCE_DIR};BRODILO_BINARY_DIR=${PROJECT_BINARY_DIR}"
    TIMEOUT ${T_TIMEOUT})
endfunction()
