# tome_add_test(NAME <name> SOURCES <files...> [GUI] [XVFB] [HELPER] [TIMEOUT <s>])
#   A QtTest program registered with CTest.
#   - plain tests link tomecore only;
#   - GUI tests link tomegui and run on the offscreen platform; they decode documents
#     with the page sources linked in, unless HELPER: then the test starts the decoder
#     helper as the window does (TOMESIFTER_DECODER names it);
#   - XVFB tests link tomegui and run on the X server that test.sh starts
#     (TOMESIFTER_TEST_DISPLAY); without one they skip themselves.
# Every test gets TOMESIFTER_SOURCE_DIR and its own temporary folders via QTemporaryDir,
# and the C locale with no LANGUAGE list: the language is what the test chooses.
function(tome_add_test)
  cmake_parse_arguments(T "GUI;XVFB;HELPER" "NAME;TIMEOUT" "SOURCES" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  if(T_HELPER)
    target_link_libraries(${T_NAME} PRIVATE tomegui Qt6::Test)
    add_dependencies(${T_NAME} tomesifter-decoder)
  elseif(T_GUI OR T_XVFB)
    target_link_libraries(${T_NAME} PRIVATE tomegui Qt6::Test "$<LINK_LIBRARY:WHOLE_ARCHIVE,tomepages>")
  else()
    target_link_libraries(${T_NAME} PRIVATE tomecore Qt6::Test)
  endif()
  target_compile_definitions(${T_NAME} PRIVATE
    TOMESIFTER_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    TOMESIFTER_BINARY_DIR="${CMAKE_BINARY_DIR}")
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  # The library indexes of a test's windows go to a cache folder of that test's own.
  set(env "LC_ALL=C.UTF-8;LANGUAGE=;TOMESIFTER_CLI=$<TARGET_FILE:tomesifter-cli>;TOMESIFTER_BIN=$<TARGET_FILE:tomesifter>;TOMESIFTER_CACHE=${CMAKE_BINARY_DIR}/test-cache/${T_NAME};TOMESIFTER_DECODER=$<TARGET_FILE:tomesifter-decoder>")
  if(T_XVFB)
    set_tests_properties(${T_NAME} PROPERTIES LABELS xvfb RUN_SERIAL TRUE SKIP_RETURN_CODE 77)
    list(APPEND env "QT_QPA_PLATFORM=xcb")
  elseif(T_GUI OR T_HELPER)
    set_tests_properties(${T_NAME} PROPERTIES LABELS gui)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${env}")
endfunction()

# Tests that need an X server exit with 77 when none is given; CTest counts that as skipped.
set_property(GLOBAL PROPERTY TOME_SKIP_CODE 77)
