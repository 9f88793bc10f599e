# Warnings for every target of ours; third-party code (GoogleTest) is added
# before these apply to it only through its own flags.
# scripts/test and the Windows builds turn KRO_WERROR on, so a warning stops
# the build there instead of scrolling past.
option(KRO_WERROR "Treat compiler warnings in the project's own targets as errors" OFF)

function(kro_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(KRO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
