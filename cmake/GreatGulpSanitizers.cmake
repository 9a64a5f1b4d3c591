# In the sanitizer build, programs that draw keep the software GL driver loaded until exit, so
# the leak checker does not report the driver's own globals (tests/sanitizers/PinGlDriver.cpp).
function(greatgulp_pin_gl_driver target)
  if(GREATGULP_SANITIZE)
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/sanitizers/PinGlDriver.cpp)
    target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
  endif()
endfunction()
