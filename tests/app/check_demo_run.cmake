# The README's headless demo from a fresh store: the autopilot's time-attack run ends at its
# clock, and the coins it added are the results' total.
#   cmake -DEXE=... -DDIR=... -P check_demo_run.cmake
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
execute_process(COMMAND ${EXE} --headless --prefs ${DIR}/prefs.db --scene 2 --pref SelectedModeIndex=2 --autopilot
                        --seconds 130 --report ${DIR}/r.json
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "lanerunner exited with ${rc}")
endif()
file(READ ${DIR}/r.json report)
string(JSON reason GET "${report}" endReason)
if(NOT reason STREQUAL "clock")
  message(FATAL_ERROR "the run ended by '${reason}', not by the clock")
endif()
string(JSON before GET "${report}" coinsBefore)
string(JSON after GET "${report}" coinsAfter)
string(JSON total GET "${report}" texts totalMoney)
math(EXPR paid "${after} - ${before}")
if(NOT paid EQUAL total)
  message(FATAL_ERROR "the run paid ${paid} coins but the results show ${total}")
endif()
message(STATUS "ended by the clock, paid ${paid} coins as shown")
