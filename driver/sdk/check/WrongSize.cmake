# Compiles the C89 unit against the SDK header as it is, which must pass,
# and against a copy in which one record's checked size is wrong, which must
# fail on that record. -D: COMPILER, HEADER_DIR, SOURCE, WORK.
file(MAKE_DIRECTORY ${WORK}/wrong)
file(READ ${HEADER_DIR}/pexdrv.h header)
string(REPLACE "PEXDRV_CHECK_SIZE(VbiCaps, 452)" "PEXDRV_CHECK_SIZE(VbiCaps, 448)" wrong "${header}")
if(wrong STREQUAL header)
  message(FATAL_ERROR "the header checks no size of VbiCaps")
endif()
file(WRITE ${WORK}/wrong/pexdrv.h "${wrong}")
foreach(dir ${HEADER_DIR} ${WORK}/wrong)
  execute_process(COMMAND ${COMPILER} -std=c89 -pedantic-errors -I${dir} -c ${SOURCE} -o ${WORK}/check.o
    RESULT_VARIABLE result ERROR_VARIABLE errors)
  list(APPEND results "${result}")
endforeach()
list(GET results 0 right)
list(GET results 1 wrong)
if(NOT right EQUAL 0)
  message(FATAL_ERROR "the header as it is does not compile")
endif()
if(wrong EQUAL 0 OR NOT errors MATCHES "pexdrv_size_of_VbiCaps")
  message(FATAL_ERROR "a wrong size of VbiCaps compiles: ${errors}")
endif()
