# The pass a test entry runs in, by the rows of VANTREL_ONE_PASS (cmake/Vantrel.cmake): the
# first row whose expression matches "<program>/<entry>" names it; no row, every pass ("").
# Read at configure time (which test sources a pass builds) and at build time
# (cmake/TestBatches.cmake: which entries a pass lists).
function(vantrel_entry_pass rows name out)
  set(found "")
  while(rows)
    list(POP_FRONT rows pattern pass)
    if("${name}" MATCHES "${pattern}")
      set(found ${pass})
      break()
    endif()
  endwhile()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()
