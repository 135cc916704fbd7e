# The sample engine program, build/bin/enginesim: the channel glue around
# the simulated world. Included from this folder's CMakeLists.txt.
add_executable(enginesim ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(enginesim PRIVATE engineserver)

add_library(engineserver STATIC ${CMAKE_CURRENT_LIST_DIR}/EngineServer.cpp)
target_link_libraries(engineserver PUBLIC simengine enginehost engine platform Threads::Threads)

# Runs the sample engine program as a child process, for tests and benchmarks.
add_library(engineserverprocess STATIC ${CMAKE_CURRENT_LIST_DIR}/EngineServerProcess.cpp)
target_link_libraries(engineserverprocess PUBLIC testsupport)

zoetrians_test(engineserver_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/EngineServer_test.cpp
  LIBS engineserver engineserverprocess engine)
add_dependencies(engineserver_test enginesim)
