# Project-wide warning flags; errors under CI.
function(vant_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(VANT_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
