# Training run of the profile-guided build. The instrumented logvane reads
# the bundled TeX logs (three times over, so that the evaluator's branch
# counts are well above noise), and the general programs under
# pgo_training/ run as standalone executables on the instrumented runtime,
# so that paths the filter seldom takes (concatenation chains, arithmetic,
# function calls, field assignment) are not laid out as cold. The profile
# of an earlier run is removed first: every build trains on the same input.
#
# Arguments: -DBIN=<bin directory of the training build>
#            -DPROFILE=<profile directory> -DSOURCE=<source tree>
file(REMOVE_RECURSE ${PROFILE})
file(GLOB logs ${SOURCE}/tests/fixtures/texlogs/*/*.log ${SOURCE}/tests/fixtures/tex/*.log)
if(NOT logs)
  message(FATAL_ERROR "no TeX logs to train the profile on under ${SOURCE}/tests/fixtures")
endif()

function(train)
  execute_process(COMMAND ${ARGN} OUTPUT_QUIET RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "profile training step failed (${status}): ${ARGN}")
  endif()
endfunction()

train(${BIN}/logvane ${logs} ${logs} ${logs})
file(GLOB programs ${SOURCE}/cmake/pgo_training/*.awk)
foreach(program ${programs})
  get_filename_component(name ${program} NAME_WE)
  set(exe ${PROFILE}/../train-${name})
  train(${BIN}/vanec -x -o ${exe} -f ${program})
  train(${exe} ${logs})
endforeach()
