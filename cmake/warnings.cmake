# Warnings for every target of ours; third-party code (GoogleTest) is added
# before these apply to it only through its own flags.
function(kro_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
endfunction()
