# Runs one fuzz target for SECONDS over a scratch corpus seeded from SEEDS; fails on any finding.
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
set(corpus_dirs ${SCRATCH})
if(IS_DIRECTORY ${SEEDS})
  list(APPEND corpus_dirs ${SEEDS})
endif()
execute_process(
  COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
          -artifact_prefix=${SCRATCH}/ ${corpus_dirs}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "fuzz target ${FUZZER} failed (exit ${rc}); the input is in ${SCRATCH}")
endif()
