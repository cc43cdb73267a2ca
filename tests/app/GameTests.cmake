# The whole game in-process on our data, with scripted input and a hand-driven clock; screenshots of
# each moment go to the build directory's screenshots/.
# The directory whose data/ the game runs on (the repository by default).
set(QV_GAME_DATA_ROOT "${PROJECT_SOURCE_DIR}" CACHE PATH "directory holding the data/ the game tests run on")
qv_test(game_tests MANUAL app/GameTest.cpp)
target_compile_definitions(game_tests PRIVATE QV_SOURCE_DIR="${QV_GAME_DATA_ROOT}"
                                              QV_SCREENSHOTS="${CMAKE_BINARY_DIR}/screenshots"
                                              QV_RENDERED_DATA="${CMAKE_BINARY_DIR}/game-data")
target_include_directories(game_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(game_tests PRIVATE appcore PkgConfig::SDL2)

# Each game test is a CTest test of its own, and the campaign one per level of game.xml, so that they
# run side by side under ctest -j. Their windows are hidden and their input goes straight to the
# stage, so they need no display lock. The first start makes the renderings the others start from.
# COST starts the long ones first; every one has a timeout that holds on a loaded machine.
set(game_xml "${QV_GAME_DATA_ROOT}/data/game.xml")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${game_xml}")
file(STRINGS "${game_xml}" level_lines REGEX "<level name=\"[^\"]+\"")
set(game_rows "first_start|FirstStart|900|100" "pointer_bordered|PointerOnABorderedScreen|600|1"
              "three_deaths|ThreeDeathsEndTheGame|900|10" "short_session|ShortSession|900|10"
              "boss_gate|TheBossGuardsTheArenaGate|900|10" "mine_touch|AMineOnTheShipLeavesTimeToAct|900|10")
foreach(line IN LISTS level_lines)
  string(REGEX REPLACE ".*<level name=\"([^\"]+)\".*" "\\1" level "${line}")
  list(APPEND game_rows "level_${level}|Campaign|1800|50|${level}")
endforeach()
foreach(row IN LISTS game_rows)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 name)
  list(GET row 1 filter)
  list(GET row 2 timeout)
  list(GET row 3 cost)
  set(env "ALSOFT_DRIVERS=null")
  list(LENGTH row fields)
  if(fields GREATER 4)
    list(GET row 4 level)
    list(APPEND env "QV_LEVEL=${level}")
  endif()
  add_test(NAME game_${name} COMMAND game_tests --gtest_filter=GameTest.${filter})
  set_tests_properties(game_${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${timeout} COST ${cost})
  if(name STREQUAL "first_start")
    set_tests_properties(game_${name} PROPERTIES FIXTURES_SETUP game_data)
  else()
    set_tests_properties(game_${name} PROPERTIES FIXTURES_REQUIRED game_data)
  endif()
endforeach()

# The leak check of the sanitizer build: a program that opens what the game opens (a GL context, an
# OpenAL device) ends without a leak report, and one block it leaks on purpose is reported. The second
# test passes only on the report naming our function.
if(QV_SANITIZE)
  add_executable(leak_probe app/LeakProbe.cpp ${PROJECT_SOURCE_DIR}/app/KeepModules.c)
  target_link_options(leak_probe PRIVATE -Wl,--export-dynamic-symbol=dlclose)
  target_link_libraries(leak_probe PRIVATE PkgConfig::SDL2 PkgConfig::OPENAL OpenGL::GL)
  add_test(NAME leak_check_libraries_are_quiet COMMAND leak_probe)
  add_test(NAME leak_check_reports_our_leak COMMAND leak_probe leak)
  set_tests_properties(leak_check_libraries_are_quiet leak_check_reports_our_leak PROPERTIES
                       ENVIRONMENT "ALSOFT_DRIVERS=null" TIMEOUT 120)
  set_tests_properties(leak_check_reports_our_leak PROPERTIES
                       PASS_REGULAR_EXPRESSION "Direct leak of 400 byte.*LeakOnPurpose")
endif()
