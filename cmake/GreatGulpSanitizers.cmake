# In the sanitizer build, programs that draw get two workarounds for the system's graphics and
# audio drivers: the software GL driver stays loaded until exit, so the leak checker does not report
# the driver's own globals (tests/sanitizers/PinGlDriver.cpp), and the leak check skips thread-local
# storage, whose scan crashes the checker (tests/sanitizers/SkipThreadStorageInLeakCheck.cpp).
function(greatgulp_sanitize_drawing_program target)
  if(GREATGULP_SANITIZE)
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/sanitizers/PinGlDriver.cpp
      ${CMAKE_SOURCE_DIR}/tests/sanitizers/SkipThreadStorageInLeakCheck.cpp)
    target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
  endif()
endfunction()
