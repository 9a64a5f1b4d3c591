# Picks the smallest project library a benchmark or fuzz target needs from its file name:
# engine_timing_* links the engine's core alone (no SFML), engine_* the engine,
# physics_* the physics, net_* the score client, server_* the score server's core, everything else
# the game.
function(greatgulp_library_for_name name out_var)
  if(name MATCHES "^engine_timing_")
    set(${out_var} vorn_core PARENT_SCOPE)
  elseif(name MATCHES "^engine_")
    set(${out_var} vorn PARENT_SCOPE)
  elseif(name MATCHES "^physics_")
    set(${out_var} physics PARENT_SCOPE)
  elseif(name MATCHES "^net_")
    set(${out_var} greatgulp_net PARENT_SCOPE)
  elseif(name MATCHES "^server_")
    set(${out_var} greatgulp_server_core PARENT_SCOPE)
  else()
    set(${out_var} greatgulp_core PARENT_SCOPE)
  endif()
endfunction()
