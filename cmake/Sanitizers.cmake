# The second test tree builds everything with ASan and UBSan.
if(VANT_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# The fuzz tree builds the game and the companion with clang's coverage for libFuzzer, under
# ASan and UBSan; only the fuzz targets link the fuzzer's own main.
option(VANT_FUZZ "Build the libFuzzer targets of tests/fuzz (clang) instead of the tests" OFF)
set(VANT_FUZZ_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
function(vant_fuzz_instrument target)
    target_compile_options(${target} PRIVATE ${VANT_FUZZ_FLAGS})
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
endfunction()
if(VANT_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "The fuzz targets need clang: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()
# The warnings that fail a build are gcc's, in the two other trees; clang's own extra ones are
# shown here but stop no fuzzing.
if(VANT_FUZZ)
    set(VANT_WERROR OFF)
endif()
